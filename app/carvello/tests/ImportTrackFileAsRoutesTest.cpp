/*
 * Imports GPX files into a line store and checks the lines that result. The inputs are sample
 * recordings and small documents written to a temporary folder, passed through one helper that
 * also hands over a progress callback. The tests look at names and point counts, at the result
 * codes of unusable files, and at what stays in the store after a cancel. Two callback structs
 * record what the import reports while it runs.
 */
#include "carvello/ImportTrackFileAsRoutes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ImportXmlTrackFile.h"
#include "LoggerResult.h"
#include "LoggerTrackBuilding.h"
#include "carvello/PlanFields.h"
#include "carvello/tests/PlanFixture.h"

namespace {

class ImportTrackFileAsRoutesTest : public PlanFixture {
 protected:
  // The new lines are given the route type, which is looked up or created on each call. The
  // default progress has no callback, so such an import cannot be cancelled and reports to nobody.
  int32_t Import(const std::filesystem::path& path, utList_C<vrkLine_C*>& lines,
                 LoggerProgress progress = LoggerProgress(nullptr, nullptr, 0, 100)) {
    vrkType_C* type = PlanFields::FindOrCreateType(kVrkLine, u"PlanRouteType");
    EXPECT_NE(type, nullptr);
    return ImportTrackFileAsRoutes(progress, path.u16string().c_str(), *Store(), type, lines);
  }

  // GetNext returns the element at the position and moves the position on, which becomes null
  // after the last element. An empty list gives an empty vector.
  static std::vector<vrkLine_C*> Lines(const utList_C<vrkLine_C*>& list) {
    std::vector<vrkLine_C*> lines;
    for (utListNode_S* position = list.GetHeadPosition(); position;)
      lines.push_back(utList_C<vrkLine_C*>::GetNext(position));
    return lines;
  }

  // The file name is the same for each call, so a second Write replaces the first text. Import a
  // file before writing the next one.
  std::filesystem::path Write(const std::string& text) {
    const std::filesystem::path path = tempPath() / "track.gpx";
    std::ofstream(path) << text;
    return path;
  }

  // A GPX time in UTC of that local clock time.
  static std::string UtcTextOfLocal(int year, int month, int day, int hour, int minute) {
    std::tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // With -1 mktime works out itself whether daylight saving time applies on that date. A fixed 0
    // or 1 could shift the result by an hour in some time zones.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    std::tm utc = {};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
  }
};

std::string Gpx(const std::string& body) {
  return "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"test\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\">" +
         body + "</gpx>";
}

TEST_F(ImportTrackFileAsRoutesTest, RealFilesGiveOneLinePerTrack) {
  struct Case {
    const char* file;
    int32_t result;
    int32_t lines;
  };
  const Case cases[] = {
      {"gpx/gpx_subsecond-sample.gpx", LoggerResult::kOk, 1},
      {"gpx/bike_gpx.gpx", LoggerResult::kOk, 1},
      {"gpx/garmin-edge-800-output.gpx", LoggerResult::kOk, 1},
  };
  for (const Case& c : cases) {
    utList_C<vrkLine_C*> lines;
    EXPECT_EQ(Import(testsupport::testData(c.file), lines), c.result) << c.file;
    ASSERT_EQ(lines.GetCount(), c.lines) << c.file;
    for (vrkLine_C* line : Lines(lines)) {
      EXPECT_TRUE(std::u16string(vrkLine::GetName(line)).starts_with(u"Track")) << c.file;
      EXPECT_GT(Points(line), 1) << c.file;
    }
  }
}

TEST_F(ImportTrackFileAsRoutesTest, LineNamedFromLocalTimeOfFirstPoint) {
  // The file holds UTC while the expected name holds local time, so the time is converted from
  // local first. That makes the test give the same name in whichever time zone it runs.
  const std::string time = UtcTextOfLocal(2011, 5, 3, 8, 5);
  utList_C<vrkLine_C*> lines;
  ASSERT_EQ(Import(Write(Gpx("<trk><trkseg><trkpt lat=\"47.1\" lon=\"11.2\"><ele>812</ele><time>" + time +
                             "</time></trkpt><trkpt lat=\"47.2\" lon=\"11.3\"><time>" + time +
                             "</time></trkpt></trkseg></trk><trk><trkseg><trkpt lat=\"47.3\" lon=\"11.4\">"
                             "<time>" +
                             time + "</time></trkpt></trkseg></trk>")),
                   lines),
            0);
  const std::vector<vrkLine_C*> made = Lines(lines);
  ASSERT_EQ(made.size(), 2u);
  // The name is built from the first point's date and time to the minute, here 3 May 2011, 08:05.
  // The equal times of the two points do not merge them, as the count of 2 shows.
  EXPECT_EQ(std::u16string(vrkLine::GetName(made[0])), u"Track2011/05/03_08:05");
  EXPECT_EQ(Points(made[0]), 2);
  EXPECT_EQ(Points(made[1]), 1);
}

// Points without a time or elevation are still kept, and each track becomes its own line: 3 points
// in the first and 1 in the second.
TEST_F(ImportTrackFileAsRoutesTest, PlannedRoutesWithoutTimesKeepEveryPointPerTrack) {
  utList_C<vrkLine_C*> lines;
  ASSERT_EQ(Import(Write(Gpx("<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/><trkpt lat=\"1.1\" lon=\"2.1\"/>"
                             "<trkpt lat=\"1.2\" lon=\"2.2\"/></trkseg></trk>"
                             "<trk><trkseg><trkpt lat=\"3\" lon=\"4\"/></trkseg></trk>")),
                   lines),
            0);
  const std::vector<vrkLine_C*> made = Lines(lines);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(Points(made[0]), 3);
  EXPECT_EQ(Points(made[1]), 1);
}

TEST_F(ImportTrackFileAsRoutesTest, FailuresLeaveNoLine) {
  struct Case {
    const char* name;
    std::string text;
    int32_t result;
  };
  // The cases go from text that cannot be parsed, over XML with another root, to valid GPX without
  // a usable point. Latitude 91 lies beyond the pole at 90, so that point is dropped and the file
  // counts as having no data.
  const Case cases[] = {
      {"not XML", "not a track", TrackImportResult::kUnreadable},
      {"other root", "<kml/>", TrackImportResult::kNotGpx},
      {"no track", Gpx(""), LoggerResult::kNoData},
      {"only points off the globe", Gpx("<trk><trkseg><trkpt lat=\"91\" lon=\"2\"/></trkseg></trk>"),
       LoggerResult::kNoData},
  };
  for (const Case& c : cases) {
    utList_C<vrkLine_C*> lines;
    EXPECT_EQ(Import(Write(c.text), lines), c.result) << c.name;
    EXPECT_EQ(lines.GetCount(), 0) << c.name;
  }
  utList_C<vrkLine_C*> lines;
  // For a missing file the test asks for some failure, not for a particular code.
  EXPECT_NE(Import(tempPath() / "missing.gpx", lines), 0);
  EXPECT_EQ(lines.GetCount(), 0);
}

// Answers cancel at the report numbered cancelAt (from 1); counts the reports and their percents.
struct CancelAt {
  int32_t cancelAt = 0;
  int32_t reports = 0;
  int lastPercent = -1;
  bool rising = true;

  static bool Answer(int percent, void* data, int, ...) {
    auto* self = static_cast<CancelAt*>(data);
    self->rising = self->rising && percent >= self->lastPercent;
    self->lastPercent = percent;
    // The count is raised before it is compared, so the first report is number 1. The default
    // cancelAt of 0 therefore never matches, and the import runs to its end.
    return ++self->reports != self->cancelAt;
  }
};

// Cancel at any report of an import of several tracks over several blocks leaves no line behind.
TEST_F(ImportTrackFileAsRoutesTest, CancelAtAnyReportLeavesNoLine) {
  std::ostringstream body;
  for (int track = 0; track < 3; ++track) {
    body << "<trk><trkseg>";
    // Each track has 3000 points of about 34 characters, roughly 100 KB of text, so the file is
    // far longer than a small read buffer. Latitudes start at the track's number: the last point
    // of track 2 is at 2.2999.
    for (int i = 0; i < 3000; ++i) body << "<trkpt lat=\"" << track + i * 0.0001 << "\" lon=\"" << i * 0.0001 << "\"/>";
    body << "</trkseg></trk>";
  }
  const std::filesystem::path path = Write(Gpx(body.str()));
  // Counts the lines in the store itself, so a line that was created but is absent from the result
  // list is noticed too.
  const auto lineCount = [this] {
    utList_C<vrkLine_C*> existing;
    return Store()->GetLines(existing, nullptr, true);
  };
  const int32_t linesBefore = lineCount();

  // This run is not cancelled. It gives the number of reports, which bounds the loop below, and
  // shows that the percents rise within the given range from 10 to below 60.
  CancelAt whole;
  utList_C<vrkLine_C*> lines;
  ASSERT_EQ(Import(path, lines, LoggerProgress(&CancelAt::Answer, &whole, 10, 60)), 0);
  EXPECT_EQ(lines.GetCount(), 3);
  EXPECT_TRUE(whole.rising);
  EXPECT_GE(whole.lastPercent, 10);
  EXPECT_LE(whole.lastPercent, 59);
  ASSERT_GE(whole.reports, 3);
  // The three lines have to go before the loop, or the store would hold more than linesBefore and
  // the comparison after each cancel would fail.
  DeleteLineList(lines);

  // The same file is imported again with a cancel at report 1, then 2, and so on up to the last
  // report of the full run. Even a cancel at the very last report has to undo the finished lines.
  for (int32_t cancelAt = 1; cancelAt <= whole.reports; ++cancelAt) {
    CancelAt cancel{cancelAt};
    EXPECT_EQ(Import(path, lines, LoggerProgress(&CancelAt::Answer, &cancel, 10, 60)), LoggerResult::kCancelled)
        << cancelAt;
    EXPECT_EQ(lines.GetCount(), 0) << cancelAt;
    EXPECT_EQ(lineCount(), linesBefore) << cancelAt;
  }
}

// The numbers of the lines the progress names.
struct LineNumbers {
  std::vector<int32_t> numbers;

  static bool Answer(int, void* data, int stage, ...) {
    // The variable argument is read just for this stage, where it is the line's number. Reading it
    // for a stage that passes none would be undefined.
    if (stage != LoggerStage::kCreatingLine) return true;
    va_list args;
    va_start(args, stage);
    static_cast<LineNumbers*>(data)->numbers.push_back(va_arg(args, int32_t));
    va_end(args);
    return true;
  }
};

// The progress counts the file's own lines, however many the workspace held before.
TEST_F(ImportTrackFileAsRoutesTest, TheProgressNamesTheLinesOfTheFileFromTheFirst) {
  const std::filesystem::path path =
      Write(Gpx("<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>"
                "<trk><trkseg><trkpt lat=\"3\" lon=\"4\"/></trkseg></trk>"));
  utList_C<vrkLine_C*> earlier;
  // Two imports of a file with two tracks put four lines in the store. If the progress counted
  // those as well, the next import would begin at 5 instead of 1.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(Import(path, earlier), 0);
  ASSERT_EQ(earlier.GetCount(), 4);
  LineNumbers report;
  utList_C<vrkLine_C*> lines;
  ASSERT_EQ(Import(path, lines, LoggerProgress(&LineNumbers::Answer, &report, 0, 100)), 0);
  ASSERT_FALSE(report.numbers.empty());
  EXPECT_EQ(report.numbers.front(), 1);
  EXPECT_EQ(*std::max_element(report.numbers.begin(), report.numbers.end()), 2);
}

}  // namespace
