/*
 * Checks the texts that points and lines of a project write for web pages: marker and line objects
 * in script, info HTML, photo lists, encoded paths and sampled positions. The fixture's helpers
 * build types, points, lines, files and values in the project, and the tests then change levels,
 * times, styles or single fields before they call a writer, because the writers work from the
 * current state of the objects. Results are turned into UTF-8 and compared whole or searched for
 * pieces. The number writer is tested by itself first, since the coordinates in the later texts
 * have its form.
 */
#include "vrkPageTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ProjectFixture.h"
#include "duChinaOffset.h"
#include "utFileTime.h"
#include "utTextBuf.h"
#include "utWString.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjOps.h"
#include "vrkPOIOps.h"
#include "vrkValueDef.h"
#include "vrkWayPointOps.h"

namespace {

std::string U8(const utWString_C& text) { return utToUtf8(text.GetStr()); }
std::string U8(const utTextBuf_C& text) { return utToUtf8(text.GetText()); }

bool Has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

class vrkPageTextsTest : public ProjectFixture {
 protected:
  // Looks for the type before creating it, so repeated calls with one name share a type. The
  // comparison is exact, which keeps "Dest" and "dest" apart.
  vrkType_C* Type(const char16_t* name) {
    for (vrkObj_C* r = Store()->GetFirst(kVrkTypeD); r; r = Store()->GetNext(r)) {
      auto* t = static_cast<vrkType_C*>(r);
      if (std::u16string_view(t->name) == name) return t;
    }
    return Store()->CreateType(kVrkTypeD, name, u"i", nullptr, kVrkPOI);
  }
  // Takes longitude before latitude, as duCoordinate_C does, while the pairs given to MakeLine
  // hold latitude first.
  vrkPOI_C* MakePOI(const char16_t* name, double lon, double lat, const char16_t* type = u"t") {
    return CreatePOI(project_.get(), name, Type(type), duPoint_C(1, 1), duCoordinate_C(lon, lat, 0), nullptr,
                     0);
  }
  // A line through the (latitude, longitude) pairs; waypoint i gets the log time times[i] in Unix
  // seconds, or 1000 + i without a list, and no log record with untimed.
  vrkLine_C* MakeLine(const std::vector<std::pair<double, double>>& points, bool untimed = false,
                      const std::vector<int64_t>& times = {}) {
    vrkLine_C* line = CreateLine(project_.get(), u"line", Type(u"t"), nullptr, nullptr);
    // The waypoint inserted last, after which the next one goes; this keeps the line in the order
    // of points. It is null for the first.
    vrkWayPoint_C* w = nullptr;
    for (size_t i = 0; i < points.size(); ++i) {
      const duCoordinate_C c(points[i].second, points[i].first, 0);
      if (untimed) {
        w = InsertWayPointAfter(project_.get(), line, duPoint_C(1, 1), c, nullptr, w, 0, false,
                                vrkMeasures_S());
        continue;
      }
      utFileTime_C time;
      time.SetFromUnix(times.empty() ? 1000 + static_cast<int64_t>(i) : times[i], 0);
      vrkLogValues_S log;
      log.timeHigh = time.high;
      log.timeLow = time.low;
      w = InsertWayPointWithLogAfter(project_.get(), line, duPoint_C(1, 1), c, nullptr, w, 0, false,
                                     vrkMeasures_S(), log);
    }
    // A timed line carries a start time, which reading refreshes from its first waypoint.
    if (!untimed) vrkObj::SetTimes(line, 0, 1);
    return line;
  }
  // Gives every waypoint of the line the display level.
  static void SetLevels(vrkLine_C* line, int32_t level) {
    utList_C<vrkWayPoint_C*> list;
    vrkLine::ListWayPoints(line, list, -1);
    for (utListNode_S* pos = list.GetHeadPosition(); pos;)
      SetDisplayLevel(utList_C<vrkWayPoint_C*>::GetNext(pos), level);
  }
  // In these tests kind 5 is a photo and kind 7 a video. Without an owner the file is created but
  // attached to no point. A failed creation is returned as null, so callers assert on the result
  // before they use its id.
  vrkFile_C* MakeFile(const char16_t* path, uint8_t kind, const char16_t* title, vrkPOI_C* owner) {
    vrkFile_C* file = Store()->CreateTagD(kVrkFileD, u"f", path, kind, title);
    if (file && owner) CreateFileTag(project_.get(), owner, file);
    return file;
  }
  // Kind 9 is written as a rating picture, 12 as text and 17 as a category. The definition is made
  // for the point's type, the value for the point itself. A failed ASSERT leaves this helper but
  // not the calling test, which goes on with the failure recorded.
  void AddValue(vrkPOI_C* poi, const char16_t* name, uint8_t kind, const char16_t* text,
                bool hidden = false) {
    vrkValD_C* def = CreateValueDef(project_.get(), name, vrkPOI::GetType(poi), kind, nullptr, hidden);
    ASSERT_NE(def, nullptr);
    ASSERT_NE(SetObjectValue(project_.get(), text, poi, def), nullptr);
  }
  static std::string Marker(const vrkPOI_C* poi, const char16_t* folder = nullptr, int32_t mode = 0,
                            const utListBase_C* allowed = nullptr) {
    // The old text must be gone from the result: WriteJsMarker replaces what the buffer held,
    // unlike BuildInfoHtml, which appends.
    utWString_C out(u"old text");
    poi->WriteJsMarker(out, folder, false, mode, allowed);
    return U8(out);
  }
  static std::string Values(const vrkPOI_C* poi) {
    utWString_C out;
    poi->BuildValuesHtml(out);
    return U8(out);
  }
};

// Every number is written as printf's "%f" writes it, also the values whose seventh decimal is
// a near tie, negative zero and values far outside the range of coordinates.
TEST(vrkPageTextFixed, WritesWhatPrintfWrites) {
  // Decimal values such as 1.0000005 have no exact double, so the right last digit depends on
  // whether the stored number lies just below or just above the tie. Scaling by a million and
  // rounding can lose that difference.
  std::vector<double> values = {0.0,           -0.0,         5e-7,        -5e-7,     4.9999999e-7,
                                2.5e-7,        1.0000005,    -1.0000005,  0.1234565, 47.1234565,
                                121.0,         -179.9999995, 511.9999995, 512.0,     -512.0000005,
                                123456789.125, 1e20,         -3.5e-300,   0.0000015, 89.99999949999999,
                                1e-6,          -1e-6};
  // A fixed walk through coordinates and near ties around them.
  uint64_t state = 88172645463325252ull;
  // The three xorshift steps give the same sequence on each run, so a failing value turns up
  // again. The start value must not be zero, because the steps would then stay at zero.
  for (int i = 0; i < 200000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const double units =
        static_cast<double>(static_cast<int64_t>(state % 720000000000ull) - 360000000000ull) / 1e3;
    values.push_back(units / 1e6);
    // With units at 47123456.789 this adds 47.1234565, halfway between two results of six
    // decimals.
    values.push_back((std::floor(units) + 0.5) / 1e6);
  }
  for (const double value : values) {
    // The largest double takes 309 digits before the point, so 400 characters also hold its sign,
    // six decimals and the closing zero.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%f", value);
    // The "x" must still be in front afterwards, since AppendFixed adds to the text.
    std::u16string text = u"x";
    vrkPageText::AppendFixed(text, value);
    ASSERT_EQ(utToUtf8(text.c_str()), std::string("x") + expected) << value;
  }
  std::u16string text;
  // A value that is not a number is written as "null", which a script can read, where printf would
  // give a form of "nan".
  vrkPageText::AppendFixed(text, std::nan(""));
  vrkPageText::AppendInt(text, -1234567890123);
  EXPECT_EQ(utToUtf8(text.c_str()), "null-1234567890123");
}

TEST_F(vrkPageTextsTest, MarkerObjectOfAPlainPOI) {
  vrkPOI_C* poi = MakePOI(u"Jo's Cafe", 8.5, 47.25);
  // A point without times, style, values or files still writes each item, as an empty list, an
  // empty string or null, so the page can read them without asking whether they exist. The
  // comparison is exact, blanks and item order included.
  EXPECT_EQ(Marker(poi),
            "{'id':" + std::to_string(poi->id) +
                ",'lat':47.250000,'lon':8.500000,'name':'Jo\\'s Cafe', 'UTC':[],'memo':'','isdest':false,"
                "'icon':null,'lineid':0,'marker':null,'photos':[],'vedios':[]}");
}

TEST_F(vrkPageTextsTest, MarkerTimeTypeAndIcon) {
  struct Case {
    const char* name;
    const char16_t* type;
    const char16_t* icon;
    const char* isdest;
    const char* iconText;
  };
  // 'isdest' follows from the exact type name "Dest" and not from the icon: it stays true when the
  // icon is refused. An icon name with quotes or path parts becomes null as a whole; it is neither
  // escaped nor shortened.
  const Case cases[] = {
      {"destination", u"Dest", u"destination.png", "'isdest':true", "'icon':'destination.png'"},
      {"type in lower case", u"dest", u"a.png", "'isdest':false", "'icon':'a.png'"},
      {"icon that closes the string", u"Dest", u"x.png'+alert(1)+'", "'isdest':true", "'icon':null"},
      {"icon with a path", u"t", u"../../etc/x.png", "'isdest':false", "'icon':null"},
      {"empty icon", u"t", u"", "'isdest':false", "'icon':null"},
  };
  for (const Case& c : cases) {
    vrkPOI_C* poi = MakePOI(u"p", 1, 2, c.type);
    vrkVStyle_C* style = CreateObjectStyle(project_.get(), poi);
    ASSERT_NE(style, nullptr);
    vrkVStyle::SetIconName(style, c.icon);
    utFileTime_C time;
    time.SetFromUnix(1700000000, 0);  // 2023-11-14 22:13:20 UTC
    vrkObj::SetTimes(poi, time.high, time.low);
    const std::string marker = Marker(poi);
    EXPECT_TRUE(Has(marker, c.isdest)) << c.name << ": " << marker;
    EXPECT_TRUE(Has(marker, c.iconText)) << c.name << ": " << marker;
    // The month counts from 1, so November is 11, while script's own Date counts months from 0.
    EXPECT_TRUE(Has(marker, "'UTC':[2023,11,14,22,13,20]")) << c.name << ": " << marker;
  }
}

TEST_F(vrkPageTextsTest, HostileNamesCannotLeaveTheMarkerOrTheScript) {
  const char16_t* names[] = {u"</script><script>alert(1)</script>",
                             u"a'b\"c",
                             u"Fish & Chips",
                             u"x]]>y",
                             u"\xD83D\xDEB2 ride",
                             u"back\\slash"};
  for (const char16_t* name : names) {
    vrkPOI_C* poi = MakePOI(name, 1, 2);
    // The text is stored as a value as well as the name, so the searches through the whole marker
    // cover both ways in.
    AddValue(poi, u"note", 12, name);
    const std::string marker = Marker(poi);
    EXPECT_FALSE(Has(marker, "<")) << marker;
    EXPECT_FALSE(Has(marker, "]]>")) << marker;
    EXPECT_FALSE(Has(marker, "&")) << marker;
    // The name item ends at the first apostrophe that no backslash guards.
    const size_t start = marker.find("'name':'") + 8;
    // The 8 is the length of "'name':'", so the scan starts at the first character of the name. A
    // backslash moves it on by two, which steps over the guarded apostrophe in "a\'b".
    size_t end = start;
    while (end < marker.size() && marker[end] != '\'') end += marker[end] == '\\' ? 2 : 1;
    // Nine characters are compared, the length of "', 'UTC':". If the name had ended its string
    // early, something else would follow the apostrophe.
    EXPECT_EQ(marker.compare(end, 9, "', 'UTC':"), 0) << marker;
  }
}

TEST_F(vrkPageTextsTest, ValueLinesByKind) {
  vrkPOI_C* poi = MakePOI(u"p", 1, 2);
  // A rating of 0, a rating with text behind its digit and a hidden value leave no trace in the
  // result, not even an empty line.
  AddValue(poi, u"zero", 9, u"0");
  AddValue(poi, u"three", 9, u"3");
  AddValue(poi, u"forged", 9, u"3.png\" onerror=\"alert(1)");
  AddValue(poi, u"hidden", 12, u"secret", true);
  AddValue(poi, u"memo", 12, u"line one\r\n<b>&</b>");
  vrkTagDef_C* shown = CreateTagDef(Store(), u"cat1", u"Caf\x00e9 <&>", nullptr);
  ASSERT_NE(shown, nullptr);
  CreateTagDef(Store(), u"cat2", nullptr, nullptr);
  // The value names a tag: "cat1" is found and shown by its title, "cat2" has no title and is
  // shown by its name, and a value with no such tag is shown as it is, escaped.
  AddValue(poi, u"category", 17, u"cat1");
  AddValue(poi, u"other", 17, u"cat2");
  AddValue(poi, u"unknown", 17, u"<i>");
  EXPECT_EQ(Values(poi),
            "<img src=\"../../res/Rating_3.png\" /> <br />"
            "line one<br />&lt;b&gt;&amp;&lt;/b&gt; <br />"
            "<b>Caf\xC3\xA9 &lt;&amp;&gt;</b> <br />"
            "<b>cat2</b> <br />"
            "<b>&lt;i&gt;</b> <br />");
}

TEST_F(vrkPageTextsTest, InfoHtmlWithTimeValuesAndPhotos) {
  vrkPOI_C* poi = MakePOI(u"p", 1, 2);
  AddValue(poi, u"memo", 12, u"hello");
  vrkFile_C* photo = MakeFile(u"/pics/a.jpg", 5, u"<b>Title</b>", poi);
  vrkFile_C* untitled = MakeFile(u"/pics/b.jpg", 5, nullptr, poi);
  vrkFile_C* video = MakeFile(u"/pics/c.mp4", 7, u"clip", poi);
  ASSERT_TRUE(photo && untitled && video);
  // 2018/07/17 09:01:25 UTC: each part is written as its plain number, with no leading zero.
  utFileTime_C time;
  time.SetFromUnix(1531818085, 0);
  ASSERT_TRUE(vrkObj::SetTimes(poi, time.high, time.low));
  int y, mo, d, h, mi, s;
  // The info text shows local time, so the expected parts come from ToLocalParts and hold in
  // whatever time zone the test runs.
  ASSERT_TRUE(time.ToLocalParts(y, mo, d, h, mi, s));
  char plain[32];
  std::snprintf(plain, sizeof plain, "%d/%d/%d %d:%d:%d", y, mo, d, h, mi, s);
  const std::string when = std::string(plain) + " <br />";
  const std::string p1 = std::to_string(photo->id), p2 = std::to_string(untitled->id);

  utWString_C out(u"[");
  poi->BuildInfoHtml(u"my photos", out, nullptr);
  // The "[" stays in front because the text is appended. The blank in the folder name becomes
  // "%20", each picture is named "p" and the file's id, the untitled photo has no title line, and
  // the video is left out.
  EXPECT_EQ(U8(out), "[" + when + "hello <br />" + "<br /><img src=\"my%20photos/p" + p1 +
                         ".jpg\" /><br />&lt;b&gt;Title&lt;/b&gt;<br />" + "<br /><img src=\"my%20photos/p" +
                         p2 + ".jpg\" /><br />");

  utList_C<vrkFile_C*> allowed;
  // With a list given, photos missing from it are dropped; null, as in the call before, lets all
  // photos through.
  allowed.AddTail(untitled);
  utWString_C filtered;
  poi->BuildInfoHtml(u"f", filtered, &allowed);
  EXPECT_FALSE(Has(U8(filtered), "/p" + p1 + ".jpg"));
  EXPECT_TRUE(Has(U8(filtered), "/p" + p2 + ".jpg"));

  utWString_C noFolder;
  // Without a folder no picture is written, so the time and the values remain.
  poi->BuildInfoHtml(nullptr, noFolder, nullptr);
  EXPECT_EQ(U8(noFolder), when + "hello <br />");
}

TEST_F(vrkPageTextsTest, MediaItemsByPageKind) {
  vrkPOI_C* poi = MakePOI(u"p", 1, 2);
  vrkFile_C* photo = MakeFile(u"C:\\pics\\a.jpg", 5, u"It's me", poi);
  vrkFile_C* video = MakeFile(u"C:\\pics\\c.mp4", 7, u"clip", poi);
  ASSERT_TRUE(photo && video);
  const std::string id = std::to_string(photo->id), vid = std::to_string(video->id);
  struct Case {
    const char* name;
    const vrkFile_C* file;
    const char16_t* folder;
    int32_t kind;
    std::string expected;
  };
  // The page kind picks the addresses. Kind 2 takes the thumbnail "t" and the picture "p" from the
  // folder, kind 1 without a folder uses the file's own path twice, and kind 0 shows the folder's
  // picture but links to the own path. Kind 3 uses the stored web addresses, which are still empty
  // here. 'name' is 'f' throughout because MakeFile gives each file that name.
  const Case cases[] = {
      {"exported page", photo, u"photo", 2,
       "{'id':" + id + ",'thumb':'photo/t" + id + ".jpg','link':'photo/p" + id +
           ".jpg','title':'It\\'s me','name':'f'}"},
      {"program page without folder", photo, nullptr, 1,
       "{'id':" + id +
           ",'thumb':'C:\\\\pics\\\\a.jpg','link':'C:\\\\pics\\\\a.jpg','title':'It\\'s me','name':'f'}"},
      {"package with folder", photo, u"img", 0,
       "{'id':" + id + ",'thumb':'img/p" + id +
           ".jpg','link':'C:\\\\pics\\\\a.jpg','title':'It\\'s me','name':'f'}"},
      {"hosted without sharing properties", photo, u"img", 3,
       "{'id':" + id + ",'thumb':'','link':'','title':'It\\'s me','name':'f'}"},
      {"video has no thumbnail", video, u"photo", 2,
       "{'id':" + vid + ",'link':'photo/p" + vid + ".jpg','title':'clip','name':'f'}"},
  };
  for (const Case& c : cases) {
    utWString_C out;
    vrkPOI_C::WriteJsPhotos(c.file, out, c.folder, c.kind);
    EXPECT_EQ(U8(out), c.expected) << c.name;
  }
  // The picture's address comes before the thumbnail's in this call, while the item writes 'thumb'
  // before 'link'. These addresses are absolute, so the call below needs no folder.
  ASSERT_TRUE(vrkObj::SetFbIDs(photo, u"9", u"https://h.example/p.jpg", u"https://h.example/t.jpg"));
  utWString_C hosted;
  vrkPOI_C::WriteJsPhotos(photo, hosted, nullptr, 3);
  EXPECT_EQ(U8(hosted), "{'id':" + id +
                            ",'thumb':'https://h.example/t.jpg','link':'https://h.example/"
                            "p.jpg','title':'It\\'s me','name':'f'}");

  const std::string marker = Marker(poi, u"photo", 2);
  EXPECT_TRUE(Has(marker, "'photos':[{'id':" + id + ",'thumb'")) << marker;
  EXPECT_TRUE(Has(marker, "'vedios':[{'id':" + vid + ",'link'")) << marker;
  // The list of allowed files applies to photos and videos alike; leaving the photo out empties
  // 'photos' and keeps 'vedios'.
  utList_C<vrkFile_C*> onlyVideo;
  onlyVideo.AddTail(video);
  EXPECT_TRUE(Has(Marker(poi, u"photo", 2, &onlyVideo), "'photos':[],'vedios':[{"));
}

TEST_F(vrkPageTextsTest, PhotoListIsOneScriptStringWithTitlesEscapedOnce) {
  vrkPOI_C* poi = MakePOI(u"p", 1, 2);
  AddValue(poi, u"memo", 12, u"a'b");
  vrkFile_C* a = MakeFile(u"/pics/a'1.jpg", 5, u"Joe's <b>", poi);
  // This path has a script scheme, so the list without a folder leaves the photo out altogether.
  // With a folder the address is built from the file's id instead, and the photo appears.
  vrkFile_C* b = MakeFile(u"javascript:alert(1)", 5, u"x", poi);
  vrkFile_C* c = MakeFile(u"/pics/c.jpg", 5, nullptr, poi);
  ASSERT_TRUE(a && b && c);
  utWString_C list;
  poi->BuildPhotoListHtml(nullptr, list);
  // The text is escaped in two layers, first as HTML and then as a script string: "a'b" becomes
  // "a&#39;b" and then "a\x26#39;b". In the other order the script escapes would end up as visible
  // text on the page.
  EXPECT_EQ(
      U8(list),
      "a\\x26#39;b \\x3cbr /\\x3e"
      "\\x3cbr /\\x3e\\x3ca href=\\'/pics/a%271.jpg\\' rel=\\'lyteshow[Lumetra]\\' title=\\'title\\' \\x3e"
      "\\x3cimg src=\\'/pics/a%271.jpg\\' border=\\'0\\' width=\\'240\\' /\\x3e\\x3c/a\\x3e\\x3cbr /\\x3e"
      "Joe\\x26#39;s \\x26lt;b\\x26gt;"
      "\\x3cbr /\\x3e"
      "\\x3cbr /\\x3e\\x3ca href=\\'/pics/c.jpg\\' rel=\\'lyteshow[Lumetra]\\' title=\\'title\\' \\x3e"
      "\\x3cimg src=\\'/pics/c.jpg\\' border=\\'0\\' width=\\'240\\' /\\x3e\\x3c/a\\x3e\\x3cbr /\\x3e");
  utWString_C inFolder;
  poi->BuildPhotoListHtml(u"ph", inFolder);
  const std::string text = U8(inFolder);
  EXPECT_TRUE(Has(text, "href=\\'ph/p" + std::to_string(b->id) + ".jpg\\'")) << text;
  EXPECT_TRUE(Has(text, "\\x3cimg src=\\\"ph/p" + std::to_string(a->id) + ".jpg\\\" /\\x3e")) << text;
}

TEST_F(vrkPageTextsTest, EncodedPathRoundsAsThePublishedAlgorithm) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> points;
    const char* num;
  };
  // Coordinates are scaled by 100000, rounded and written as differences from the point before.
  // For 0.29 that is 29000, doubled to 58000 to leave room for the sign and cut into groups of
  // five bits from the low end: 16, 20, 24 and 1. All but the last get 32 added, then each gets
  // 63, which gives "osw@". A difference of zero is the single character "?".
  const Case cases[] = {
      {"published example",
       {{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}},
       "_p~iF~ps|U_ulLnnqC_mqNvxq`@"},
      // floor(0.29 x 100000) is 28999.
      {"latitude 0.29", {{0.29, 0.0}}, "osw@?"},
      {"one point at the origin", {{0.0, 0.0}}, "??"},
  };
  for (const Case& c : cases) {
    vrkLine_C* line = MakeLine(c.points);
    SetLevels(line, 5);
    utTextBuf_C num(10240), lev(5120);
    // A successful call replaces what both buffers held, so none of this may remain.
    ASSERT_TRUE(num.Append(u"stale") && lev.Append(u"stale"));
    ASSERT_TRUE(line->WritePathPoints(&num, &lev, false)) << c.name;
    EXPECT_EQ(U8(num), c.num) << c.name;
    // Level 5 is written as 17 - 5 = 12, one unit 12 + 63.
    EXPECT_EQ(U8(lev), std::string(c.points.size(), 'K')) << c.name;
  }
}

TEST_F(vrkPageTextsTest, PathKeepsShownWaypointsAndBothEnds) {
  vrkLine_C* line = MakeLine({{1, 1}, {1.5, 1.5}, {2, 2}, {3, 3}});
  SetLevels(line, -1);
  utList_C<vrkWayPoint_C*> list;
  vrkLine::ListWayPoints(line, list, -1);
  std::vector<vrkWayPoint_C*> w;
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) w.push_back(utList_C<vrkWayPoint_C*>::GetNext(pos));
  ASSERT_EQ(w.size(), 4u);
  // The levels are now -1, -1, 0 and 17. The second waypoint has no level and is no end, so it
  // drops out; the first has none either but stays because it is an end.
  SetDisplayLevel(w[2], 0);
  SetDisplayLevel(w[3], 17);
  utTextBuf_C num, lev;
  ASSERT_TRUE(line->WritePathPoints(&num, &lev, false));
  // 18 for the first end without a level, 17 for level 0, 0 for level 17.
  EXPECT_EQ(U8(lev), std::string({char(18 + 63), char(17 + 63), char(63)}));
  int32_t count = 0;
  utWString_C array;
  // The point array keeps the same waypoints as the encoded path, three here, but writes absolute
  // degrees without levels.
  EXPECT_TRUE(line->WriteJsPointArray(count, array, false));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(U8(array), "[[1.000000,1.000000],[2.000000,2.000000],[3.000000,3.000000]]");

  // The only waypoint is both the first and the last end, yet it is written once.
  vrkLine_C* single = MakeLine({{4, 5}});
  SetLevels(single, -1);
  ASSERT_TRUE(single->WritePathPoints(&num, &lev, false));
  EXPECT_EQ(U8(lev), std::string(1, char(18 + 63)));
  EXPECT_TRUE(single->WriteJsPointArray(count, array, false));
  EXPECT_EQ(count, 1);
  // Latitude 4 comes first; the earlier points, whose two numbers are equal, could not show the
  // order.
  EXPECT_EQ(U8(array), "[[4.000000,5.000000]]");

  // An end whose level is out of range is written like an end without one.
  SetLevels(single, 200);
  ASSERT_TRUE(single->WritePathPoints(&num, &lev, false));
  EXPECT_EQ(U8(lev), std::string(1, char(18 + 63)));
}

TEST_F(vrkPageTextsTest, LinesWithoutEndsOrStyle) {
  vrkLine_C* empty = CreateLine(project_.get(), u"a \"quoted\" </script> line", Type(u"t"), nullptr, nullptr);
  ASSERT_NE(empty, nullptr);
  utTextBuf_C num, lev;
  ASSERT_TRUE(num.Append(u"kept"));
  // A line without waypoints is refused before num is touched, so "kept" survives, whereas a
  // successful call would have replaced it.
  EXPECT_FALSE(empty->WritePathPoints(&num, &lev, false));
  EXPECT_EQ(U8(num), "kept");
  EXPECT_FALSE(empty->WritePathPoints(nullptr, &lev, false));
  int32_t count = 7;
  utWString_C array(u"x");
  // Unlike the encoded path, the array form resets its results on failure: the count goes from 7
  // to 0 and the text from "x" to "[]", which is still valid script.
  EXPECT_FALSE(empty->WriteJsPointArray(count, array, false));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(U8(array), "[]");

  const std::string id = std::to_string(empty->id);
  // The line has no waypoints, so its box and start are written as -5000, far outside the range of
  // real latitudes and longitudes. Without a style the colour is the string "null" and the width
  // 0.
  const std::string tail =
      "'color':\"null\",'width':0,'distance':0.000000,'minLat':-5000.000000,'minLon':-5000.000000,"
      "'maxLat':-5000.000000,'maxLon':-5000.000000,'startLat':-5000.000000,'startLon':-5000.000000,"
      "'marker':null,'startMarker':null}";
  utWString_C object;
  // The last argument chooses the form of the path: true writes the encoded 'num' and 'lev', false
  // writes 'pathAry'. Everything after the path is the same, hence the shared tail.
  empty->WriteJsLine(object, false, true);
  EXPECT_EQ(
      U8(object),
      "{'id':" + id + ",'name':\"a \\\"quoted\\\" \\x3c/script\\x3e line\",'num':\"\",'lev':\"\"," + tail);
  empty->WriteJsLine(object, false, false);
  EXPECT_EQ(U8(object),
            "{'id':" + id + ",'name':\"a \\\"quoted\\\" \\x3c/script\\x3e line\",'pathAry':[]," + tail);
}

TEST_F(vrkPageTextsTest, LineObjectWithStyleAndChinaOffset) {
  vrkLine_C* line = MakeLine({{39.9, 116.4}, {39.91, 116.41}});
  SetLevels(line, 3);
  vrkVStyle_C* style = CreateObjectStyle(project_.get(), line);
  ASSERT_NE(style, nullptr);
  // The first three numbers become two hexadecimal digits each, with 8 padded to "08", which gives
  // "#ff08aa"; the fourth is not part of the colour text.
  vrkVStyle::SetFillColor(style, 255, 8, 170, 255);
  vrkVStyle::SetWidth(style, 4);
  utWString_C object;
  line->WriteJsLine(object, true, false);
  const std::string text = U8(object);
  EXPECT_TRUE(Has(text, "'color':\"#ff08aa\",'width':4,")) << text;
  // Row 1 of the offset table shifts latitude by 0.00135 and longitude by 0.00615; the box is not shifted.
  EXPECT_TRUE(Has(text, "'pathAry':[[39.901350,116.406150],[39.911350,116.416150]]")) << text;
  EXPECT_TRUE(Has(text,
                  "'minLat':39.900000,'minLon':116.400000,'maxLat':39.910000,'maxLon':116.410000,"
                  "'startLat':39.901350,'startLon':116.406150"))
      << text;
}

TEST_F(vrkPageTextsTest, SampledPoints) {
  vrkLine_C* one = MakeLine({{1, 1}});
  utTextBuf_C buffer;
  // One waypoint is not enough to sample, and the refused call leaves the buffer empty.
  EXPECT_FALSE(one->WriteSampledPoints(buffer, false));
  EXPECT_EQ(buffer.GetLength(), 0);

  // 200 points, the first hundred one second apart, the others ten seconds apart: by time the 51st
  // pair is the last point before 1000 + 50 x 10.9 seconds, by count it is point 100.
  std::vector<std::pair<double, double>> points;
  std::vector<int64_t> times;
  for (int i = 0; i < 200; ++i) {
    points.push_back({0.001 * i, 0.0});
    times.push_back(i < 100 ? 1000 + i : 1100 + 10 * (i - 100));
  }
  struct Case {
    const char* name;
    bool untimed;
    double middle;
  };
  // The times run from 1000 to 2090, so one of a hundred steps is 10.9 seconds. Fifty steps lead
  // to 1545; the last time before it is 1540, at point 144, hence 0.144. By count 200 points make
  // 2 a pair, so fifty steps lead to point 100.
  for (const Case& c : {Case{"by time", false, 0.144}, Case{"by count", true, 0.100}}) {
    vrkLine_C* line = MakeLine(points, c.untimed, times);
    ASSERT_EQ(vrkLine::CountLayoutPoints(line), 200) << c.name;
    utTextBuf_C out;
    ASSERT_TRUE(out.Append(u"head:"));
    ASSERT_TRUE(line->WriteSampledPoints(out, false)) << c.name;
    const std::string text = U8(out);
    ASSERT_EQ(text.rfind("head:[0.000000,0.000000],[", 0), 0u) << c.name;
    std::vector<double> lats;
    // Each "[" opens a pair whose first number is the latitude; stod stops at the comma after it.
    for (size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1))
      lats.push_back(std::stod(text.substr(at + 1)));
    ASSERT_EQ(lats.size(), 100u) << c.name;
    // The last pair is set to the line's end. Even steps by count would stop at point 198, since
    // 99 x 2 is 198.
    EXPECT_DOUBLE_EQ(lats.back(), 0.199) << c.name;
    for (size_t i = 1; i < lats.size(); ++i) EXPECT_LE(lats[i - 1], lats[i]) << c.name << " pair " << i;
    EXPECT_DOUBLE_EQ(lats[50], c.middle) << c.name;
  }
}

// The hundred pairs of small lines spelled out as runs of the same waypoint: waypoints that lose
// their position are skipped, one that loses its log record is passed over by the time walk (and
// is written when the walk stops on it), and a time that runs back does not stop the walk.
TEST_F(vrkPageTextsTest, SampledPointsPickedWaypoints) {
  struct Run {
    int index;
    int count;
  };
  struct Case {
    const char* name;
    bool untimed;
    bool chinaOffset;
    std::vector<int64_t> times;
    std::vector<int> unplaced;
    int unlogged;
    std::vector<Run> runs;
  };
  // In the second case pairs 12 to 31 look for 1011 to 1030. Waypoint 2 has no time and is passed
  // over, 1030 at waypoint 3 ends the search, and the waypoint before it is written, so 2 appears
  // twenty times. In the third case pair j, counted from 0, takes place floor(0.07 x j) among the
  // placed waypoints: 14 x 0.07 is 0.98, so waypoint 0 appears fifteen times, and from pair 58 on,
  // at 4.06, waypoint 5 fills the rest.
  const Case cases[] = {
      // One second a step from 1000 to 1100: pair k stops before the first time not below 999 + k.
      {"by time", false, false, {1000, 1010, 1020, 1030, 1040, 1100}, {}, -1,
       {{0, 11}, {1, 10}, {2, 10}, {3, 10}, {4, 58}, {5, 1}}},
      {"by time with a lost log record and a time running back", false, false,
       {1000, 1010, 0, 1030, 1005, 1040, 1100}, {}, 2, {{0, 11}, {2, 20}, {4, 10}, {5, 58}, {6, 1}}},
      // 7 layout points, 0.07 a pair, over the 5 waypoints with positions; the last waypoint has
      // none, so the last drawable one ends the text.
      {"by count without two positions", true, true, {}, {3, 6}, -1,
       {{0, 15}, {1, 14}, {2, 14}, {4, 15}, {5, 42}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<double, double>> points;
    // The untimed case has an empty list of times, so its number of waypoints is given here and
    // must match its runs.
    const size_t count = c.untimed ? 7 : c.times.size();
    for (size_t i = 0; i < count; ++i) points.push_back({39.9 + 0.001 * i, 116.4 + 0.002 * i});
    vrkLine_C* line = MakeLine(points, c.untimed, c.times);
    utList_C<vrkWayPoint_C*> list;
    vrkLine::ListWayPoints(line, list, -1);
    std::vector<vrkWayPoint_C*> w;
    for (utListNode_S* pos = list.GetHeadPosition(); pos;) w.push_back(utList_C<vrkWayPoint_C*>::GetNext(pos));
    ASSERT_EQ(w.size(), count) << c.name;
    // A latitude of 95 lies beyond the pole, so the waypoint counts as having no position although
    // it stays in the line. It is changed after the line is built, so the numbering of the runs
    // still fits.
    for (int i : c.unplaced) w[i]->lat = 95.0;
    if (c.unlogged >= 0) w[c.unlogged]->gpsLogId = 0;

    std::string expected;
    for (const Run& run : c.runs) {
      duCoordinate_C at(points[run.index].second, points[run.index].first, 0);
      if (c.chinaOffset) at = ApplyChinaOffset(at);
      char pair[64];
      // The test of AppendFixed shows that it matches "%f", so snprintf can supply the expected
      // digits.
      std::snprintf(pair, sizeof pair, "[%f,%f]", at.GetLat(), at.GetLon());
      for (int i = 0; i < run.count; ++i) expected += (expected.empty() ? "" : ",") + std::string(pair);
    }
    utTextBuf_C out;
    ASSERT_TRUE(line->WriteSampledPoints(out, c.chinaOffset)) << c.name;
    EXPECT_EQ(U8(out), expected) << c.name;
  }
}

}  // namespace
