/*
 * Tests the HTML map page with its JavaScript arrays of markers and lines, both from the page
 * writer directly and through a project. The direct tests pass ready-made marker texts to Write,
 * which runs the writer's calls in their fixed order and reads the page back as UTF-8. The project
 * tests create POIs and lines in a database in the temporary folder and check which objects reach
 * the page and in what order. The last test runs the page's script in node to prove that difficult
 * names survive unchanged.
 */
#include "vrkMapPageWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "OutsideTools.h"
#include "TempDir.h"
#include "utFileTime.h"
#include "utProgramFolder.h"
#include "utUtf8Text.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjOps.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkPageTexts.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  // The search moves on by one character after a hit, so overlapping matches are counted too.
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

bool Has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

class vrkMapPageWriterTest : public testsupport::TempDirTest {
 protected:
  // The assertions stop a test whose project or type could not be made, since MakePOI and MakeLine
  // depend on both. The one type serves POIs and lines alike.
  void SetUp() override {
    project_ = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(project_->Open(Path("project.db").c_str()));
    type_ = project_->GetStore()->CreateType(kVrkTypeD, u"t", u"i", nullptr, kVrkPOI);
    ASSERT_NE(type_, nullptr);
  }

  std::u16string Path(const std::string& name) const { return utFromUtf8((tempPath() / name).string()); }

  // The saved page: its bytes, and its text as UTF-8 after the UTF-16LE mark.
  std::string Bytes(const std::u16string& path) const {
    std::ifstream in(utToUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Page(const std::u16string& path) const {
    const std::string bytes = Bytes(path);
    // A page without the UTF-16LE mark yields a text that no expected fragment matches, which
    // makes the cause plain in the failure output.
    if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0) return "no mark";
    std::u16string text;
    // Two bytes form one character, low byte first: 2D 4E gives U+4E2D. The casts to unsigned char
    // matter because a low byte such as B2 could otherwise be extended with its sign and overwrite
    // the high half.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                    (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return utToUtf8(text);
  }

  // The options are taken by a changeable reference because the writer fills in missing icon
  // values, which OptionObjectAndIconDefaults reads back afterwards.
  std::string Write(MapPageOption_S& options, const std::vector<utWString_C>& markers,
                    const std::vector<vrkJsLine_S>& lines) {
    vrkMapPageWriter_C writer(options);
    writer.BeginMarkers();
    // The fixed position is longitude 1 and latitude 2, so a page with markers reports 2.000000 as
    // minLat and 1.000000 as minLon.
    for (const utWString_C& m : markers) writer.AddMarker(1, 2, m);
    writer.EndMarkers();
    writer.BeginLines();
    for (const vrkJsLine_S& l : lines) writer.WriteLineObject(l);
    writer.EndLines();
    const std::u16string path = Path("page.htm");
    EXPECT_TRUE(writer.Finish(path.c_str()));
    return Page(path);
  }

  vrkPOI_C* MakePOI(const char16_t* name, double lon, double lat, int64_t unixTime) {
    vrkPOI_C* poi =
        CreatePOI(project_.get(), name, type_, duPoint_C(1, 1), duCoordinate_C(lon, lat, 0), nullptr, 0);
    // With a time of 0 the POI's times are left as CreatePOI made them; the tests use this for
    // POIs without a time.
    if (poi && unixTime > 0) {
      utFileTime_C time;
      time.SetFromUnix(unixTime, 0);
      vrkObj::SetTimes(poi, time.high, time.low);
    }
    return poi;
  }

  vrkLine_C* MakeLine(const char16_t* name, double lat, int64_t unixStart) {
    vrkLine_C* line = CreateLine(project_.get(), name, type_, nullptr, nullptr);
    vrkWayPoint_C* w = nullptr;
    // Three waypoints follow one another at one-second steps, each inserted after the one before.
    // The longitude runs 8.0, 8.1, 8.2 and the latitude rises by 0.01, so a line at 47.5 ends at
    // 47.52.
    for (int i = 0; i < 3; ++i) {
      utFileTime_C time;
      time.SetFromUnix(unixStart + i, 0);
      vrkLogValues_S log;
      log.timeHigh = time.high;
      log.timeLow = time.low;
      w = InsertWayPointWithLogAfter(project_.get(), line, duPoint_C(1, 1),
                                     duCoordinate_C(8 + 0.1 * i, lat + 0.01 * i, 0), nullptr, w, 0, false,
                                     vrkMeasures_S(), log);
      SetDisplayLevel(w, 2);
    }
    // Every line gets the same time of its own, so this value cannot tell two lines apart. A test
    // about their order has to rely on the log times of the waypoints.
    vrkObj::SetTimes(line, 0, 1);
    return line;
  }

  std::unique_ptr<vrkProject_C> project_;
  vrkType_C* type_ = nullptr;
};

TEST_F(vrkMapPageWriterTest, EmptyArraysAndPageFrame) {
  MapPageOption_S options;
  const std::string page = Write(options, {}, {});
  EXPECT_TRUE(Has(page, "\r\n    gvoaMarkers = [\r\n    ];\r\n    gvoaLines = [\r\n\r\n    ];\r\n")) << page;
  // Searching backwards from position 0 can match at the start alone, so this checks that the page
  // begins with the text.
  EXPECT_EQ(page.rfind("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"  ", 0), 0u);
  // The number in brackets is the length of "about:internet", 14 characters. Internet Explorer
  // reads this line to choose the security zone of a local page.
  EXPECT_TRUE(Has(page, "\r\n<!-- saved from url=(0014)about:internet -->\r\n"));
  EXPECT_TRUE(Has(page, "    gvnPoiType = 9;\r\n    gvnLineType = 11;\r\n"));
  EXPECT_FALSE(Has(page, "gvbChinaMap"));
  // Two carriage returns in a row would mean that a line end had been converted a second time.
  EXPECT_FALSE(Has(page, "\r\r"));
  EXPECT_TRUE(Has(
      page,
      "    window.onload = mapMain;\r\n    if (typeof(GMap2) != 'undefined') window.onunload = GUnload;\r\n"
      "//]]>\r\n</script>\r\n</head>\r\n  <body>\r\n<script type=\"text/javascript\">\r\n"
      "//<![CDATA[\r\ninitLayout();\r\n//]]>\r\n</script>\r\n  </body>\r\n"));
  EXPECT_EQ(page.substr(page.size() - 9), "\r\n</html>");
  // The program's style sheets and scripts come from its own folder.
  const std::string folder = utToUtf8(utGetProgramFolder());
  ASSERT_FALSE(folder.empty());
  // The expected addresses contain the folder as it stands, so they are compared only if it has no
  // characters that would be written differently in an address or attribute.
  if (folder.find_first_of(" %#?'\"") == std::string::npos) {
    EXPECT_TRUE(Has(
        page, "<link href=\"" + folder +
                  "web/js/imgctrl/lytebox.css\" rel=\"stylesheet\" type=\"text/css\" media=\"screen\" />"));
    EXPECT_TRUE(
        Has(page, "<script src=\"" + folder + "web/js/gmap/stbl/EN.js\" type=\"text/javascript\"></script>"));
  }
}

TEST_F(vrkMapPageWriterTest, MapScriptAddressByHostAndKey) {
  struct Case {
    const char* name;
    uint8_t kind;
    const char16_t* key;
    const char* address;
  };
  // Each address includes its closing quote, so the cases without a key also prove that no key
  // parameter follows. In the last case the quote, the brackets and the ampersand of the key
  // become %22, %3c, %3e and %26 and cannot leave the attribute.
  const Case cases[] = {
      {"default host, no key", 0, u"",
       "https://maps.google.com/maps?file=api&amp;oe=ISO-8859-1&amp;v=2.140\""},
      {"default host with key", 1, u"K1",
       "https://maps.google.com/maps?file=api&amp;oe=ISO-8859-1&amp;v=2.140&amp;key=K1\""},
      {"Korean host, no key", 3, u"", "https://maps.google.co.kr/maps?file=api&amp;oe=ISO-8859-1\""},
      {"Russian host with key", 4, u"K2",
       "https://maps.google.ru/maps?file=api&amp;oe=ISO-8859-1&amp;key=K2\""},
      {"key that would close the attribute", 0, u"a\"><script>&b",
       "https://maps.google.com/"
       "maps?file=api&amp;oe=ISO-8859-1&amp;v=2.140&amp;key=a%22%3e%3cscript%3e%26b\""},
  };
  for (const Case& c : cases) {
    MapPageOption_S options;
    options.mapKind = c.kind;
    options.mapKey.Assign(c.key);
    const std::string page = Write(options, {}, {});
    EXPECT_TRUE(
        Has(page, std::string("<script src=\"") + c.address + " type=\"text/javascript\"></script>\r\n"))
        << c.name << "\n"
        << page;
  }
}

TEST_F(vrkMapPageWriterTest, OptionObjectAndIconDefaults) {
  MapPageOption_S options;
  options.language = 4;
  options.mapKind = MapPageOption_S::kChinaMap;
  options.mapType = 3;
  // The value 2 switches on mapBigControl and leaves mapOverview false in the object below.
  options.displayFlags = 2;
  options.zoomLevel = 12;
  options.balloonOnFocus = 1;
  options.currentPOIId = 7;
  options.startLat = 39.5;
  options.startLon = 116.25;
  options.toolBar = 1;
  options.funcSlideShow = 1;
  options.poiCmdSaveAsTarget = 1;
  options.statusBar = 2;  // only 1 is set
  // The position icon is fully set and must be kept, with the quote in its name escaped. The other
  // two icons are left alone to receive their defaults.
  options.positionIcon.fileName.Assign(u"me's.png");
  options.positionIcon.width = 10;
  options.positionIcon.height = 11;
  options.positionIcon.anchorX = 5;
  options.positionIcon.anchorY = 6;
  utWString_C marker(u"{'id':1}");
  const std::string page = Write(options, {marker, marker}, {});
  EXPECT_TRUE(Has(page, "    gvbChinaMap = true;\r\n"));
  EXPECT_TRUE(Has(page, "/stbl/French.js\""));
  EXPECT_TRUE(Has(page, "    gvoaMarkers = [\r\n{'id':1},\r\n{'id':1}    ];\r\n"));
  EXPECT_TRUE(Has(page, "    gvbBullonOnfocus = true;\r\n    gvnCurPOIID = 7;\r\n"));
  EXPECT_TRUE(
      Has(page,
          "    gvoInitOption = { 'mapType':3,'mapBigControl':true,'mapOverview':false,'callByReload':false,"
          "'zoomLevel':12,'startLat':39.500000,'startLon':116.250000,'minLat':2.000000,'minLon':1.000000,"
          "'maxLat':2.000000,'maxLon':1.000000,"
          "'tBar': {'funcReload':false,'funcSlideShow':true,'funcAddPOI':false},"
          "'poiCmd': {'funcEdit':false,'funcSaveAsTarget':true},'sBar':false,"
          "'iconPosOpt': {'relPath':'web/js/imgctrl/images/','fileName':'me\\'s.png','width':10,'height':11,"
          "'anchorX':5,'anchorY':6},"
          "'iconLineOpt': {'relPath':'web/js/imgctrl/images/','fileName':'line_flag.png','width':32,"
          "'height':32,'anchorX':12,'anchorY':28},"
          "'iconMinimapPoiOpt': {'relPath':'web/js/imgctrl/images/','fileName':'line_start.png','width':16,"
          "'height':16,'anchorX':8,'anchorY':8} };\r\n"))
      << page;
  // The defaults are also stored in the caller's options, not just written to the page.
  EXPECT_EQ(utToUtf8(options.lineFlagIcon.fileName.GetStr()), "line_flag.png");
  EXPECT_EQ(options.miniMapPOIIcon.anchorX, 8);
  EXPECT_EQ(options.positionIcon.width, 10);

  // Without a tool bar the whole tBar object is replaced by null.
  MapPageOption_S plain;
  EXPECT_TRUE(Has(Write(plain, {}, {}), "'tBar':null,'poiCmd'"));
}

TEST_F(vrkMapPageWriterTest, ProjectPageTakesObjectsByTime) {
  MakePOI(u"late", 8.1, 47.1, 2000000);
  MakePOI(u"untimed", 8.2, 47.2, 0);
  MakePOI(u"early", 8.3, 47.3, 1000000);
  // Longitude 500 is not a position on earth. Its time of 10 would put this POI first if it were
  // let through.
  MakePOI(u"nowhere", 500, 47, 10);
  // The later line is created first and also leads the list, so neither of those orders gives the
  // expected result. The line without waypoints must be left out.
  vrkLine_C* second = MakeLine(u"second", 47.5, 5000);
  vrkLine_C* first = MakeLine(u"first", 47.4, 4000);
  vrkLine_C* empty = CreateLine(project_.get(), u"empty", type_, nullptr, nullptr);
  ASSERT_TRUE(second && first && empty);
  utList_C<vrkPOI_C*> pois;
  project_->GetPOIs(pois, nullptr, duGeoRect_C());
  utList_C<vrkLine_C*> lines;
  lines.AddTail(second);
  lines.AddTail(empty);
  lines.AddTail(first);
  MapPageOption_S options;
  const std::u16string path = Path("project.htm");
  ASSERT_TRUE(project_->WriteMapPage(path.c_str(), pois, lines, options, nullptr));
  const std::string page = Page(path);
  const size_t early = page.find("'name':'early'"), late = page.find("'name':'late'"),
               untimed = page.find("'name':'untimed'");
  EXPECT_TRUE(early < late && late < untimed) << page;
  EXPECT_FALSE(Has(page, "nowhere"));
  EXPECT_LT(page.find("'name':\"first\""), page.find("'name':\"second\""));
  EXPECT_FALSE(Has(page, "\"empty\""));
  EXPECT_EQ(Count(page, "'num':\""), 2u);
  // Sorting for the page must not reorder the list that the caller passed in.
  EXPECT_EQ(lines.GetHead(), second);
  // The page bounds hold the POIs and the lines.
  EXPECT_TRUE(Has(page, "'minLat':47.100000,'minLon':8.000000,'maxLat':47.520000,'maxLon':8.300000,"))
      << page;

  utWString_C markers, objects;
  // The project writes the same objects into a string and returns their number: three POIs, hence
  // two separators, and two lines.
  EXPECT_EQ(project_->WritePOIMarkers(markers, nullptr, false, 0), 3);
  EXPECT_EQ(utToUtf8(markers.GetStr()).rfind("[{'id':", 0), 0u);
  EXPECT_EQ(Count(utToUtf8(markers.GetStr()), "},{'id'"), 2u);
  EXPECT_EQ(project_->WriteLineObjects(objects, false), 2);
  const std::string lineText = utToUtf8(objects.GetStr());
  EXPECT_EQ(lineText.front(), '[');
  EXPECT_EQ(lineText.back(), ']');
  EXPECT_LT(lineText.find("\"first\""), lineText.find("\"second\""));

  // A project that was never opened refuses to write a page.
  vrkProject_C closed(nullptr);
  EXPECT_FALSE(closed.WriteMapPage(Path("closed.htm").c_str(), pois, lines, options, nullptr));
}

// The page script, run by a JavaScript engine, gets every hostile name back unchanged and the page
// holds no script end other than its own.
TEST_F(vrkMapPageWriterTest, HostileNamesRoundTripThroughThePageScript) {
  // The last name is split into several literals because the letter "a" after \x2028 would be read
  // as another hex digit. U+2028 and U+2029 end a line in JavaScript, and older engines reject
  // them inside a string.
  const std::vector<std::u16string> names = {u"</script><script>alert(1)</script>",
                                             u"O'Neil \"Pub\"",
                                             u"Fish & Chips",
                                             u"a]]>b //]]>",
                                             u"\xD83D\xDEB2 ride \x4E2D",
                                             u"back\\slash\nnew line",
                                             u"sep\x2028"
                                             u"ara\x2029tors"};
  for (const std::u16string& name : names) {
    MakePOI(name.c_str(), 8, 47, 0);
    MakeLine(name.c_str(), 47, 1000);
  }
  utList_C<vrkPOI_C*> pois;
  project_->GetPOIs(pois, nullptr, duGeoRect_C());
  utList_C<vrkLine_C*> lines;
  project_->GetLines(lines, nullptr, true);
  MapPageOption_S options;
  const std::u16string path = Path("hostile.htm");
  ASSERT_TRUE(project_->WriteMapPage(path.c_str(), pois, lines, options, nullptr));
  const std::string page = Page(path);
  // The page has seven closing script tags and two CDATA ends of its own, so a higher count means
  // that a name was written raw.
  EXPECT_EQ(Count(page, "</script"), 7u) << page;
  EXPECT_EQ(Count(page, "]]>"), 2u) << page;

  // The cut runs from the first CDATA start to the first CDATA end, which is the block holding
  // both arrays. Its opening line is a JavaScript comment and can stay in.
  const size_t begin = page.find("//<![CDATA[");
  const size_t end = page.find("//]]>");
  ASSERT_TRUE(begin != std::string::npos && end != std::string::npos && begin < end);
  const std::string script = tempPath().string() + "/page.js";
  const std::string output = tempPath().string() + "/names.json";
  {
    // The inner block closes the stream, so the script is completely on disk before node starts.
    // The stubs stand in for window and mapMain, which the block uses and the browser page would
    // supply.
    std::ofstream js(script, std::ios::binary);
    js << "var window = {}; function mapMain() {}\n"
       << page.substr(begin, end - begin) << "\n"
       << "require('fs').writeFileSync(process.argv[2], JSON.stringify({"
          "markers: gvoaMarkers.map(function (m) { return m.name; }),"
          "lines: gvoaLines.map(function (l) { return l.name; })}));\n";
  }
  const OutsideResult result = RunOutside({"node", script, output}, output);
  // A missing node skips the test instead of failing it; the counts above have been checked by
  // then.
  if (result.exitCode == -1) GTEST_SKIP() << "node is not installed";
  ASSERT_EQ(result.exitCode, 0) << page;
  // JSON.stringify writes LF and the backslash escaped and quotes with a backslash.
  auto json = [](const std::string& text) {
    std::string out;
    for (const char c : text) {
      if (c == '\n') {
        out += "\\n";
      } else if (c == '\\' || c == '"') {
        out += '\\';
        out += c;
      } else {
        out += c;
      }
    }
    return out;
  };
  // Both arrays must hold the names in the order of creation. The POIs have no time and the lines
  // share the same times, so sorting has no reason to move them.
  std::string list;
  for (const std::u16string& name : names)
    list += (list.empty() ? "\"" : ",\"") + json(utToUtf8(name)) + "\"";
  EXPECT_EQ(result.output, "{\"markers\":[" + list + "],\"lines\":[" + list + "]}");
}

}  // namespace
