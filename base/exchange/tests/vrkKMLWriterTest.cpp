/*
 * Pins down the KML writer's output byte for byte: tags, tab indentation, CR LF line ends, number
 * formats and escaping. A test calls the writer's methods, saves through the fixture, and compares
 * the text with an expected body that Document wraps in the fixed opening and closing lines. The
 * writer keeps a nesting depth that sets the tabs before a line, so elements opened by one call
 * shift what later calls write. Further tests cover texts that contain markup, saves that fail and
 * calls that must leave no trace.
 */
#include "vrkKMLWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "utUtf8Text.h"

namespace {

class vrkKMLWriterTest : public testsupport::TempDirTest {
 protected:
  // Saves the writer and gives the file's bytes; the mark is checked and cut off.
  std::string Save(vrkKMLWriter_C& writer) {
    // Every save in a test goes to the same file name, so a later save replaces the earlier one.
    const std::string path = (tempPath() / "out.kml").string();
    EXPECT_TRUE(writer.SaveAs(utFromUtf8(path).c_str()));
    std::string bytes = testsupport::TempDir::readFile(path);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    // The length check keeps substr from throwing when the file is shorter than the mark, so the
    // test ends with failed comparisons instead of an exception.
    return bytes.size() >= 3 ? bytes.substr(3) : std::string();
  }
  // The body has to bring its own tabs and end in CR LF, or be empty. Nothing follows the closing
  // kml tag, not even a line end.
  static std::string Document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n"
           "<Document>\r\n" +
           body + "</Document>\r\n</kml>";
  }
};

TEST_F(vrkKMLWriterTest, EmptyDocumentEndsWithKmlAndNoLineEnd) {
  vrkKMLWriter_C writer;
  // A new writer already stands at depth 1, inside Document, which is why top-level elements in
  // the expected texts begin with one tab.
  EXPECT_EQ(writer.GetDepth(), 1);
  EXPECT_EQ(Save(writer), Document(""));
}

TEST_F(vrkKMLWriterTest, PlacemarkLinesAndIndentation) {
  vrkKMLWriter_C writer;
  writer.BeginFolder(u"Sights");
  // The numbers after the texts are longitude, latitude, altitude, range, tilt and heading. The
  // file lists the last three the other way round, so 6000, 45, 0 is written as heading 0, tilt
  // 45, range 6000.
  writer.AddPlacemark(u"Tower", u"#Red_7", u"<b>old</b>", 8.5, 47.25, 410.5, 6000, 45, 0);
  writer.EndFolder();
  EXPECT_EQ(Save(writer), Document("\t<Folder>\r\n"
                                   "\t\t<name>Sights</name>\r\n"
                                   "\t\t<Placemark>\r\n"
                                   "\t\t\t<name>Tower</name>\r\n"
                                   "\t\t\t<description><![CDATA[<b>old</b>]]></description>\r\n"
                                   "\t\t\t<LookAt>\r\n"
                                   "\t\t\t\t<longitude>8.500000</longitude>\r\n"
                                   "\t\t\t\t<latitude>47.250000</latitude>\r\n"
                                   "\t\t\t\t<heading>0</heading>\r\n"
                                   "\t\t\t\t<tilt>45</tilt>\r\n"
                                   "\t\t\t\t<range>6000</range>\r\n"
                                   "\t\t\t</LookAt>\r\n"
                                   "\t\t\t<styleUrl>#Red_7</styleUrl>\r\n"
                                   "\t\t\t<Point>\r\n"
                                   "\t\t\t\t<coordinates>8.500000,47.250000,410.500000</coordinates>\r\n"
                                   "\t\t\t</Point>\r\n"
                                   "\t\t</Placemark>\r\n"
                                   "\t</Folder>\r\n"));
}

TEST_F(vrkKMLWriterTest, PlacemarkWithoutTextsHoldsOnlyViewAndPoint) {
  vrkKMLWriter_C writer;
  // An empty text and a null one are treated alike: neither leaves an empty element behind. The
  // view and the point are written regardless.
  writer.AddPlacemark(u"", nullptr, u"", -0.5, -33.0, 0, 1, 2, 3);
  const std::string text = Save(writer);
  EXPECT_EQ(text.find("<name>"), std::string::npos);
  EXPECT_EQ(text.find("<description>"), std::string::npos);
  EXPECT_EQ(text.find("<styleUrl>"), std::string::npos);
  EXPECT_NE(text.find("\t\t<LookAt>\r\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t\t<coordinates>-0.500000,-33.000000,0.000000</coordinates>\r\n"),
            std::string::npos);
}

TEST_F(vrkKMLWriterTest, LineStringCoordinatesStandOnOneLine) {
  vrkKMLWriter_C writer;
  writer.BeginLineString(u"Ride", u"#s_1", nullptr);
  // Coordinates come out as longitude, latitude, altitude with six decimals and a space after each
  // triple, the last one included. They ignore the indentation and share their line with the
  // closing tag.
  writer.AddCoordinate(8, 47, 400);
  writer.AddCoordinate(8.1, 47.1, -12.25);
  writer.EndLineString();
  // A line without coordinates still gets its complete LineString element, with the closing tag
  // directly after the line end.
  writer.BeginLineString(u"Empty", nullptr, nullptr);
  writer.EndLineString();
  EXPECT_EQ(Save(writer),
            Document("\t<Placemark>\r\n"
                     "\t\t<name>Ride</name>\r\n"
                     "\t\t<styleUrl>#s_1</styleUrl>\r\n"
                     "\t\t<LineString>\r\n"
                     "\t\t\t<tessellate>1</tessellate>\r\n"
                     "\t\t\t<coordinates>\r\n"
                     "8.000000,47.000000,400.000000 8.100000,47.100000,-12.250000 </coordinates>\r\n"
                     "\t\t</LineString>\r\n"
                     "\t</Placemark>\r\n"
                     "\t<Placemark>\r\n"
                     "\t\t<name>Empty</name>\r\n"
                     "\t\t<LineString>\r\n"
                     "\t\t\t<tessellate>1</tessellate>\r\n"
                     "\t\t\t<coordinates>\r\n"
                     "</coordinates>\r\n"
                     "\t\t</LineString>\r\n"
                     "\t</Placemark>\r\n"));
}

TEST_F(vrkKMLWriterTest, StylesScaleAndWidth) {
  vrkKMLWriter_C writer;
  writer.BeginStyle(u"Red_7");
  // The scale is written with two decimals, so 0.7 becomes 0.70 and 1 becomes 1.00.
  writer.AddIconStyle(u"icon/flag.png", 0.7);
  // A width of 0 leaves the width element out, and the empty colour in the second style leaves out
  // the colour element, so the two styles show one half of LineStyle each.
  writer.AddLineStyle(u"ff0000ff", 0);
  writer.EndStyle();
  writer.BeginStyle(u"b_2");
  writer.AddIconStyle(u"a&b.png", 1);
  writer.AddLineStyle(u"", 3);
  writer.EndStyle();
  EXPECT_EQ(Save(writer), Document("\t<Style id=\"Red_7\">\r\n"
                                   "\t\t<IconStyle>\r\n"
                                   "\t\t\t<scale>0.70</scale>\r\n"
                                   "\t\t\t<Icon>\r\n"
                                   "\t\t\t\t<href>icon/flag.png</href>\r\n"
                                   "\t\t\t</Icon>\r\n"
                                   "\t\t</IconStyle>\r\n"
                                   "\t\t<LineStyle>\r\n"
                                   "\t\t\t<color>ff0000ff</color>\r\n"
                                   "\t\t</LineStyle>\r\n"
                                   "\t</Style>\r\n"
                                   "\t<Style id=\"b_2\">\r\n"
                                   "\t\t<IconStyle>\r\n"
                                   "\t\t\t<scale>1.00</scale>\r\n"
                                   "\t\t\t<Icon>\r\n"
                                   "\t\t\t\t<href>a&amp;b.png</href>\r\n"
                                   "\t\t\t</Icon>\r\n"
                                   "\t\t</IconStyle>\r\n"
                                   "\t\t<LineStyle>\r\n"
                                   "\t\t\t<width>3</width>\r\n"
                                   "\t\t</LineStyle>\r\n"
                                   "\t</Style>\r\n"));
}

TEST_F(vrkKMLWriterTest, TimedPlacemarkCarriesItsUtcTime) {
  vrkKMLWriter_C writer;
  // 2010-08-15 10:20:30 UTC.
  const uint64_t time = 116444736000000000ULL + 1281867630ULL * 10000000ULL;
  writer.AddTimedPlacemark(u"#taIcon", static_cast<uint32_t>(time >> 32), static_cast<uint32_t>(time), 8, 47,
                           5);
  EXPECT_EQ(Save(writer), Document("\t<Placemark>\r\n"
                                   "\t\t<TimeStamp>\r\n"
                                   "\t\t\t<when>2010-08-15T10:20:30Z</when>\r\n"
                                   "\t\t</TimeStamp>\r\n"
                                   "\t\t<styleUrl>#taIcon</styleUrl>\r\n"
                                   "\t\t<Point>\r\n"
                                   "\t\t\t<coordinates>8.000000,47.000000,5.000000</coordinates>\r\n"
                                   "\t\t</Point>\r\n"
                                   "\t</Placemark>\r\n"));
}

TEST_F(vrkKMLWriterTest, PlacemarkWithoutTimeHasNoTimeStamp) {
  vrkKMLWriter_C writer;
  // Zero in both halves means no time, so the TimeStamp element is dropped while style and point
  // stay.
  writer.AddTimedPlacemark(u"#taIcon", 0, 0, 8, 47, 5);
  EXPECT_EQ(Save(writer), Document("\t<Placemark>\r\n"
                                   "\t\t<styleUrl>#taIcon</styleUrl>\r\n"
                                   "\t\t<Point>\r\n"
                                   "\t\t\t<coordinates>8.000000,47.000000,5.000000</coordinates>\r\n"
                                   "\t\t</Point>\r\n"
                                   "\t</Placemark>\r\n"));
}

TEST_F(vrkKMLWriterTest, HostileTextsCannotBreakTheDocument) {
  vrkKMLWriter_C writer;
  // The quote matters here because the style id is written inside an attribute, where a bare quote
  // would end the value.
  writer.BeginStyle(u"a\"b");
  writer.EndStyle();
  writer.BeginFolder(u"</Folder><x>");
  // Name and style address are escaped with entities. The description is kept as CDATA, so its
  // "]]>" is divided between two sections.
  writer.AddPlacemark(u"A & B", u"#<s>", u"x]]>y", 0, 0, 0, 0, 0, 0);
  writer.EndFolder();
  const std::string text = Save(writer);
  EXPECT_NE(text.find("<Style id=\"a&quot;b\">"), std::string::npos);
  EXPECT_NE(text.find("<name>&lt;/Folder&gt;&lt;x&gt;</name>"), std::string::npos);
  EXPECT_NE(text.find("<name>A &amp; B</name>"), std::string::npos);
  EXPECT_NE(text.find("<styleUrl>#&lt;s&gt;</styleUrl>"), std::string::npos);
  EXPECT_NE(text.find("<description><![CDATA[x]]]]><![CDATA[>y]]></description>"), std::string::npos);
}

TEST_F(vrkKMLWriterTest, SavingTwiceClosesOnceAndAFolderPathFails) {
  vrkKMLWriter_C writer;
  // A folder cannot be opened as a file, so this save fails. The two failed saves come first on
  // purpose: the closing tags must still appear exactly once when the third save succeeds.
  EXPECT_FALSE(writer.SaveAs(utFromUtf8(tempPath().string()).c_str()));
  EXPECT_FALSE(writer.SaveAs(nullptr));
  EXPECT_EQ(Save(writer), Document(""));
}

TEST_F(vrkKMLWriterTest, EmptyTagsWriteNothing) {
  vrkKMLWriter_C writer;
  // A null or empty tag name makes the call do nothing, even when a text is passed along.
  writer.OpenTag(nullptr, u"x");
  writer.TextElement(u"", u"text", false);
  writer.CloseTag(nullptr);
  EXPECT_EQ(Save(writer), Document(""));
}

TEST_F(vrkKMLWriterTest, OutdentStopsAtZero) {
  vrkKMLWriter_C writer;
  // The depth starts at 1, so the second call would take it to -1 if it were not held at 0. The
  // Indent that follows must give 1, which shows that the surplus call is not remembered.
  writer.Outdent();
  writer.Outdent();
  EXPECT_EQ(writer.GetDepth(), 0);
  writer.Indent();
  EXPECT_EQ(writer.GetDepth(), 1);
}

}  // namespace
