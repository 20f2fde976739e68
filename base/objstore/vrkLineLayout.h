#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "duGeometry.h"
#include "utBlockPool.h"
#include "utList.h"
#include "vrkLeafLevels.h"
#include "vrkObj.h"

class vrkObjStore_C;

// Display level of a waypoint: 0 to 17, or -1 for a waypoint drawn only when all are asked for.
constexpr int32_t kNoDisplayLevel = -1;
constexpr int32_t kZoomLevels = 18;
// A leaf holds at most this many waypoints (boundaries shared with its neighbours included).
constexpr int32_t kLeafCapacity = 512;
// Douglas-Peucker keeps a waypoint whose distance to its chord is above this, in degrees.
constexpr double kMinImportance = 0.00004;

int32_t GetDisplayLevel(const vrkWayPoint_C* w);
void SetDisplayLevel(vrkWayPoint_C* w, int32_t level);

// One record of the in-memory line layout, in one of three roles: the project container (its
// children are line roots), a line root (its children are leaves) or a leaf (a run of waypoints of
// one line, whose ends are shared with the neighbouring leaves). Records come from the host's pool.
// A container's boxes, when valid, cover the boxes of its children.
class vrkLineSegment_C {
 public:
  void Init(bool container, bool leaf);

  bool IsContainer() const { return m_container != 0; }
  bool IsLeaf() const { return m_leaf != 0; }
  bool IsFull() const { return m_count >= kLeafCapacity; }
  bool IsBoxValid() const { return m_boxValid != 0; }
  void MarkBoxStale() { m_boxValid = 0; }
  // Marks this record and every container above it stale.
  void MarkBoxStaleUp();
  void MarkLengthStale() { m_lengthValid = 0; }

  vrkLineSegment_C* GetParent() const { return m_parent; }
  vrkLineSegment_C* GetPrev() const { return m_prev; }
  vrkLineSegment_C* GetNext() const { return m_next; }
  vrkLineSegment_C* GetFirstChild() const { return m_firstChild; }
  vrkLineSegment_C* GetLastChild() const { return m_lastChild; }
  int32_t GetChildCount() const { return m_childCount; }
  int32_t GetCount() const { return m_count; }
  vrkWayPoint_C* GetFirstPoint() const { return m_first; }
  vrkWayPoint_C* GetLastPoint() const { return m_last; }

  // Cached leaf length in km, summed again when stale.
  double GetLength();
  // True when the box is set; a box along one latitude or longitude counts.
  bool GetGeoRect(duGeoRect_C& out) const;
  bool GetPixelRect(duRect_C& out) const;
  bool HasGeoBox() const;
  int32_t GetPointsAtLevel(utListBase_C& list, int32_t level) const;
  vrkWayPoint_C* GetPrevInSegment(const vrkWayPoint_C* w) const;

  void AddPoint(vrkWayPoint_C* w, vrkWayPoint_C* after);
  void RemovePoint(vrkWayPoint_C* w);
  void InsertChild(vrkLineSegment_C* child, vrkLineSegment_C* after);
  void RemoveChild(vrkLineSegment_C* child);

  // Boxes every waypoint of the leaf again from scratch.
  void RecomputeLeafBoxes();
  // The root's boxes from its children's boxes.
  void RecomputeContainerBoxes();
  // Leaf bookkeeping used when a neighbouring leaf takes over a boundary or a leaf is split.
  void SetLastPoint(vrkWayPoint_C* w, int32_t count);
  // Forgets the children without freeing them and unsets the boxes.
  void DetachChildren();
  // Grows both boxes with the point; true when one changed.
  bool GrowBoxes(const vrkWayPoint_C* w);
  // True when the point lies on a side of either box, or a box is unset.
  bool OnBoxEdge(const vrkWayPoint_C* w) const;
  bool OnBoxEdge(double lon, double lat, int32_t x, int32_t y) const;
  // Grows both boxes with another record's set boxes; true when one changed.
  bool GrowBoxes(const vrkLineSegment_C& other);

 private:
  bool GrowPixel(int32_t x, int32_t y);
  bool GrowGeo(double lon, double lat);
  void UnsetBoxes();

  vrkLineSegment_C* m_parent;
  vrkLineSegment_C* m_prev;
  vrkLineSegment_C* m_next;
  vrkLineSegment_C* m_firstChild;
  vrkLineSegment_C* m_lastChild;
  uint8_t m_boxValid;
  uint8_t m_lengthValid;
  uint8_t m_container;
  uint8_t m_leaf;
  int32_t m_pixel[4];  // left, top, right, bottom; -1 unset
  double m_geo[4];     // min lon, min lat, max lon, max lat; -5000.0 unset
  double m_length;
  int32_t m_count;
  int32_t m_childCount;
  vrkWayPoint_C* m_first;
  vrkWayPoint_C* m_last;
};

// What the line operations need of the map project that owns a store: the pool of layout
// records, the container over all line roots, the staleness of the project box and the global
// map. A host is bound to one open store by its number, so that records find it through their
// header; the project binds it after opening the store and unbinds it before closing.
class vrkLayoutHost_C {
 public:
  vrkLayoutHost_C();
  ~vrkLayoutHost_C();
  vrkLayoutHost_C(const vrkLayoutHost_C&) = delete;
  vrkLayoutHost_C& operator=(const vrkLayoutHost_C&) = delete;

  // False when the store is not open or already has a host.
  bool Bind(vrkObjStore_C* store);
  // Drops every line's layout references; the layouts are built again after the next Bind.
  void Unbind();
  vrkObjStore_C* GetStore() const;
  // The map used where none is given: the first global map in order, or null.
  vrkMap_C* GetGlobalMap() const;

  // A fresh record from the pool, or null.
  vrkLineSegment_C* NewSegment(bool container, bool leaf);
  void FreeSegment(vrkLineSegment_C* segment);
  vrkLineSegment_C& GetContainer() { return *m_container; }
  void MarkBoxStale() { m_boxStale = true; }
  bool IsBoxStale() const { return m_boxStale; }
  void SetBoxStale(bool stale) { m_boxStale = stale; }
  // The project's bounding box, kept here by the project when it computes it.
  const duGeoRect_C& GetProjectBox() const { return m_projectBox; }
  void SetProjectBox(const duGeoRect_C& box) { m_projectBox = box; }
  // The display levels of this host's leaves.
  vrkLeafLevels_C& LeafLevels() { return m_leafLevels; }

 private:
  std::unique_ptr<utBlockPool_C> m_pool;
  vrkLeafLevels_C m_leafLevels;
  vrkLineSegment_C* m_container;
  duGeoRect_C m_projectBox;
  uint8_t m_storeNo = 0;
  bool m_boxStale = true;
};

// The host of the store that holds the record, or null.
vrkLayoutHost_C* GetLayoutHost(const vrkObj_C* record);

// Planar measures in degrees, longitude as x and latitude as y.
double PointDistanceSq(const duCoordinate_C& a, const duCoordinate_C& b);
// Distance from p to the segment a-b whose squared length is q.
double PointSegmentDistance(const duCoordinate_C& p, const duCoordinate_C& a, const duCoordinate_C& b,
                            double q);

// Douglas-Peucker importance of each point of a polyline (longitude as x, latitude as y, plain
// degrees): 0 for a dropped point, its distance to the chord for a kept one; the ends get 0.
std::vector<double> ComputeImportance(const std::vector<duCoordinate_C>& points);
// The same of the points' longitudes and latitudes, two lists of one length.
std::vector<double> ComputeImportance(const std::vector<double>& lon, const std::vector<double>& lat);
// Tolerances of the 18 zoom levels: 2^(17 - i) * m * 0.00004 with m = 2 for map type 1, 3 for
// map type 2 and 1 otherwise.
std::vector<double> MakeZoomTable(int32_t mapType);
// The level of an importance: the number of leading tolerances above it (at most 18); -1 for 0.
int32_t LevelOfImportance(double importance, const std::vector<double>& zoomTable);
// The display levels that ComputeDisplayLevels gives a line of these points, in line order, when
// the points were appended one after the other: its leaves then hold kLeafCapacity points each and
// share their ends, and the first point of every leaf is shown at every level, as the line's ends.
std::vector<int32_t> AppendedLineDisplayLevels(const std::vector<duCoordinate_C>& points, int32_t mapType);

// Layout operations of a line.
namespace vrkLine {
// The line's root, made and put last into the host's container when the line has none.
vrkLineSegment_C* EnsureLayout(vrkLine_C* line);
vrkLineSegment_C* GetLayout(const vrkLine_C* line);
void SetLayout(vrkLine_C* line, vrkLineSegment_C* root);
vrkLineSegment_C* GetFirstSegment(const vrkLine_C* line);
void ResetLayout(vrkLine_C* line);
void ComputeSegments(vrkLine_C* line);
bool ComputeLayout(vrkLine_C* line);
void ComputeDisplayLevels(vrkLine_C* line, int32_t mapType);
// The line's waypoints in chain order and the importance of each, which its display levels come
// from. It only reads the line and the positions and links of its waypoints, so that the line's
// segments can be made on another thread meanwhile.
struct ChainImportance_S {
  std::vector<vrkWayPoint_C*> chain;
  std::vector<double> importance;
};
ChainImportance_S ComputeChainImportance(const vrkLine_C* line);
// ComputeDisplayLevels from the importance of the line's chain as it is now.
void SetDisplayLevels(vrkLine_C* line, const ChainImportance_S& chain, int32_t mapType);
// 0 = not in a leaf, 1 = inside a leaf, 2 = first waypoint of a leaf with a previous leaf.
int32_t FindSegment(const vrkLine_C* line, const vrkWayPoint_C* w, vrkLineSegment_C*& leaf,
                    vrkLineSegment_C*& prevLeaf);
void OnWayPointInserted(vrkLine_C* line, vrkWayPoint_C* w, vrkWayPoint_C* after);
void OnWayPointRemoved(vrkLine_C* line, vrkWayPoint_C* w);
// Flags of ComputeDisplayLevels: some waypoint has a barometric altitude, cadence, speed from
// cadence or heart rate.
enum LayoutFlag_E : uint32_t { kHasMBarAlti = 1, kHasRPM = 2, kHasRPMSpeed = 4, kHasBPM = 8 };
}  // namespace vrkLine

// The next waypoint of the chain, or null; for walks that must end on a damaged chain, a step
// limit taken from the waypoint table.
vrkWayPoint_C* NextWayPoint(const vrkWayPoint_C* w);
int32_t ChainLimit(const vrkObjStore_C* store, uint8_t typeCode);
// The record when it is live and of the type, else null.
template <typename R>
R* LiveRecord(R* record, uint8_t typeCode) {
  return record && !record->IsDeleted() && record->GetTypeCode() == typeCode && record->GetStore() ? record
                                                                                                   : nullptr;
}
