/*
 * Exports projects to KML and checks the files as text, against the KML 2.2 schema and through
 * gpsbabel's reading of them. The tests make POIs, lines and styles with the helpers of
 * ExportProjectFixture, run an export into a named file, and then use Read(), ExpectValid() and
 * ReadBack() on that same name. Covered are the export of a whole project, the track document with
 * its optional folders, and the exporter class that takes lists and options. The exact texts fix
 * the layout, while the schema and gpsbabel show that another reader understands it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExportProjectFixture.h"
#include "KmlExportParts.h"
#include "OutsideTools.h"
#include "ProjExportOption.h"
#include "ProjectExportWalk.h"
#include "vrkLineLayout.h"
#include "vrkPOIOps.h"
#include "vrkPageEscape.h"
#include "vrkValueDef.h"
#include "vrkProjExportKML.h"
#include "vrkProjectExporter.h"

namespace {

// Adds the outside checks for KML to the shared fixture. The helpers take the bare file name and
// resolve it in the fixture's directory, so the export must have written that name first.
class vrkProjectKMLExportTest : public ExportProjectFixture {
 protected:
  // Validates the file against the KML 2.2 schema.
  void ExpectValid(const std::string& name) {
    // On a failure the message carries the whole file, because the directory may be gone by the
    // time somebody looks at it.
    const OutsideResult result =
        ValidateWithSchema(testsupport::testData("schema/ogckml22.xsd").string(), PathOf(name));
    EXPECT_EQ(result.exitCode, 0) << name << "\n" << Read(name);
  }
  // gpsbabel's reading of the file: "-w" placemarks, "-t" line strings.
  UnicsvTable ReadBack(const std::string& name, const char* selection) {
    // The selection is part of the output name, so reading p.kml with "-w" and with "-t" gives
    // p.kml-w.csv and p.kml-t.csv, and neither replaces the other.
    const OutsideResult back =
        GpsbabelToUnicsv(selection, "kml", PathOf(name), PathOf(name + selection + ".csv"));
    EXPECT_EQ(back.exitCode, 0) << name;
    return ParseUnicsv(back.output);
  }
  // Counts plain text matches, not elements, so the caller chooses a text that fits nothing else:
  // "<Style " with its blank does not match "<styleUrl>".
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(vrkProjectKMLExportTest, ColourTexts) {
  struct Case {
    uint32_t word;
    const char* text;
  };
  // From the highest byte down the word holds alpha, blue, green and red, which is also the order
  // of a KML colour. An alpha of 0 is taken as opaque, so 0x0000FF00 becomes ff00ff00 and 0
  // becomes opaque black; 0x80 is kept as it is.
  const Case cases[] = {
      {0xFF0000FFu, "ff0000ff"},  // alpha ff, blue 00, green 00, red ff
      {0x0000FF00u, "ff00ff00"},  // no alpha: opaque green
      {0x80123456u, "80123456"},
      {0, "ff000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(utToUtf8(KmlColorText(c.word).c_str()), c.text) << c.word;
}

TEST_F(vrkProjectKMLExportTest, ProjectDocument) {
  vrkPOI_C* tower = Poi(u"Tower", 8.5, 47.25, -5000);
  Style(tower, u"Red", 0xFF0000FFu, 0, u"flag.png");
  Poi(u"Deep", 8.6, 47.3, -4000);
  // Here the position itself is -5000, and such a POI is left out. For the tower only the height
  // is -5000, and it is still written, with height 0.
  Poi(u"Nowhere", -5000, -5000, 0);
  // The time -1 gives a waypoint without a log record. It still belongs to the shape of the line,
  // so both points are expected in the coordinates.
  vrkLine_C* ride = Line(u"Ride", {{8, 47, 400, 1281867630}, {8.1, 47.1, 410, -1}});
  Style(ride, u"Green line", 0x0000FF00u, 3);
  // Attached to no object. With neither colour, width nor icon, it must come out as an empty style
  // element and not vanish.
  Style(nullptr, u"unused", 0, 0);
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportKML(WidePath("p.kml").c_str(), u"photo", u"icon"));
  const std::string text = Read("p.kml");
  // The file starts with the UTF-8 byte order mark.
  EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  // The id is the style name plus a running number, here 1, 2 and 3 in the order of creation, with
  // a blank turned into an underscore. The icon folder given to the export is put before the file
  // name.
  EXPECT_NE(
      text.find("<Style id=\"Red_1\">\r\n\t\t<IconStyle>\r\n\t\t\t<scale>0.70</scale>\r\n\t\t\t<Icon>\r\n"
                "\t\t\t\t<href>icon/flag.png</href>"),
      std::string::npos);
  EXPECT_NE(text.find("<color>ff0000ff</color>"), std::string::npos);
  EXPECT_NE(text.find("<Style id=\"Green_line_2\">\r\n\t\t<LineStyle>\r\n\t\t\t<color>ff00ff00</color>\r\n"
                      "\t\t\t<width>3</width>"),
            std::string::npos);
  EXPECT_NE(text.find("\t<Style id=\"unused_3\">\r\n\t</Style>\r\n"), std::string::npos);
  // The references must use the same ids as the style elements above, or a viewer finds no style
  // for the placemark.
  EXPECT_NE(text.find("<styleUrl>#Red_1</styleUrl>"), std::string::npos);
  EXPECT_NE(text.find("<styleUrl>#Green_line_2</styleUrl>"), std::string::npos);
  // KML puts the longitude first and the height last.
  EXPECT_NE(text.find("<coordinates>8.500000,47.250000,0.000000</coordinates>"), std::string::npos);
  EXPECT_NE(text.find("<coordinates>8.600000,47.300000,0.000000</coordinates>"), std::string::npos)
      << "-4000 m is written as 0";
  EXPECT_EQ(text.find("Nowhere"), std::string::npos);
  EXPECT_NE(text.find("<name>Tracks</name>"), std::string::npos);
  // Each position is followed by a blank, also the last one before the closing tag.
  EXPECT_NE(text.find("\r\n8.000000,47.000000,400.000000 8.100000,47.100000,410.000000 </coordinates>"),
            std::string::npos);
  ExpectValid("p.kml");

  // Two rows and not three, since "Nowhere" was not written.
  const UnicsvTable points = ReadBack("p.kml", "-w");
  ASSERT_EQ(points.rows.size(), 2u);
  EXPECT_EQ(points.Cell(0, "Name"), "Tower");
  EXPECT_EQ(points.Cell(1, "Name"), "Deep");
  EXPECT_NEAR(std::stod(points.Cell(1, "Latitude")), 47.3, 1e-6);
  EXPECT_NEAR(std::stod(points.Cell(1, "Altitude")), 0, 1e-6);
  const UnicsvTable track = ReadBack("p.kml", "-t");
  ASSERT_EQ(track.rows.size(), 2u);
  EXPECT_NEAR(std::stod(track.Cell(1, "Longitude")), 8.1, 1e-6);
  EXPECT_NEAR(std::stod(track.Cell(1, "Altitude")), 410, 1e-6);
}

TEST_F(vrkProjectKMLExportTest, EmptyProjectHasOnlyItsStyles) {
  // The style belongs to no object, so the test shows that styles are written for themselves and
  // that folders appear only when there is something to put in them.
  Style(nullptr, u"s", 0, 2);
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportKML(WidePath("e.kml").c_str(), nullptr, nullptr));
  const std::string text = Read("e.kml");
  EXPECT_EQ(Count(text, "<Placemark>"), 0u);
  EXPECT_EQ(Count(text, "<Folder>"), 0u);
  EXPECT_EQ(Count(text, "<Style "), 1u);
  ExpectValid("e.kml");
}

TEST_F(vrkProjectKMLExportTest, HostileNamesStayTexts) {
  struct Case {
    const char* name;
    const char16_t* text;
  };
  // Each text would break a different layer if copied as it is: the XML elements, the attributes,
  // a CDATA section, a script, the UTF-16 to UTF-8 conversion, or the style id, since an XML id
  // may not start with a digit or contain blanks.
  const Case cases[] = {
      {"closing tags", u"</name></Placemark><x>"},
      {"ampersand and quotes", u"Tom & \"Jerry\" 'n'"},
      {"cdata end", u"a]]>b"},
      {"script", u"</script><script>alert(1)</script>"},
      {"beyond the BMP", u"Bike \xD83D\xDEB2"},
      {"style name with blanks and a digit first", u"1 red style"},
  };
  for (const Case& c : cases) {
    vrkPOI_C* poi = Poi(c.text, 8, 47, 0);
    // The same text is used for the POI and for its style, so it has to work both as element text
    // and as the source of an id.
    Style(poi, c.text, 0xFF0000FFu, 1);
  }
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportKML(WidePath("h.kml").c_str(), nullptr, nullptr));
  ExpectValid("h.kml");
  const UnicsvTable points = ReadBack("h.kml", "-w");
  ASSERT_EQ(points.rows.size(), std::size(cases));
  // After gpsbabel has parsed the file, the names must equal the original texts. This catches text
  // that was escaped twice or shortened, which the schema would accept. The rows are expected in
  // the order in which the POIs were made.
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(points.Cell(i, "Name"), utToUtf8(cases[i].text)) << cases[i].name;
  }
}

TEST_F(vrkProjectKMLExportTest, TrackDocumentWithWayPointsAndPoints) {
  // The values are longitude, latitude, height, time and speed. The second point has time -1 and
  // so no log record: it is drawn in the line but gets no placemark. The third has a height of
  // -5000, which is written as 0.
  vrkLine_C* late =
      Line(u"late", {{8, 47, 400, 1281867630, 36}, {8.1, 47, 0, -1}, {8.2, 47, -5000, 1281867640, 7}});
  // Starts 86400 seconds, one day, before "late" but is added to the list after it, so the order
  // in the file has to come from the times.
  vrkLine_C* early = Line(u"early", {{9, 46, 10, 1281781230, 1}});
  Style(late, u"s", 0xFF0000FFu, 2, u"never.png");
  vrkPOI_C* cafe = Poi(u"Cafe", 8.1, 47, 12);
  ASSERT_NE(
      AttachPOIToLine(project_.get(), u"Cafe", type_, late, cafe, vrkLine::GetFirstWayPoint(late), nullptr),
      nullptr);
  utList_C<vrkLine_C*> lines;
  lines.AddTail(late);
  lines.AddTail(early);
  std::vector<int32_t> progress;
  // A lambda without captures converts to the plain function pointer the export takes; the vector
  // travels through the data pointer.
  auto onProgress = [](int32_t percent, void* data) {
    static_cast<std::vector<int32_t>*>(data)->push_back(percent);
  };
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportKMLWithPoints(WidePath("t.kml").c_str(), lines, true,
                                                                  false, true, onProgress, &progress));
  // With two lines the progress is reported after each: 1 of 2 is 50, 2 of 2 is 100.
  EXPECT_EQ(progress, (std::vector<int32_t>{50, 100}));
  const std::string text = Read("t.kml");
  // This document brings its own icon styles, so the icon of the line's style must not appear.
  EXPECT_EQ(text.find("never.png"), std::string::npos);
  EXPECT_NE(text.find("<Style id=\"wpIcon\">"), std::string::npos);
  EXPECT_NE(text.find("<Style id=\"taIcon\">"), std::string::npos);
  EXPECT_NE(text.find("<scale>1.00</scale>"), std::string::npos);
  // Three logged points, each once in "WayPoints" and once in a "Points" folder.
  EXPECT_EQ(Count(text, "<styleUrl>#wpIcon</styleUrl>"), 3u);
  EXPECT_EQ(Count(text, "<styleUrl>#taIcon</styleUrl>"), 3u);
  EXPECT_NE(text.find("Speed: 36.000000]]>"), std::string::npos);
  EXPECT_NE(text.find("<when>2010-08-15T10:20:30Z</when>"), std::string::npos);
  EXPECT_NE(text.find("<name>Cafe</name>"), std::string::npos);
  // The earlier line comes first in both folders.
  EXPECT_LT(text.find("<name>early</name>"), text.find("<name>late</name>"));
  EXPECT_LT(text.find("9.000000,46.000000,10.000000</coordinates>"),
            text.find("8.000000,47.000000,400.000000"));
  EXPECT_NE(
      text.find(
          "\r\n8.000000,47.000000,400.000000 8.100000,47.000000,0.000000 8.200000,47.000000,0.000000 <"),
      std::string::npos);
  ExpectValid("t.kml");
  const UnicsvTable track = ReadBack("t.kml", "-t");
  // All four waypoints, because the line strings also contain the one without a log record.
  EXPECT_EQ(track.rows.size(), 4u);
}

// Points without time get neither a time text nor a time stamp, so no reader takes them for 1601.
TEST_F(vrkProjectKMLExportTest, PointsWithoutTimeHaveNoTime) {
  // kUntimed gives a logged point whose time is empty, unlike -1, which gives no log record at
  // all. These points therefore do get their placemarks, three in each folder.
  vrkLine_C* line =
      Line(u"untimed", {{8, 47, 400, kUntimed, 3}, {8.1, 47.1, 410, kUntimed}, {8.2, 47.2, 420, kUntimed}});
  utList_C<vrkLine_C*> lines;
  lines.AddTail(line);
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportKMLWithPoints(WidePath("u.kml").c_str(), lines, true,
                                                                  false, true));
  const std::string text = Read("u.kml");
  EXPECT_EQ(Count(text, "<styleUrl>#wpIcon</styleUrl>"), 3u);
  EXPECT_EQ(Count(text, "<styleUrl>#taIcon</styleUrl>"), 3u);
  // 1600 is searched too, because an empty time moved back by a time zone would fall into the last
  // day of that year.
  for (const char* absent : {"1601", "1600", "Time:", "<TimeStamp>", "<when>"}) {
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  }
  // With no time to show, the description consists of the speed alone.
  EXPECT_NE(text.find("<![CDATA[Speed: 3.000000]]>"), std::string::npos);
  ExpectValid("u.kml");
  // Three placemarks in each folder, none with a date.
  const UnicsvTable points = ReadBack("u.kml", "-w");
  ASSERT_EQ(points.rows.size(), 6u);
  for (size_t i = 0; i < points.rows.size(); ++i) {
    EXPECT_EQ(points.Cell(i, "Date"), "") << "point " << i;
    EXPECT_EQ(points.Cell(i, "Time"), "") << "point " << i;
    // The rows are the three points of one folder followed by the same three of the other, so i %
    // 3 is the index in the line: rows 1 and 4 both have latitude 47.1.
    EXPECT_NEAR(std::stod(points.Cell(i, "Latitude")), 47 + 0.1 * (i % 3), 1e-6) << "point " << i;
  }
}

TEST_F(vrkProjectKMLExportTest, TrackDocumentWithoutFolders) {
  vrkLine_C* line = Line(u"l", {{8, 47, 400, 1281867630}});
  utList_C<vrkLine_C*> lines;
  lines.AddTail(line);
  // The false leaves out the placemark folders and their two icon styles. The one folder still
  // expected is that of the tracks.
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportKMLWithPoints(WidePath("t.kml").c_str(), lines, false));
  const std::string text = Read("t.kml");
  for (const char* absent : {"wpIcon", "taIcon", "WayPoints", "Points"}) {
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  }
  EXPECT_EQ(Count(text, "<Folder>"), 1u);
  ExpectValid("t.kml");
}

TEST_F(vrkProjectKMLExportTest, VisibleOnlyAndRanges) {
  vrkLine_C* line = Line(u"l", {{8.0, 47, 0, 1281867630},
                                {8.1, 47, 0, 1281867631},
                                {8.2, 47, 0, 1281867632},
                                {8.3, 47, 0, 1281867633},
                                {8.4, 47, 0, 1281867634}});
  const std::vector<vrkWayPoint_C*> w = WayPointsOf(line);
  ASSERT_EQ(w.size(), 5u);
  utList_C<vrkLine_C*> lines;
  lines.AddTail(line);
  // Hides the whole line and then shows one point again. Level 3 counts as visible just as 0 does;
  // of the levels used here only -1 hides.
  for (vrkWayPoint_C* p : w) SetDisplayLevel(p, -1);
  SetDisplayLevel(w[1], 3);
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportKMLWithPoints(WidePath("v.kml").c_str(), lines, true,
                                                                  true, false));
  EXPECT_NE(Read("v.kml").find("\r\n8.100000,47.000000,0.000000 </coordinates>"), std::string::npos);

  for (vrkWayPoint_C* p : w) SetDisplayLevel(p, 0);
  utList_C<vrkWayPoint_C*> ranges;
  // Two pairs sharing w[2], a reversed pair and a first without its last: the stretch 0..3.
  for (vrkWayPoint_C* p : {w[0], w[2], w[2], w[3], w[4], w[3], w[4]}) ranges.AddTail(p);
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportKMLWithPointsInRanges(
      WidePath("r.kml").c_str(), lines, true, false, false, nullptr, nullptr, ranges));
  const std::string text = Read("r.kml");
  EXPECT_NE(
      text.find("\r\n8.000000,47.000000,0.000000 8.100000,47.000000,0.000000 8.200000,47.000000,0.000000 "
                "8.300000,47.000000,0.000000 </coordinates>"),
      std::string::npos);
  EXPECT_EQ(Count(text, "<styleUrl>#wpIcon</styleUrl>"), 4u);
  ExpectValid("r.kml");
}

TEST_F(vrkProjectKMLExportTest, PhotosOfThePOIsInTheDescription) {
  vrkPOI_C* poi = Poi(u"View", 8, 47, 0);
  vrkFile_C* shown = Store()->CreateTagD(kVrkFileD, u"a.jpg", u"/photos/a.jpg", 5, u"Lake & hills");
  vrkFile_C* hidden = Store()->CreateTagD(kVrkFileD, u"b.jpg", u"/photos/b.jpg", 5, nullptr);
  ASSERT_NE(CreateFileTag(project_.get(), poi, shown), nullptr);
  ASSERT_NE(CreateFileTag(project_.get(), poi, hidden), nullptr);
  // The picture is named after the id of the file object, not after a.jpg, so the expected text
  // can be built only once the object exists.
  const std::string shownImage = "<img src=\"photo/p" + std::to_string(shown->GetID()) + ".jpg\" />";
  const std::string hiddenImage = "<img src=\"photo/p" + std::to_string(hidden->GetID()) + ".jpg\" />";

  // The export of the whole project takes the photos from the POI's file tags, so both are
  // expected here.
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportKML(WidePath("all.kml").c_str(), u"photo", u"icon"));
  std::string text = Read("all.kml");
  EXPECT_NE(text.find(shownImage), std::string::npos);
  EXPECT_NE(text.find(hiddenImage), std::string::npos);
  // The photo's description is escaped as HTML and followed by a line break.
  EXPECT_NE(text.find("Lake &amp; hills<br />"), std::string::npos);
  ExpectValid("all.kml");

  utList_C<vrkPOI_C*> pois;
  pois.AddTail(poi);
  // With a list of photos the export shows just the tagged ones that are in it, so the second
  // photo, though tagged to the same POI, must be missing.
  utList_C<vrkFile_C*> photos;
  photos.AddTail(shown);
  ProjExportOption_S options(0);
  options.outputPath.Assign(WidePath("some.kml").c_str());
  options.photoFolder.Assign(u"photo");
  // The exporter is given pointers to the options and the lists, so they have to live until
  // Export() is done.
  vrkProjExportKML_C exporter(project_.get(), &options, nullptr, &pois, &photos);
  ASSERT_TRUE(exporter.Export());
  text = Read("some.kml");
  EXPECT_NE(text.find(shownImage), std::string::npos);
  EXPECT_EQ(text.find(hiddenImage), std::string::npos);
  ExpectValid("some.kml");
}

// A plan's placemark descriptions are plain text, written as a project's own KML writes them: a
// viewer shows the text, it runs none of it.
TEST_F(vrkProjectKMLExportTest, PlacemarkDescriptionsAreTextToTheViewer) {
  vrkValD_C* description = CreateValueDef(project_.get(), u"Description", type_, 1, nullptr, false);
  ASSERT_NE(description, nullptr);
  vrkPOI_C* poi = Poi(u"Hut", 8, 47, 0);
  // A CDATA section hides the tag from the XML parser only; a viewer reads the content as HTML.
  // The text therefore has to be escaped as HTML inside the section.
  const char16_t* text = u"<img src=x onerror=alert(1)> & 'more'\nline";
  ASSERT_NE(SetObjectValue(project_.get(), text, poi, description), nullptr);
  utList_C<vrkPOI_C*> pois;
  pois.AddTail(poi);
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportKMLWithPlaceMarks(WidePath("plan.kml").c_str(), {}, pois,
                                                                       description, nullptr));
  ExpectValid("plan.kml");
  std::u16string escaped;
  // The expected text is built with the program's own escaping, which ties the two together. The
  // search for a raw "<img" below does not depend on that function.
  vrkPageEscape::AppendHtmlText(escaped, text);
  const std::string written = Read("plan.kml");
  EXPECT_NE(written.find("<description><![CDATA[" + utToUtf8(escaped) + "]]></description>"), std::string::npos)
      << written;
  EXPECT_EQ(written.find("<img"), std::string::npos) << written;
}

TEST_F(vrkProjectKMLExportTest, ExportObjectWritesTheListedObjects) {
  vrkPOI_C* a = Poi(u"A", 8, 47, 1);
  // Part of the project but not of the list given to the exporter, so its name must not be in the
  // file.
  Poi(u"not listed", 9, 47, 1);
  vrkLine_C* line = Line(u"l", {{8, 47, 400, 1281867630}, {8.1, 47, 0, 1281867631}});
  Style(a, u"flagged", 0, 0, u"flag.png");
  utList_C<vrkPOI_C*> pois;
  pois.AddTail(a);
  utList_C<vrkLine_C*> lines;
  lines.AddTail(line);
  ProjExportOption_S options(0);
  options.outputPath.Assign(WidePath("o.kml").c_str());
  options.iconFolder.Assign(u"icon");
  vrkProjExportKML_C exporter(project_.get(), &options, &lines, &pois, nullptr);
  ASSERT_TRUE(exporter.Export());
  const std::string text = Read("o.kml");
  EXPECT_NE(text.find("<href>icon/flag.png</href>"), std::string::npos);
  EXPECT_NE(text.find("<name>A</name>"), std::string::npos);
  EXPECT_EQ(text.find("not listed"), std::string::npos);
  ExpectValid("o.kml");

  // The path is now a directory, which cannot be written as a file. The same exporter sees the
  // change because it reads the options when Export() runs, not when it is constructed.
  options.outputPath.Assign(utFromUtf8(tempPath().string()).c_str());
  EXPECT_FALSE(exporter.Export());
  // Without options there is no output path, and the export must return false instead of using the
  // null pointer.
  vrkProjExportKML_C without(project_.get(), nullptr, &lines, &pois, nullptr);
  EXPECT_FALSE(without.Export());
}

}  // namespace
