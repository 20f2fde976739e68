// The project's track exports to NMEA, track point text, PCX5 and CSV.

#include <functional>
#include <map>
#include <vector>

#include "ProjectExportWalk.h"
#include "utWString.h"
#include "vrkCSVWriter.h"
#include "vrkLineOps.h"
#include "vrkNMEAWriter.h"
#include "vrkProject.h"
#include "vrkProjectExporter.h"
#include "vrkTextFile.h"
#include "vrkWayPointOps.h"

namespace {

// Swapping the two points gives a different course, so callers must pass them in the direction of
// travel.
double CourseBetween(const vrkWayPoint_C* from, const vrkWayPoint_C* to) {
  return InitialBearingDeg(from->lon, from->lat, to->lon, to->lat);
}

// Calls row(waypoint, time high, time low, speed) for each waypoint with a GPS log record, line
// by line in start-time order; line(line) runs before each line's waypoints.
template <typename OnLine, typename OnRow>
void ForEachLoggedPoint(const utList_C<vrkLine_C*>& lines, OnLine line, OnRow row) {
  // Works on a sorted copy, so the caller's list keeps its order.
  for (vrkLine_C* l : LinesByStartTime(lines)) {
    line(l);
    for (const vrkWayPoint_C* w : WayPointsOf(l)) {
      uint32_t high = 0, low = 0;
      double speed = 0;
      if (vrkWayPoint::GetLogTimeSpeed(w, high, low, speed)) row(w, high, low, speed);
    }
  }
}

// offsets: one per line in the list's order as given, or one for every line. The list is left
// sorted by start time.
// walked: told of each waypoint walked.
bool ExportCSVVariant(const char16_t* path, utList_C<vrkLine_C*>& lines, const std::vector<int32_t>& offsets,
                      vrkCSVWriter_C::Variant_E variant, const std::function<void()>& walked) {
  // An empty offset list is refused here because the first offset is read without a check further
  // down.
  if (lines.IsEmpty() || offsets.empty()) return false;
  // Offsets are tied to their lines before sorting, as the index no longer matches afterwards.
  // With lines A and B, offsets 60 and 120 and B starting earlier, B is written first and still
  // uses 120. If there are fewer offsets than lines, the lines left over use the first one.
  std::map<const vrkLine_C*, int32_t> offsetOf;
  size_t index = 0;
  for (utListNode_S* pos = lines.GetHeadPosition(); pos; ++index)
    offsetOf[utList_C<vrkLine_C*>::GetNext(pos)] = offsets[index < offsets.size() ? index : 0];
  const std::vector<vrkLine_C*> sorted = LinesByStartTime(lines);
  // The sorted copy has to exist before the list is emptied, since the list is refilled from it.
  lines.RemoveAll();
  for (vrkLine_C* line : sorted) lines.AddTail(line);
  vrkCSVWriter_C writer(offsets.front(), variant);
  writer.BeginFile();
  int32_t number = 0;
  for (vrkLine_C* line : sorted) {
    // Tracks are numbered from 1 in start-time order. A line without any logged point still uses
    // up its number.
    ++number;
    writer.SetLocalOffset(offsets.size() == 1 ? offsets.front() : offsetOf[line]);
    const std::vector<vrkWayPoint_C*> points = WayPointsOf(line);
    // Starts at 0 for each line, so a line with a single point gets course 0 and nothing carries
    // over from the line before.
    double course = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      walked();
      const vrkWayPoint_C* w = points[i];
      uint32_t high = 0, low = 0;
      double speed = 0;
      if (!vrkWayPoint::GetLogTimeSpeed(w, high, low, speed)) continue;
      // The last point keeps the course of the one before it.
      if (i + 1 < points.size()) course = CourseBetween(w, points[i + 1]);
      double gx = 0, gy = 0, gz = 0;
      vrkWayPoint::GetGSensor(w, gx, gy, gz);
      // The last argument is true when a VP is attached to the waypoint.
      writer.AddRow(number, w->lat, w->lon, ExportAltitude(w->alt), high, low, speed, course,
                    vrkWayPoint::GetPointValue(w), gx, gy, gz, vrkWayPoint::GetVP(w) != nullptr);
    }
  }
  return writer.SaveAs(path);
}

}  // namespace

bool vrkProjectExporter_C::ExportNMEA(const char16_t* path, const utList_C<vrkLine_C*>& lines) {
  if (!m_project.IsOpen() || lines.IsEmpty()) return false;
  vrkNMEAWriter_C writer;
  // Here the course leads from the previous point to this one, the other way round from the CSV
  // export, so the first point of each line gets 0.
  for (vrkLine_C* line : LinesByStartTime(lines)) {
    const vrkWayPoint_C* previous = nullptr;
    for (const vrkWayPoint_C* w : WayPointsOf(line)) {
      Walked();
      uint32_t high = 0, low = 0;
      double speed = 0;
      if (vrkWayPoint::GetLogTimeSpeed(w, high, low, speed)) {
        const double course = previous ? CourseBetween(previous, w) : 0.0;
        writer.WriteSentence(w->lat, w->lon, ExportAltitude(w->alt), speed, course, high, low);
      }
      // Set for points without a log record too, so the next course is measured from the direct
      // neighbour and not from the last point written.
      previous = w;
    }
  }
  return writer.SaveAs(path);
}

bool vrkProjectExporter_C::ExportTrackPointText(const char16_t* path, const utList_C<vrkLine_C*>& lines) {
  if (!m_project.IsOpen() || lines.IsEmpty()) return false;
  vrkTextFile_C file(vrkTextFile_C::kTrackPointText);
  // This call is needed because the constructor writes a header only for PCX5, and it must precede
  // the rows, as text is only ever appended.
  file.WriteTrackPointStart(0);
  ForEachLoggedPoint(
      lines, [](const vrkLine_C*) {},
      [&](const vrkWayPoint_C* w, uint32_t high, uint32_t low, double) {
        // A refused row is simply left out and the export goes on.
        file.WriteTrackPointRow(w->lat, w->lon, ExportAltitude(w->alt), high, low);
      });
  return file.SaveTrackPointFile(path);
}

bool vrkProjectExporter_C::ExportPCX5(const char16_t* path, const utList_C<vrkLine_C*>& lines) {
  if (!m_project.IsOpen() || lines.IsEmpty()) return false;
  vrkTextFile_C file(vrkTextFile_C::kPCX5);
  ForEachLoggedPoint(
      lines, [&](const vrkLine_C* line) { file.WritePCX5Track(vrkLine::GetName(line)); },
      [&](const vrkWayPoint_C* w, uint32_t high, uint32_t low, double) {
        file.WritePCX5Row(w->lat, w->lon, ExportAltitude(w->alt), high, low);
      });
  return file.SavePCX5File(path);
}

bool vrkProjectExporter_C::ExportCSV(const char16_t* path, utList_C<vrkLine_C*>& lines,
                                     int32_t localOffsetMinutes) {
  // A single offset applies to all lines. The caller's list comes back sorted by start time here
  // too.
  return ExportCSV(path, lines, std::vector<int32_t>{localOffsetMinutes});
}

bool vrkProjectExporter_C::ExportCSV(const char16_t* path, utList_C<vrkLine_C*>& lines,
                                     const std::vector<int32_t>& localOffsets) {
  // The open test comes first, so a closed project leaves the caller's list in its old order.
  return m_project.IsOpen() && ExportCSVVariant(path, lines, localOffsets, vrkCSVWriter_C::kPlain, [this] { Walked(); });
}

bool vrkProjectExporter_C::ExportCSVWithMarks(const char16_t* path, utList_C<vrkLine_C*>& lines,
                                              int32_t localOffsetMinutes) {
  return m_project.IsOpen() &&
         ExportCSVVariant(path, lines, {localOffsetMinutes}, vrkCSVWriter_C::kWithMarks, [this] { Walked(); });
}
