/*
 * Checks the HTML page that an export writes from lists of lines and POIs plus the head and body
 * parts a caller adds. The fixture's Export sets up the options and the page, lets a callback add
 * parts, runs the export and returns the text. Tests then look for exact fragments, or run the
 * page's data block under node to see that names survive as script strings. One separate test
 * covers the colon-separated map state text, and the last compares the two ways of writing the
 * file.
 */
#include "vrkProjExportHtml.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ExportProjectFixture.h"
#include "MapPageState.h"
#include "OutsideTools.h"
#include "ProjExportOption.h"
#include "utTextBuf.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"

namespace {

size_t Count(const std::string& text, const std::string& piece) {
  // The search moves on by one character, so overlapping occurrences count too.
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

class vrkProjExportHtmlTest : public ExportProjectFixture {
 protected:
  // Exports the lists with the parts the callback sets and returns the page without its mark.
  template <typename Fill>
  std::string Export(const std::vector<vrkLine_C*>& lineList, const std::vector<vrkPOI_C*>& poiList, Fill fill,
                     uint8_t encodedPath = 1, std::function<std::vector<bool>(const vrkLine_C*)> pieceStarts = {}) {
    utList_C<vrkLine_C*> lines;
    for (vrkLine_C* l : lineList) lines.AddTail(l);
    utList_C<vrkPOI_C*> pois;
    for (vrkPOI_C* p : poiList) pois.AddTail(p);
    ProjExportOption_S options(2);
    options.outputPath = utWString_C(WidePath("page.htm").c_str());
    options.encodedPath = encodedPath;
    options.pieceStarts = std::move(pieceStarts);
    // The page gets the addresses of options and lists that live in this call, so the parts are
    // filled in and the export is run before it returns.
    vrkProjExportHtml_C page(&options, &lines, &pois, nullptr);
    fill(page);
    EXPECT_TRUE(page.Export());
    const std::string bytes = Read("page.htm");
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    return bytes.size() >= 3 ? bytes.substr(3) : bytes;
  }

  vrkLine_C* Track(const char16_t* name, double lat, int64_t start) {
    // Three points a minute apart, given as longitude, latitude, height and time. The last lies
    // 0.2 degrees north and east of the first, so a start latitude of 47.0 ends at 47.2, 8.2.
    return Line(name, {{8.0, lat, 400, start}, {8.1, lat + 0.1, 410, start + 60}, {8.2, lat + 0.2, 420, start + 120}});
  }

  std::string WriteFile(const std::string& name, const std::string& bytes) const {
    return temp().writeFile(name, bytes).string();
  }
};

TEST_F(vrkProjExportHtmlTest, HostileNamesRoundTripThroughThePageArraysUnderNode) {
  // The names hold what could end a script block or string literal early: a closing script tag,
  // both kinds of quote, a line break and the end mark of the CDATA section.
  const std::vector<std::u16string> names = {u"</script><script>alert(1)</script>", u"O'Neil \"Pub\"",
                                             u"two\nlines", u"a]]>b //]]>"};
  std::vector<vrkLine_C*> lines;
  std::vector<vrkPOI_C*> pois;
  int64_t start = 1262304000;
  for (const std::u16string& name : names) {
    lines.push_back(Track(name.c_str(), 47.0, start += 1000));
    pois.push_back(Poi(name.c_str(), 8.5, 47.5, 0));
  }
  // A line without waypoints is left out.
  lines.push_back(Line(u"empty", {}));
  const std::string page = Export(lines, pois, [](vrkProjExportHtml_C& p) {
    // Assigns a JSON value to a variable, which lets node read it back as gvoState with its markup
    // intact.
    HtmlScriptItem_S state;
    state.text = utWString_C(u"var gvoState");
    state.value = std::make_unique<utJsonValue_C>(u"</script>");
    p.head.statements.push_back(std::move(state));
  });
  // Only the page's own script elements end.
  EXPECT_EQ(Count(page, "</script>"), 1u) << page;
  const size_t begin = page.find("//<![CDATA[");
  // Finds the first end mark on the page. One name contains the same characters, so a name written
  // without escaping would cut the script short here and node would fail on it.
  const size_t end = page.find("//]]>");
  ASSERT_TRUE(begin != std::string::npos && end != std::string::npos && begin < end);
  const std::string script = PathOf("page.js");
  const std::string output = PathOf("arrays.json");
  {
    // The stream closes at the end of this block, so node finds a complete script.
    std::ofstream js(script, std::ios::binary);
    js << page.substr(begin, end - begin) << "\n"
       << "require('fs').writeFileSync(process.argv[2], JSON.stringify({"
          "markers: gvoaMarkers.map(function (m) { return m.name; }),"
          "lines: gvoaLines.map(function (l) { return l.name; }),"
          "play: gvoaLines[0].playPoints.length, end: [gvoaLines[0].endLat, gvoaLines[0].endLon],"
          "state: gvoState}));\n";
  }
  // Under node argv[0] is the program and argv[1] the script, so the output path arrives as the
  // argv[2] that the script writes to.
  const OutsideResult result = RunOutside({"node", script, output}, output);
  if (result.exitCode == -1) GTEST_SKIP() << "node is not installed";
  ASSERT_EQ(result.exitCode, 0) << page;
  const std::string list =
      "\"</script><script>alert(1)</script>\",\"O'Neil \\\"Pub\\\"\",\"two\\nlines\",\"a]]>b //]]>\"";
  // The three waypoints of the first track come out as 100 replay points, and the line without
  // waypoints adds no fifth name.
  EXPECT_EQ(result.output, "{\"markers\":[" + list + "],\"lines\":[" + list +
                               "],\"play\":100,\"end\":[47.2,8.2],\"state\":\"</script>\"}");
}

TEST_F(vrkProjExportHtmlTest, LineObjectMembersFollowThePathFlag) {
  vrkLine_C* line = Track(u"ride", 46.0, 1262304000);
  // The default flag 1 writes the path as the pair num and lev. Flag 0, further down, keeps num
  // but has the pathAry point array in place of lev.
  const std::string encoded = Export({line}, {}, [](vrkProjExportHtml_C&) {});
  EXPECT_NE(encoded.find("'num':\""), std::string::npos);
  EXPECT_NE(encoded.find("'lev':\""), std::string::npos);
  EXPECT_EQ(encoded.find("'pathAry'"), std::string::npos);
  EXPECT_NE(encoded.find("'color':\"null\",'width':0,"), std::string::npos);
  EXPECT_NE(encoded.find("'endLat':46.200000,'endLon':8.200000,'playPoints': ["), std::string::npos);
  EXPECT_NE(encoded.find("],'marker':null,'startMarker':null}"), std::string::npos);
  // The page reads the line once for its path and replay pairs; both are the line's own texts.
  utTextBuf_C num, lev, play;
  // Asks the line for the same texts directly, so the page is compared with them character for
  // character and no encoded string has to be spelled out here.
  ASSERT_TRUE(line->WritePathPoints(&num, &lev, false));
  ASSERT_TRUE(line->WriteSampledPoints(play, false));
  EXPECT_NE(encoded.find("'num':\"" + utToUtf8(num.GetText()) + "\",'lev':\"" + utToUtf8(lev.GetText()) + "\","),
            std::string::npos)
      << encoded;
  EXPECT_NE(encoded.find("'playPoints': [" + utToUtf8(play.GetText()) + "],"), std::string::npos) << encoded;
  const std::string array = Export({line}, {}, [](vrkProjExportHtml_C&) {}, 0);
  EXPECT_NE(array.find("'num':\""), std::string::npos);
  EXPECT_NE(array.find("'pathAry':[["), std::string::npos);
  EXPECT_EQ(array.find("'lev'"), std::string::npos);
}

// The point array form draws each piece of a merged track as an array of its own.
TEST_F(vrkProjExportHtmlTest, APieceOfAMergedTrackIsAPointArrayOfItsOwn) {
  vrkLine_C* line = Track(u"ride", 46.0, 1262304000);
  utList_C<vrkWayPoint_C*> points;
  const int32_t count = vrkLine::ListWayPoints(line, points, -1);
  ASSERT_GE(count, 3);
  // One flag per waypoint, true where a new piece starts. With three waypoints the flag sits at
  // index 3 / 2 = 1; index 0 can stay false, since the first piece begins there anyway.
  const auto halves = [count](const vrkLine_C*) {
    std::vector<bool> starts(static_cast<size_t>(count), false);
    starts[static_cast<size_t>(count / 2)] = true;
    return starts;
  };
  const std::string page = Export({line}, {}, [](vrkProjExportHtml_C&) {}, 0, halves);
  const size_t path = page.find("'pathAry':[[[");
  ASSERT_NE(path, std::string::npos) << page;
  // The brackets nest as list, piece and point. At this seam a point and its piece close and the
  // next ones open, so exactly one seam means two pieces.
  const size_t between = page.find("]],[[", path);
  EXPECT_NE(between, std::string::npos);
  EXPECT_EQ(page.find("]],[[", between + 1), std::string::npos) << "two pieces";
  EXPECT_EQ(page.find("'pathAry':[[[", path + 1), std::string::npos);
}

TEST_F(vrkProjExportHtmlTest, EmbeddedFilesKeepEveryLineAndLinkedOnesAreReferences) {
  const std::string css = WriteFile("page.css", "a { color: red; }\r\n\r\nb { color: blue; }\r\n");
  // Starts with a byte-order mark and has no line end at the back. The page drops the mark, keeps
  // the blank and comment lines, and puts a line end before the closing tag.
  const std::string js = WriteFile("page.js", "\xEF\xBB\xBF// first\nvar x = 1;\n\n// second\nvar y = 2;");
  const std::string page = Export({}, {}, [&](vrkProjExportHtml_C& p) {
    p.head.styleSheets.push_back({utWString_C(utFromUtf8(css).c_str()), true});
    p.head.styleSheets.push_back({utWString_C(u"web/css/pages.css"), false});
    p.head.scripts.push_back({utWString_C(utFromUtf8(js).c_str()), true});
    p.head.scripts.push_back({utWString_C(u"web/js/map.js"), false});
    // This file does not exist. The export still succeeds and leaves an HTML comment where the
    // script text would be.
    p.body.scripts.push_back({utWString_C(utFromUtf8(PathOf("missing.js")).c_str()), true});
    p.body.extraText = utWString_C(u"<div id=\"map\"></div>");
  });
  EXPECT_NE(page.find("<style type=\"text/css\">  \r\na { color: red; }\r\n\r\nb { color: blue; }\r\n</style> \r\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<script  type=\"text/javascript\">\r\n// first\nvar x = 1;\n\n// second\nvar y = 2;\r\n"
                      "</script>\r\n<!-- END HERE -->"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("\t@import url(\"web/css/pages.css\"); \r\n"), std::string::npos);
  EXPECT_NE(page.find("<script src=\"web/js/map.js\" type=\"text/javascript\"></script>\r\n"), std::string::npos);
  EXPECT_NE(page.find("<!-- START HERE -->\r\n<script  type=\"text/javascript\">\r\n<!-- can not open file! -->"),
            std::string::npos);
  EXPECT_NE(page.find("var gvoaMarkers = [];\r\nvar gvoaLines = [];\r\n"), std::string::npos);
  // No body statements: one script element of the page's own.
  EXPECT_EQ(Count(page, "<script type=\"text/javascript\">"), 1u);
  EXPECT_NE(page.find("<div id=\"map\"></div></body>\r\n</html>\r\n"), std::string::npos);
}

TEST(MapPageState, TakesSixFieldsOrNone) {
  struct Case {
    const char* name;
    std::u16string text;
    bool parsed;
    bool flag;
  };
  // A run of colons counts as one separator, so 2::13 gives the fields 2 and 13. Exactly six
  // fields are needed. The flag is set by the lower-case word; True still parses, but as a false
  // flag.
  const Case cases[] = {
      {"six fields", u"2:13:46.5:7.25:0:true", true, true},
      {"runs of colons", u"2::13:46.5:::7.25:0:true", true, true},
      {"flag not exactly true", u"2:13:46.5:7.25:0:True", true, false},
      {"five fields", u"2:13:46.5:7.25:true", false, false},
      {"seven fields", u"2:13:46.5:7.25:0:true:x", false, false},
      {"empty", u"", false, false},
  };
  for (const Case& c : cases) {
    MapPageState_S state;
    state.Parse(c.text);
    uint8_t type = 0;
    int32_t zoom = 0;
    double lat = 0, lon = 0;
    bool flag = false;
    // The return value tells whether the text parsed, apart from the value itself: for the field
    // True, GetFlag returns true and sets flag to false.
    EXPECT_EQ(state.GetMapType(type), c.parsed) << c.name;
    EXPECT_EQ(state.GetZoomLevel(zoom), c.parsed) << c.name;
    EXPECT_EQ(state.GetCenter(lat, lon), c.parsed) << c.name;
    EXPECT_EQ(state.GetFlag(flag), c.parsed) << c.name;
    if (!c.parsed) continue;
    EXPECT_EQ(type, 2) << c.name;
    EXPECT_EQ(zoom, 13) << c.name;
    EXPECT_DOUBLE_EQ(lat, 46.5) << c.name;
    EXPECT_DOUBLE_EQ(lon, 7.25) << c.name;
    EXPECT_EQ(flag, c.flag) << c.name;
  }
}

}  // namespace

TEST_F(vrkProjExportHtmlTest, EmptyPartsAddNothingButTheDataBlock) {
  // With no parts added, the text from the title to the end of the page is fixed, and both arrays
  // are declared although they are empty.
  const std::string page = Export({}, {}, [](vrkProjExportHtml_C&) {});
  EXPECT_NE(page.find("<title></title>\r\n<script type=\"text/javascript\">\r\n//<![CDATA[\r\nvar gvoaMarkers = [];\r\n"
                      "var gvoaLines = [];\r\n//]]>\r\n</script>\r\n</head>\r\n<body>\r\n</body>\r\n</html>\r\n"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("<style"), std::string::npos);
  EXPECT_EQ(page.find("<script src"), std::string::npos);
}

TEST_F(vrkProjExportHtmlTest, StatementsOwnACopyOfTheirValueWrittenInKeyOrderWithMarkupEscaped) {
  const std::string page = Export({}, {}, [](vrkProjExportHtml_C& p) {
    {
      // The caller's value goes before the export: the item keeps its own copy.
      utJsonValue_C option(utJsonValue_C::TypeObject);
      // The keys are set in the opposite order to the page, where callByReload comes before
      // zoomLevel.
      option.ObjectSet(u"zoomLevel", std::make_unique<utJsonValue_C>(2));
      option.ObjectSet(u"callByReload", std::make_unique<utJsonValue_C>(u"</script>]]>&"));
      p.head.AddStatement(u"gvoInitOption", &option);
    }
    p.head.AddStatement(u"gvnPoiType = 9;");
    p.head.AddScriptFile(u"web/js/a.js", false);
    p.head.AddStyleSheet(u"web/css/a.css", false);
    p.body.AddStatement(u"initLayout();");
  });
  // Angle brackets and the ampersand of a value are written as Unicode escapes. Script reads them
  // as the same characters, while an HTML parser sees no closing tag in them. The statement
  // without a value is written as given, on its own line.
  EXPECT_NE(page.find("gvoInitOption =  { \"callByReload\" : \"\\u003c/script\\u003e]]\\u003e\\u0026\" , \"zoomLevel\" : 2 } ;\n"
                      "gvnPoiType = 9;\n//]]>"),
            std::string::npos)
      << page;
  EXPECT_EQ(Count(page, "</script>"), 3u);  // the linked script, the data block, the body block
  EXPECT_NE(page.find("<body>\r\n<script type=\"text/javascript\">\r\n//<![CDATA[\r\ninitLayout();\n//]]>\r\n</script>\r\n"
                      "</body>"),
            std::string::npos)
      << page;
  // The sheet was added after the script but is written before it.
  EXPECT_LT(page.find("web/css/a.css"), page.find("web/js/a.js"));
}

// A page written in place holds the same bytes as one replaced and flushed, also over a longer file
// that was there; a folder that is not there fails both ways.
TEST_F(vrkProjExportHtmlTest, APageWrittenInPlaceHoldsWhatAFlushedPageHolds) {
  vrkLine_C* line = Track(u"Ridge \u00e9\u00e9", 46.0, 1000);
  ASSERT_NE(line, nullptr);
  utList_C<vrkLine_C*> lines;
  lines.AddTail(line);
  utList_C<vrkPOI_C*> pois;
  // An in-place write that did not cut the old file would leave a tail of these x bytes after a
  // shorter page.
  const std::string longer(200000, 'x');
  // Builds new options and a new page for each write, so the runs differ only in file name and
  // flushToDisk.
  const auto write = [&](const std::string& name, bool flush) {
    ProjExportOption_S options(2);
    options.outputPath = utWString_C(WidePath(name).c_str());
    vrkProjExportHtml_C page(&options, &lines, &pois, nullptr);
    page.body.AddStatement(u"initLayout();");
    page.flushToDisk = flush;
    return page.Export();
  };
  WriteFile("in-place.htm", longer);
  ASSERT_TRUE(write("flushed.htm", true));
  ASSERT_TRUE(write("in-place.htm", false));
  const std::string flushed = Read("flushed.htm");
  // Guards the comparison below: two files that were empty or held just the byte-order mark would
  // be equal as well.
  EXPECT_GT(flushed.size(), 3u);
  EXPECT_EQ(Read("in-place.htm"), flushed);
  for (const bool flush : {true, false}) EXPECT_FALSE(write("no/such/page.htm", flush)) << flush;
}
