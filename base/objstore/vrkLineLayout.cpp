#include "vrkLineLayout.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "vrkLeafLevels.h"
#include "vrkObjDB.h"
#include "vrkObjStore.h"
#include "vrkObjTable.h"

namespace {

constexpr uint8_t kStoredNoLevel = 0xFF;

bool IsUnsetGeo(double v) { return v == kUnsetCoordinate; }

double Dist(const vrkWayPoint_C* a, const vrkWayPoint_C* b) {
  if (!a || !b) return 0.0;
  return CoordinateDistanceKm(duCoordinate_C(a->lon, a->lat, a->alt), duCoordinate_C(b->lon, b->lat, b->alt));
}

vrkLayoutHost_C* g_hosts[256] = {};

}  // namespace

int32_t GetDisplayLevel(const vrkWayPoint_C* w) {
  return w->displayLevel == kStoredNoLevel ? kNoDisplayLevel : w->displayLevel;
}

void SetDisplayLevel(vrkWayPoint_C* w, int32_t level) {
  vrkLeafLevels_C::NoteChange();
  w->displayLevel = level < 0 ? kStoredNoLevel : static_cast<uint8_t>(level);
}

vrkWayPoint_C* NextWayPoint(const vrkWayPoint_C* w) {
  if (!w || w->nextId == 0) return nullptr;
  vrkObjStore_C* store = w->GetStore();
  return store ? static_cast<vrkWayPoint_C*>(store->Find(kVrkWP, w->nextId)) : nullptr;
}

int32_t ChainLimit(const vrkObjStore_C* store, uint8_t typeCode) {
  const vrkObjTable_C* table = store && store->IsOpen() ? store->GetDB()->GetTable(typeCode) : nullptr;
  return table ? table->GetHighest() + 1 : 0;
}

// ---- vrkLineSegment_C

void vrkLineSegment_C::Init(bool container, bool leaf) {
  vrkLeafLevels_C::NoteChange();
  m_parent = m_prev = m_next = m_firstChild = m_lastChild = nullptr;
  m_boxValid = 1;
  m_lengthValid = 1;
  m_container = container ? 1 : 0;
  m_leaf = leaf ? 1 : 0;
  UnsetBoxes();
  m_length = 0.0;
  m_count = 0;
  m_childCount = 0;
  m_first = m_last = nullptr;
}

void vrkLineSegment_C::UnsetBoxes() {
  for (int i = 0; i < 4; ++i) {
    m_pixel[i] = -1;
    m_geo[i] = kUnsetCoordinate;
  }
}

void vrkLineSegment_C::MarkBoxStaleUp() {
  for (vrkLineSegment_C* s = this; s; s = s->m_parent) s->m_boxValid = 0;
}

double vrkLineSegment_C::GetLength() {
  if (!m_lengthValid) {
    m_length = 0.0;
    const vrkWayPoint_C* w = m_first;
    for (int32_t i = 1; w && w != m_last && i < m_count; ++i) {
      const vrkWayPoint_C* n = NextWayPoint(w);
      m_length += Dist(w, n);
      w = n;
    }
    m_lengthValid = 1;
  }
  return m_length;
}

bool vrkLineSegment_C::HasGeoBox() const {
  return !IsUnsetGeo(m_geo[0]) && !IsUnsetGeo(m_geo[1]) && !IsUnsetGeo(m_geo[2]) && !IsUnsetGeo(m_geo[3]);
}

bool vrkLineSegment_C::GetGeoRect(duGeoRect_C& out) const {
  if (!HasGeoBox()) {
    out = duGeoRect_C();
    return false;
  }
  out.SetMinMax(m_geo[0], m_geo[1], m_geo[2], m_geo[3]);
  return true;
}

bool vrkLineSegment_C::GetPixelRect(duRect_C& out) const {
  const bool set = m_pixel[0] != -1 && m_pixel[1] != -1 && m_pixel[2] != -1 && m_pixel[3] != -1;
  out = set ? duRect_C(m_pixel[0], m_pixel[1], m_pixel[2], m_pixel[3]) : duRect_C();
  return set;
}

int32_t vrkLineSegment_C::GetPointsAtLevel(utListBase_C& list, int32_t level) const {
  const bool all = level < 0 || level >= kZoomLevels;
  int32_t added = 0;
  const vrkWayPoint_C* w = m_first;
  for (int32_t i = 0; w && i < m_count; ++i) {
    const int32_t l = GetDisplayLevel(w);
    if ((all || (l != kNoDisplayLevel && l <= level)) && list.AddTail(w)) ++added;
    if (w == m_last) break;
    w = NextWayPoint(w);
  }
  return added;
}

vrkWayPoint_C* vrkLineSegment_C::GetPrevInSegment(const vrkWayPoint_C* w) const {
  if (!w || w == m_first) return nullptr;
  vrkWayPoint_C* p = m_first;
  for (int32_t i = 0; p && p != m_last && i < m_count; ++i) {
    vrkWayPoint_C* n = NextWayPoint(p);
    if (n == w) return p;
    p = n;
  }
  return nullptr;
}

bool vrkLineSegment_C::GrowPixel(int32_t x, int32_t y) {
  if (m_pixel[0] == -1 || m_pixel[1] == -1 || m_pixel[2] == -1 || m_pixel[3] == -1) {
    m_pixel[0] = m_pixel[2] = x;
    m_pixel[1] = m_pixel[3] = y;
    return true;
  }
  bool changed = false;
  if (x < m_pixel[0]) m_pixel[0] = x, changed = true;
  if (x > m_pixel[2]) m_pixel[2] = x, changed = true;
  if (y < m_pixel[1]) m_pixel[1] = y, changed = true;
  if (y > m_pixel[3]) m_pixel[3] = y, changed = true;
  return changed;
}

bool vrkLineSegment_C::GrowGeo(double lon, double lat) {
  if (!HasGeoBox()) {
    m_geo[0] = m_geo[2] = lon;
    m_geo[1] = m_geo[3] = lat;
    return true;
  }
  bool changed = false;
  if (lon < m_geo[0]) m_geo[0] = lon, changed = true;
  if (lon > m_geo[2]) m_geo[2] = lon, changed = true;
  if (lat < m_geo[1]) m_geo[1] = lat, changed = true;
  if (lat > m_geo[3]) m_geo[3] = lat, changed = true;
  return changed;
}

bool vrkLineSegment_C::GrowBoxes(const vrkWayPoint_C* w) {
  const bool p = GrowPixel(w->x, w->y);
  const bool g = GrowGeo(w->lon, w->lat);
  return p || g;
}

bool vrkLineSegment_C::GrowBoxes(const vrkLineSegment_C& other) {
  bool changed = false;
  duRect_C pixel;
  if (other.GetPixelRect(pixel)) {
    changed |= GrowPixel(pixel.GetLeft(), pixel.GetTop());
    changed |= GrowPixel(pixel.GetRight(), pixel.GetBottom());
  }
  if (other.HasGeoBox()) {
    changed |= GrowGeo(other.m_geo[0], other.m_geo[1]);
    changed |= GrowGeo(other.m_geo[2], other.m_geo[3]);
  }
  return changed;
}

bool vrkLineSegment_C::OnBoxEdge(double lon, double lat, int32_t x, int32_t y) const {
  duRect_C pixel;
  if (!GetPixelRect(pixel) || !HasGeoBox()) return true;
  return x == m_pixel[0] || x == m_pixel[2] || y == m_pixel[1] || y == m_pixel[3] || lon == m_geo[0] ||
         lon == m_geo[2] || lat == m_geo[1] || lat == m_geo[3];
}

bool vrkLineSegment_C::OnBoxEdge(const vrkWayPoint_C* w) const {
  return OnBoxEdge(w->lon, w->lat, w->x, w->y);
}

void vrkLineSegment_C::AddPoint(vrkWayPoint_C* w, vrkWayPoint_C* after) {
  vrkLeafLevels_C::NoteChange();
  const bool changed = GrowBoxes(w);
  w->segment = this;
  if (m_count == 0) {
    m_first = m_last = w;
  } else if (after) {
    m_length += Dist(after, w);
    if (after == m_last) {
      m_last = w;
    } else {
      const vrkWayPoint_C* n = NextWayPoint(w);
      m_length += Dist(w, n) - Dist(after, n);
    }
  } else {
    m_length += Dist(w, m_first);
    m_first = w;
  }
  ++m_count;
  if (changed && m_parent) m_parent->MarkBoxStaleUp();
}

void vrkLineSegment_C::RemovePoint(vrkWayPoint_C* w) {
  vrkLeafLevels_C::NoteChange();
  const bool edge = OnBoxEdge(w);
  if (m_count <= 1) {
    m_first = m_last = nullptr;
  } else if (w == m_first) {
    m_first = NextWayPoint(w);
  } else if (w == m_last) {
    m_last = GetPrevInSegment(w);
  }
  if (m_count > 0) --m_count;
  if (w->segment == this) w->segment = nullptr;
  m_lengthValid = 0;
  if (edge) MarkBoxStaleUp();
}

void vrkLineSegment_C::SetLastPoint(vrkWayPoint_C* w, int32_t count) {
  vrkLeafLevels_C::NoteChange();
  m_last = w;
  m_count = count;
  m_lengthValid = 0;
  MarkBoxStaleUp();
}

void vrkLineSegment_C::InsertChild(vrkLineSegment_C* child, vrkLineSegment_C* after) {
  if (!m_container || !child) return;
  child->m_parent = this;
  child->m_prev = after;
  child->m_next = after ? after->m_next : m_firstChild;
  if (child->m_next) {
    child->m_next->m_prev = child;
  } else {
    m_lastChild = child;
  }
  if (after) {
    after->m_next = child;
  } else {
    m_firstChild = child;
  }
  ++m_childCount;
  MarkBoxStaleUp();
}

void vrkLineSegment_C::RemoveChild(vrkLineSegment_C* child) {
  if (!m_container || !child || child->m_parent != this) return;
  if (m_childCount > 1) {
    if (child->m_prev) child->m_prev->m_next = child->m_next;
    if (child->m_next) child->m_next->m_prev = child->m_prev;
    if (m_firstChild == child) m_firstChild = child->m_next;
    if (m_lastChild == child) m_lastChild = child->m_prev;
    // Stale only where the removed box touched the container's sides.
    const vrkLineSegment_C* box = child;
    for (vrkLineSegment_C* c = this; c && c->m_boxValid; c = c->m_parent) {
      const bool touched = c->OnBoxEdge(box->m_geo[0], box->m_geo[1], box->m_pixel[0], box->m_pixel[1]) ||
                           c->OnBoxEdge(box->m_geo[2], box->m_geo[3], box->m_pixel[2], box->m_pixel[3]);
      if (!touched) break;
      c->m_boxValid = 0;
      box = c;
    }
  } else {
    m_firstChild = m_lastChild = nullptr;
    UnsetBoxes();
    if (m_parent) m_parent->MarkBoxStaleUp();
  }
  child->m_parent = child->m_prev = child->m_next = nullptr;
  if (m_childCount > 0) --m_childCount;
}

void vrkLineSegment_C::DetachChildren() {
  vrkLeafLevels_C::NoteChange();
  m_firstChild = m_lastChild = nullptr;
  m_childCount = 0;
  UnsetBoxes();
  MarkBoxStaleUp();
}

void vrkLineSegment_C::RecomputeLeafBoxes() {
  UnsetBoxes();
  const vrkWayPoint_C* w = m_first;
  for (int32_t i = 0; w && i < m_count; ++i) {
    GrowBoxes(w);
    if (w == m_last) break;
    w = NextWayPoint(w);
  }
  m_boxValid = 1;
}

void vrkLineSegment_C::RecomputeContainerBoxes() {
  UnsetBoxes();
  // A leaf along one latitude or longitude counts too, so that such a line keeps its box and is found.
  for (const vrkLineSegment_C* c = m_firstChild; c; c = c->m_next) GrowBoxes(*c);
  m_boxValid = 1;
}

// ---- vrkLayoutHost_C

vrkLayoutHost_C::vrkLayoutHost_C()
    : m_pool(std::make_unique<utBlockPool_C>(sizeof(vrkLineSegment_C), 64)),
      m_container(NewSegment(true, false)) {}

vrkLayoutHost_C::~vrkLayoutHost_C() { Unbind(); }

bool vrkLayoutHost_C::Bind(vrkObjStore_C* store) {
  if (!store || !store->IsOpen() || !m_container) return false;
  const uint8_t no = store->GetNumber();
  if (g_hosts[no] && g_hosts[no] != this) return false;
  Unbind();
  g_hosts[no] = this;
  m_storeNo = no;
  return true;
}

void vrkLayoutHost_C::Unbind() {
  // The records must not keep references into the pool that goes with this host.
  if (vrkObjStore_C* store = GetStore()) {
    for (vrkObj_C* r = store->GetFirst(kVrkLine); r; r = store->GetNext(r))
      static_cast<vrkLine_C*>(r)->layoutRoot = nullptr;
    for (vrkObj_C* r = store->GetFirst(kVrkWP); r; r = store->GetNext(r))
      static_cast<vrkWayPoint_C*>(r)->segment = nullptr;
  }
  m_leafLevels.Clear();
  if (m_storeNo != 0 && g_hosts[m_storeNo] == this) g_hosts[m_storeNo] = nullptr;
  m_storeNo = 0;
}

vrkObjStore_C* vrkLayoutHost_C::GetStore() const {
  vrkObjStore_C* store = GetStoreByNumber(m_storeNo);
  return store && store->IsOpen() ? store : nullptr;
}

vrkMap_C* vrkLayoutHost_C::GetGlobalMap() const {
  vrkObjStore_C* store = GetStore();
  if (!store) return nullptr;
  utList_C<vrkMap_C*> maps;
  store->QueryMaps(maps, kVrkMap, 2, 0, nullptr, 0);
  return maps.GetHeadOrNull();
}

vrkLineSegment_C* vrkLayoutHost_C::NewSegment(bool container, bool leaf) {
  void* block = m_pool->Alloc();
  if (!block) return nullptr;
  auto* segment = new (block) vrkLineSegment_C;
  segment->Init(container, leaf);
  return segment;
}

void vrkLayoutHost_C::FreeSegment(vrkLineSegment_C* segment) {
  if (!segment || segment == m_container) return;
  m_leafLevels.Forget(segment);
  m_pool->Free(segment);
}

vrkLayoutHost_C* GetLayoutHost(const vrkObj_C* record) {
  if (!record || !record->GetStore()) return nullptr;
  vrkLayoutHost_C* host = g_hosts[record->storeNo];
  return host && host->GetStore() ? host : nullptr;
}

// ---- pure geometry of the display levels

double PointDistanceSq(const duCoordinate_C& a, const duCoordinate_C& b) {
  const double dLat = b.GetLat() - a.GetLat(), dLon = b.GetLon() - a.GetLon();
  return dLat * dLat + dLon * dLon;
}

namespace {

// The squared distance from (x, y) to the segment from (ax, ay) to (bx, by), of direction
// (dx, dy) and squared length q above 0. All three distances are computed and one is chosen, so
// that a loop over many points runs without branches.
double SegmentDistanceSq(double x, double y, double ax, double ay, double bx, double by, double dx, double dy,
                         double q) {
  const double t = ((x - ax) * dx + (y - ay) * dy) / q;
  const double toA = (y - ay) * (y - ay) + (x - ax) * (x - ax);
  const double toB = (y - by) * (y - by) + (x - bx) * (x - bx);
  const double ex = x - ax - t * dx, ey = y - ay - t * dy;
  const double across = ex * ex + ey * ey;
  return t <= 0.0 ? toA : (t >= 1.0 ? toB : across);
}

bool IsDegenerateSegment(const duCoordinate_C& a, const duCoordinate_C& b, double q) {
  return (a.GetLat() == b.GetLat() && a.GetLon() == b.GetLon()) || q <= 0.0;
}

// Points of a search block; the boxes of the points cover aligned runs of this many.
constexpr size_t kBlock = 256;

// The bounding box of each aligned run of kBlock points (the last one shorter). Points that are
// not numbers are left out of it, as they are out of the search.
struct PointBoxes {
  std::vector<double> minX, maxX, minY, maxY;

  PointBoxes(const std::vector<double>& lon, const std::vector<double>& lat) {
    const size_t count = (lon.size() + kBlock - 1) / kBlock;
    minX.assign(count, HUGE_VAL);
    minY.assign(count, HUGE_VAL);
    maxX.assign(count, -HUGE_VAL);
    maxY.assign(count, -HUGE_VAL);
    for (size_t i = 0; i < lon.size(); ++i) {
      const size_t box = i / kBlock;
      minX[box] = std::min(minX[box], lon[i]);
      maxX[box] = std::max(maxX[box], lon[i]);
      minY[box] = std::min(minY[box], lat[i]);
      maxY[box] = std::max(maxY[box], lat[i]);
    }
  }
};

// The squared distances of the points [start, start + count) from the segment, as FarthestPoint
// compares them.
void BlockSquares(const std::vector<double>& lon, const std::vector<double>& lat, size_t start, size_t count,
                  size_t a, size_t b, bool degenerate, double q, double* squares) {
  const double ax = lon[a], ay = lat[a], bx = lon[b], by = lat[b], dx = bx - ax, dy = by - ay;
  const double* x = lon.data() + start;
  const double* y = lat.data() + start;
  for (size_t k = 0; k < count; ++k) {
    squares[k] = degenerate ? (y[k] - ay) * (y[k] - ay) + (x[k] - ax) * (x[k] - ax)
                            : SegmentDistanceSq(x[k], y[k], ax, ay, bx, by, dx, dy, q);
  }
}

// Above every squared distance FarthestPoint computes for a point of the box, rounding included:
// the distance from a segment (or a point) is convex, so over a box it is largest at a corner.
double BoxSquareBound(const PointBoxes& boxes, size_t box, size_t a, size_t b, bool degenerate, double q,
                      const std::vector<double>& lon, const std::vector<double>& lat) {
  const double xs[2] = {boxes.minX[box], boxes.maxX[box]};
  const double ys[2] = {boxes.minY[box], boxes.maxY[box]};
  const double ax = lon[a], ay = lat[a], bx = lon[b], by = lat[b], dx = bx - ax, dy = by - ay;
  double bound = 0.0;
  for (const double x : xs) {
    for (const double y : ys) {
      bound = std::max(bound, degenerate ? (y - ay) * (y - ay) + (x - ax) * (x - ax)
                                         : SegmentDistanceSq(x, y, ax, ay, bx, by, dx, dy, q));
    }
  }
  // The rounding of a square of coordinates within a few hundred degrees stays far below this.
  return bound + bound * 1e-9 + std::sqrt(bound) * 1e-11 + 1e-24;
}

// The farthest of the points strictly between a and b from the segment a-b: its index (a when
// every distance is 0) and its distance. Distances are compared squared, in blocks, and the
// square root is taken only of a new largest square, so the first point of the largest distance
// is chosen as by comparing the distances themselves. The block of the largest bound is measured
// first; the whole blocks whose bound stays below what it found cannot hold the farthest point
// and are passed over.
std::pair<size_t, double> FarthestPoint(const std::vector<double>& lon, const std::vector<double>& lat,
                                        const PointBoxes& boxes, size_t a, size_t b, bool degenerate,
                                        double q) {
  double squares[kBlock];
  // Boxes [firstBox, endBox) lie wholly between a and b.
  const size_t firstBox = (a + kBlock) / kBlock, endBox = b / kBlock;
  std::vector<double> bounds;
  double floorSq = -1.0;
  if (endBox > firstBox + 1) {
    bounds.resize(endBox - firstBox);
    size_t widest = 0;
    for (size_t box = firstBox; box < endBox; ++box) {
      bounds[box - firstBox] = BoxSquareBound(boxes, box, a, b, degenerate, q, lon, lat);
      if (bounds[box - firstBox] > bounds[widest]) widest = box - firstBox;
    }
    BlockSquares(lon, lat, (firstBox + widest) * kBlock, kBlock, a, b, degenerate, q, squares);
    for (const double square : squares) floorSq = std::max(floorSq, square);
  }
  double best = 0.0, bestSq = 0.0;
  size_t chosen = a;
  for (size_t start = a + 1; start < b;) {
    const size_t box = start / kBlock;
    const size_t count = std::min((box + 1) * kBlock, b) - start;
    const bool whole = box >= firstBox && box < endBox;
    if (!(whole && !bounds.empty() && bounds[box - firstBox] < floorSq)) {
      BlockSquares(lon, lat, start, count, a, b, degenerate, q, squares);
      double blockMax = 0.0;
      for (size_t k = 0; k < count; ++k) blockMax = std::max(blockMax, squares[k]);
      if (blockMax > bestSq) {
        for (size_t k = 0; k < count; ++k) {
          if (!(squares[k] > bestSq)) continue;
          bestSq = squares[k];
          const double d = std::sqrt(bestSq);
          if (d > best) {
            best = d;
            chosen = start + k;
          }
        }
      }
    }
    start += count;
  }
  return {chosen, best};
}

}  // namespace

double PointSegmentDistance(const duCoordinate_C& p, const duCoordinate_C& a, const duCoordinate_C& b,
                            double q) {
  if (IsDegenerateSegment(a, b, q)) return std::sqrt(PointDistanceSq(a, p));
  return std::sqrt(SegmentDistanceSq(p.GetLon(), p.GetLat(), a.GetLon(), a.GetLat(), b.GetLon(), b.GetLat(),
                                     b.GetLon() - a.GetLon(), b.GetLat() - a.GetLat(), q));
}

std::vector<double> ComputeImportance(const std::vector<duCoordinate_C>& points) {
  std::vector<double> lon(points.size()), lat(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    lon[i] = points[i].GetLon();
    lat[i] = points[i].GetLat();
  }
  return ComputeImportance(lon, lat);
}

std::vector<double> ComputeImportance(const std::vector<double>& lon, const std::vector<double>& lat) {
  std::vector<double> importance(lon.size(), 0.0);
  if (lon.size() < 3) return importance;
  // Each range is split on its own, so the order in which ranges are taken does not matter.
  const PointBoxes boxes(lon, lat);
  std::vector<std::pair<size_t, size_t>> ranges = {{0, lon.size() - 1}};
  while (!ranges.empty()) {
    const auto [a, b] = ranges.back();
    ranges.pop_back();
    if (b <= a + 1) continue;
    const duCoordinate_C start(lon[a], lat[a], 0.0), end(lon[b], lat[b], 0.0);
    const double q = PointDistanceSq(start, end);
    const auto [chosen, best] = FarthestPoint(lon, lat, boxes, a, b, IsDegenerateSegment(start, end, q), q);
    if (best > kMinImportance) {
      importance[chosen] = best;
      ranges.emplace_back(a, chosen);
      ranges.emplace_back(chosen, b);
    }
  }
  return importance;
}

std::vector<double> MakeZoomTable(int32_t mapType) {
  const double m = mapType == 1 ? 2.0 : (mapType == 2 ? 3.0 : 1.0);
  std::vector<double> table(kZoomLevels);
  for (int32_t i = 0; i < kZoomLevels; ++i) table[i] = PowInt(2.0, 17 - i) * m * kMinImportance;
  return table;
}

int32_t LevelOfImportance(double importance, const std::vector<double>& zoomTable) {
  if (!(importance > 0.0)) return kNoDisplayLevel;
  int32_t level = 0;
  while (level < static_cast<int32_t>(zoomTable.size()) && zoomTable[level] > importance) ++level;
  return level;
}

std::vector<int32_t> AppendedLineDisplayLevels(const std::vector<duCoordinate_C>& points, int32_t mapType) {
  std::vector<int32_t> levels(points.size(), 0);
  if (points.size() < 3) return levels;
  const std::vector<double> importance = ComputeImportance(points);
  const std::vector<double> table = MakeZoomTable(mapType);
  // A full leaf ends at the point that begins the next one.
  constexpr size_t kLeafStep = kLeafCapacity - 1;
  for (size_t i = 1; i + 1 < points.size(); ++i)
    if (i % kLeafStep != 0) levels[i] = LevelOfImportance(importance[i], table);
  return levels;
}

// ---- layout operations of a line

namespace vrkLine {

vrkLineSegment_C* GetLayout(const vrkLine_C* line) {
  return line ? static_cast<vrkLineSegment_C*>(line->layoutRoot) : nullptr;
}

void SetLayout(vrkLine_C* line, vrkLineSegment_C* root) {
  if (line) line->layoutRoot = root;
}

vrkLineSegment_C* EnsureLayout(vrkLine_C* line) {
  if (vrkLineSegment_C* root = GetLayout(line)) return root;
  vrkLayoutHost_C* host = GetLayoutHost(line);
  vrkLineSegment_C* root = host ? host->NewSegment(true, false) : nullptr;
  if (!root) return nullptr;
  host->GetContainer().InsertChild(root, host->GetContainer().GetLastChild());
  SetLayout(line, root);
  return root;
}

vrkLineSegment_C* GetFirstSegment(const vrkLine_C* line) {
  const vrkLineSegment_C* root = GetLayout(line);
  return root ? root->GetFirstChild() : nullptr;
}

void ResetLayout(vrkLine_C* line) {
  vrkLineSegment_C* root = GetLayout(line);
  vrkLayoutHost_C* host = GetLayoutHost(line);
  if (!root || !host) return;
  for (vrkLineSegment_C* leaf = root->GetFirstChild(); leaf;) {
    vrkLineSegment_C* next = leaf->GetNext();
    host->FreeSegment(leaf);
    leaf = next;
  }
  root->DetachChildren();
  vrkObjStore_C* store = line->GetStore();
  auto* w = static_cast<vrkWayPoint_C*>(store->Find(kVrkWP, line->firstWpId));
  for (int32_t i = ChainLimit(store, kVrkWP); w && i > 0; --i) {
    w->segment = nullptr;
    w = NextWayPoint(w);
  }
}

void ComputeSegments(vrkLine_C* line) {
  vrkLineSegment_C* root = EnsureLayout(line);
  vrkLayoutHost_C* host = GetLayoutHost(line);
  if (!root || !host) return;
  if (root->GetChildCount() > 0) ResetLayout(line);
  vrkObjStore_C* store = line->GetStore();
  vrkLineSegment_C* s = nullptr;
  vrkWayPoint_C* r = nullptr;
  auto* w = static_cast<vrkWayPoint_C*>(store->Find(kVrkWP, line->firstWpId));
  for (int32_t i = ChainLimit(store, kVrkWP); w && i > 0; --i) {
    if (s && !s->IsFull()) {
      s->AddPoint(w, r);
    } else {
      vrkLineSegment_C* leaf = host->NewSegment(false, true);
      if (!leaf) return;
      root->InsertChild(leaf, s);
      if (r) leaf->AddPoint(r, nullptr);
      leaf->AddPoint(w, r);
      s = leaf;
    }
    if (w->id == line->lastWpId) break;
    r = w;
    w = NextWayPoint(w);
  }
}

bool ComputeLayout(vrkLine_C* line) {
  vrkLineSegment_C* root = GetLayout(line);
  if (!root) return false;
  for (vrkLineSegment_C* leaf = root->GetFirstChild(); leaf; leaf = leaf->GetNext()) {
    if (!leaf->IsBoxValid()) leaf->RecomputeLeafBoxes();
  }
  root->RecomputeContainerBoxes();
  return root->HasGeoBox();
}

void ComputeDisplayLevels(vrkLine_C* line, int32_t mapType) {
  SetDisplayLevels(line, ComputeChainImportance(line), mapType);
}

ChainImportance_S ComputeChainImportance(const vrkLine_C* line) {
  ChainImportance_S result;
  vrkObjStore_C* store = line ? line->GetStore() : nullptr;
  if (!store) return result;
  auto* first = static_cast<vrkWayPoint_C*>(store->Find(kVrkWP, line->firstWpId));
  auto* last = static_cast<vrkWayPoint_C*>(store->Find(kVrkWP, line->lastWpId));
  if (!first || !last || first == last || NextWayPoint(first) == last) return result;

  // Only the positions are held beside the chain, not whole coordinates.
  std::vector<double> lon, lat;
  vrkWayPoint_C* w = first;
  for (int32_t i = ChainLimit(store, kVrkWP); w && i > 0; --i) {
    result.chain.push_back(w);
    lon.push_back(w->lon);
    lat.push_back(w->lat);
    if (w == last) break;
    w = NextWayPoint(w);
  }
  result.importance = ComputeImportance(lon, lat);
  return result;
}

void SetDisplayLevels(vrkLine_C* line, const ChainImportance_S& chainImportance, int32_t mapType) {
  const std::vector<vrkWayPoint_C*>& chain = chainImportance.chain;
  if (chain.empty()) return;
  vrkWayPoint_C* first = chain.front();
  auto* last = static_cast<vrkWayPoint_C*>(line->GetStore()->Find(kVrkWP, line->lastWpId));
  line->layoutFlags = 0;
  SetDisplayLevel(first, 0);
  SetDisplayLevel(last, 0);
  const std::vector<double> table = MakeZoomTable(mapType);

  size_t at = 0;
  for (const vrkLineSegment_C* leaf = GetFirstSegment(line); leaf; leaf = leaf->GetNext()) {
    while (at < chain.size() && chain[at] != leaf->GetFirstPoint()) ++at;
    for (; at < chain.size(); ++at) {
      vrkWayPoint_C* p = chain[at];
      if (p->GetMBarAlti() != 0.0) line->layoutFlags |= kHasMBarAlti;
      if (p->GetRPM() != 0.0) line->layoutFlags |= kHasRPM;
      if (p->GetRPMSpeed() != 0.0) line->layoutFlags |= kHasRPMSpeed;
      if (p->bpm != 0.0) line->layoutFlags |= kHasBPM;
      if (p == last || (p == leaf->GetLastPoint() && p != leaf->GetFirstPoint())) break;
      if (p == first) continue;
      SetDisplayLevel(p, p == leaf->GetFirstPoint() ? 0
                                                    : LevelOfImportance(chainImportance.importance[at], table));
    }
  }
}

int32_t FindSegment(const vrkLine_C* line, const vrkWayPoint_C* w, vrkLineSegment_C*& leaf,
                    vrkLineSegment_C*& prevLeaf) {
  leaf = prevLeaf = nullptr;
  const vrkLineSegment_C* root = GetLayout(line);
  auto* s = w ? static_cast<vrkLineSegment_C*>(w->segment) : nullptr;
  if (!root || !s || s->GetParent() != root) return 0;
  leaf = s;
  if (s->GetFirstPoint() == w && s->GetPrev()) {
    prevLeaf = s->GetPrev();
    return 2;
  }
  return 1;
}

namespace {

// Moves the second half of a full leaf into a new leaf after it; the boundary is shared. The
// chain already holds the waypoint being inserted, which is not in the leaf yet and is skipped.
bool SplitLeaf(vrkLineSegment_C* root, vrkLineSegment_C* leaf, vrkLayoutHost_C* host,
               const vrkWayPoint_C* skip) {
  vrkLineSegment_C* fresh = host->NewSegment(false, true);
  if (!fresh) return false;
  const int32_t half = leaf->GetCount() / 2;
  vrkWayPoint_C* boundary = leaf->GetFirstPoint();
  int32_t steps = 0;
  while (steps < half && boundary && boundary != leaf->GetLastPoint()) {
    boundary = NextWayPoint(boundary);
    if (boundary != skip) ++steps;
  }
  if (boundary == skip) boundary = NextWayPoint(boundary);
  if (!boundary) {
    host->FreeSegment(fresh);
    return false;
  }
  vrkWayPoint_C* oldLast = leaf->GetLastPoint();
  const int32_t oldCount = leaf->GetCount();
  root->InsertChild(fresh, leaf);
  vrkWayPoint_C* prev = nullptr;
  vrkWayPoint_C* w = boundary;
  for (int32_t i = oldCount + 1; w && i > 0; --i) {
    if (w != skip) {
      fresh->AddPoint(w, prev);
      prev = w;
    }
    if (w == oldLast) break;
    w = NextWayPoint(w);
  }
  leaf->SetLastPoint(boundary, steps + 1);
  return true;
}

}  // namespace

void OnWayPointInserted(vrkLine_C* line, vrkWayPoint_C* w, vrkWayPoint_C* after) {
  vrkLineSegment_C* root = EnsureLayout(line);
  vrkLayoutHost_C* host = GetLayoutHost(line);
  if (!root || !host || !w) return;
  auto* s = after ? static_cast<vrkLineSegment_C*>(after->segment) : nullptr;
  if (s && s->GetParent() != root) s = nullptr;
  if (!s) {
    // At the front: the first leaf takes w in, or a new leaf [w, old first] goes before it.
    vrkLineSegment_C* head = root->GetFirstChild();
    if (head && !head->IsFull() && !after) {
      head->AddPoint(w, nullptr);
      return;
    }
    vrkLineSegment_C* leaf = host->NewSegment(false, true);
    if (!leaf) return;
    root->InsertChild(leaf, nullptr);
    leaf->AddPoint(w, nullptr);
    if (head && !after && head->GetFirstPoint()) {
      vrkWayPoint_C* oldFirst = head->GetFirstPoint();
      leaf->AddPoint(oldFirst, w);
      oldFirst->segment = head;
    }
    return;
  }
  if (s->IsFull()) {
    if (after == s->GetLastPoint() && !s->GetNext()) {
      vrkLineSegment_C* leaf = host->NewSegment(false, true);
      if (!leaf) return;
      root->InsertChild(leaf, s);
      leaf->AddPoint(after, nullptr);
    } else if (!SplitLeaf(root, s, host, w)) {
      return;
    }
    s = static_cast<vrkLineSegment_C*>(after->segment);
  }
  s->AddPoint(w, after);
}

void OnWayPointRemoved(vrkLine_C* line, vrkWayPoint_C* w) {
  vrkLineSegment_C* leaf = nullptr;
  vrkLineSegment_C* prev = nullptr;
  vrkLayoutHost_C* host = GetLayoutHost(line);
  vrkLineSegment_C* root = GetLayout(line);
  if (!host || FindSegment(line, w, leaf, prev) == 0) return;
  if (prev) {
    // The previous leaf ends at the waypoint after w instead, or one earlier when w is the end.
    vrkWayPoint_C* n = NextWayPoint(w);
    if (n && w != leaf->GetLastPoint()) {
      prev->SetLastPoint(n, prev->GetCount());
    } else {
      prev->SetLastPoint(prev->GetPrevInSegment(w), prev->GetCount() - 1);
    }
    if (prev->GetCount() <= 1) {
      if (prev->GetFirstPoint() && prev->GetFirstPoint()->segment == prev) {
        prev->GetFirstPoint()->segment = prev->GetPrev() ? prev->GetPrev() : leaf;
      }
      root->RemoveChild(prev);
      host->FreeSegment(prev);
    }
  }
  leaf->RemovePoint(w);
  if (leaf->GetCount() == 0 || (leaf->GetCount() == 1 && root->GetChildCount() >= 2)) {
    vrkWayPoint_C* rest = leaf->GetFirstPoint();
    vrkLineSegment_C* neighbour =
        leaf->GetPrev() && leaf->GetPrev()->GetLastPoint() == rest ? leaf->GetPrev() : leaf->GetNext();
    if (rest && rest->segment == leaf) rest->segment = neighbour;
    root->RemoveChild(leaf);
    host->FreeSegment(leaf);
  }
}

}  // namespace vrkLine
