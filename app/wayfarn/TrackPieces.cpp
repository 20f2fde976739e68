/*
 * Remembers where the pieces of a merged track begin, as log times in a text value kept with the
 * line. StartsOfMerge gathers the times while the lines are still separate, Store writes them and
 * Read brings them back. PieceStartFlags turns them into marks on the way points, which Length
 * uses to leave out the gaps between pieces. Because times are kept and not point indexes, the
 * list stays usable when points are removed or the line is split.
 */
#include "wayfarn/TrackPieces.h"

#include <algorithm>
#include <string>

#include "FindOrCreateValueDef.h"
#include "duGeometry.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkObj.h"
#include "vrkProject.h"
#include "vrkValueDef.h"
#include "vrkWayPointOps.h"

namespace TrackPieces {
namespace {

constexpr char16_t kKey[] = u"PieceStarts";
constexpr uint8_t kTextKind = 12;

// The line must not be null. Null comes back when its type has no such value definition yet, which
// Read takes as no pieces.
vrkValD_C* FindDef(const vrkLine_C* line) {
  const vrkType_C* type = vrkLine::GetType(line);
  if (type == nullptr) return nullptr;
  for (vrkValD_C* def : ValueDefChain(type))
    if (def->GetName() && std::u16string_view(def->GetName()) == kKey) return def;
  return nullptr;
}

std::vector<vrkWayPoint_C*> Points(const vrkLine_C* line) {
  std::vector<vrkWayPoint_C*> points;
  vrkLine::VisitWayPoints(line, [&](vrkWayPoint_C* w) { points.push_back(w); });
  return points;
}

}  // namespace

std::vector<uint64_t> StartsOfMerge(const utList_C<vrkLine_C*>& lines) {
  std::vector<uint64_t> starts, firsts;
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    const vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
    // Starts from an earlier merge are carried over, so merging a merged track again keeps its
    // pieces.
    for (uint64_t time : Read(line)) starts.push_back(time);
    uint64_t first = 0;
    if (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line); w && vrkWayPoint::GetLogTime(w, first)) firsts.push_back(first);
  }
  std::sort(firsts.begin(), firsts.end());
  // The earliest line opens the merged track, so its time marks no inner start: first times 100,
  // 300 and 200 add only 200 and 300.
  if (!firsts.empty()) starts.insert(starts.end(), firsts.begin() + 1, firsts.end());
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

bool Store(vrkProject_C& project, vrkLine_C* line, const std::vector<uint64_t>& starts) {
  if (line == nullptr) return false;
  vrkValD_C* def = FindDef(line);
  vrkVal_C* value = def ? def->GetLineValue(line) : nullptr;
  // An empty list is stored as no value at all, and this counts as success even if there was none.
  if (starts.empty()) {
    if (value) value->Delete();
    return true;
  }
  std::string text;
  for (uint64_t time : starts) text += (text.empty() ? "" : ",") + std::to_string(time);
  const std::u16string wide = utFromUtf8(text);
  if (value) return value->SetText(wide.c_str());
  // The definition is created only when there is something to store in it.
  if (!def) def = FindOrCreateValueDef(&project, vrkLine::GetType(line), kKey, kTextKind, true);
  return def != nullptr && SetObjectValue(&project, wide.c_str(), line, def) != nullptr;
}

std::vector<uint64_t> Read(const vrkLine_C* line) {
  std::vector<uint64_t> starts;
  const vrkValD_C* def = line ? FindDef(line) : nullptr;
  const vrkVal_C* value = def ? def->GetLineValue(line) : nullptr;
  if (!value || !value->GetText()) return starts;
  const std::string text = utToUtf8(value->GetText());
  // An empty or unreadable entry is skipped and the rest still count: "100,,200" gives 100 and
  // 200.
  for (size_t from = 0; from < text.size();) {
    size_t comma = text.find(',', from);
    if (comma == std::string::npos) comma = text.size();
    try {
      starts.push_back(std::stoull(text.substr(from, comma - from)));
    } catch (const std::exception&) {
      // A damaged entry marks no piece.
    }
    from = comma + 1;
  }
  // PieceStartFlags walks the times and the points side by side and needs them in ascending order.
  std::sort(starts.begin(), starts.end());
  return starts;
}

std::vector<bool> PieceStartFlags(const vrkLine_C* line) {
  const std::vector<vrkWayPoint_C*> points = Points(line);
  std::vector<bool> flags(points.size(), false);
  const std::vector<uint64_t> starts = Read(line);
  auto next = starts.begin();
  uint64_t before = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    // A point without a log time keeps the previous point's time, and the test below cannot then
    // mark it.
    uint64_t time = before;
    vrkWayPoint::GetLogTime(points[i], time);
    while (next != starts.end() && *next <= before) ++next;
    // Marks the first point at or after a start: with start 200 and points at 100, 150 and 210,
    // the third is marked. A second start at 205 falls in the same step and is skipped on the next
    // round. The first point is never marked, as no gap lies before it.
    if (i > 0 && next != starts.end() && before < *next && *next <= time) {
      flags[i] = true;
      ++next;
    }
    before = time;
  }
  return flags;
}

bool SplitKeepingPieces(vrkProject_C& project, vrkWayPoint_C* w, vrkLine_C*& second) {
  const vrkLine_C* first = vrkWayPoint::GetLine(w);
  // Read before the split, while the line is still whole.
  const std::vector<uint64_t> starts = Read(first);
  if (!SplitLine(w, second) || second == nullptr) return false;
  // The second half gets the full list and not just its share, since times outside a line's own
  // range mark nothing in PieceStartFlags. The split counts as done even if storing fails.
  Store(project, second, starts);
  return true;
}

double Length(const vrkLine_C* line) {
  double length = vrkLine::GetTotalDistance(line);
  const std::vector<bool> flags = PieceStartFlags(line);
  if (std::find(flags.begin(), flags.end(), true) == flags.end()) return length;
  const std::vector<vrkWayPoint_C*> points = Points(line);
  for (size_t i = 1; i < points.size(); ++i) {
    if (!flags[i]) continue;
    const vrkWayPoint_C* a = points[i - 1];
    const vrkWayPoint_C* b = points[i];
    // Takes off the stretch from the last point of one piece to the first of the next: a total of
    // 12 km with a gap of 5 km gives 7.
    length -= CoordinateDistanceKm(duCoordinate_C(a->lon, a->lat, a->alt), duCoordinate_C(b->lon, b->lat, b->alt));
  }
  // The gaps are measured apart from the total, so rounding could otherwise leave a result
  // slightly below 0.
  return std::max(0.0, length);
}

}  // namespace TrackPieces
