/*
 * Matches photos and media items to track waypoints by time and places them on the map as POIs.
 * RebindPhotos drives the work: MatchByTime renews the matched points, automatic POIs that no file
 * would return to are deleted, and files without a lasting place go through PlacePhoto or
 * PlaceMedia. Both ask FindNearPOI before making a POI with NewPlacedPOI, so files close together
 * can share one. Matching has to come before placing, because FilePlace prefers the matched point
 * to the file's own position.
 */
#include <algorithm>

#include "CPhotoManager.h"
#include "PhotoBindMarks.h"
#include "PhotoMatchTable.h"
#include "PhotoTimeText.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

struct TimedLine {
  vrkLine_C* line;
  bool hasTime;
  uint64_t start;
};

// The cast comes first, since shifting a 32-bit value by 32 bits is undefined. High 1 and low 5
// give 4294967301.
uint64_t Words(uint32_t high, uint32_t low) { return (static_cast<uint64_t>(high) << 32) | low; }

bool LogTime(const vrkWayPoint_C* w, uint64_t& time) {
  uint32_t high = 0, low = 0;
  double speed = 0.0;
  if (!vrkWayPoint::GetLogTimeSpeed(w, high, low, speed)) return false;
  time = Words(high, low);
  return true;
}

// The timed waypoints of every line that has a start time, lines by start time, each time later
// than the one before.
void BuildMatchTable(vrkProject_C& project, PhotoMatchTable_C& table) {
  utList_C<vrkLine_C*> list;
  project.GetLines(list, nullptr, true);
  std::vector<TimedLine> lines;
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) {
    vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
    uint32_t high = 0, low = 0;
    bool hasTime = vrkLine::PeekStartTime(line, high, low);
    lines.push_back({line, hasTime, hasTime ? Words(high, low) : 0});
  }
  // Lines without a time carry start 0 and sort to the front, where the loops below pass over
  // them. Lines with equal starts keep the order GetLines gave.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const TimedLine& a, const TimedLine& b) { return a.start < b.start; });
  // Waypoints without a log time are counted too, so the reserved size is an upper bound.
  size_t count = 0;
  for (const TimedLine& l : lines) {
    if (!l.hasTime) continue;
    for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(l.line); w; w = vrkWayPoint::GetNext(w, -1)) ++count;
  }
  table.Reserve(count);
  for (const TimedLine& l : lines) {
    if (!l.hasTime) continue;
    for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(l.line); w; w = vrkWayPoint::GetNext(w, -1)) {
      uint64_t time;
      if (LogTime(w, time)) table.Append(w, time);
    }
  }
}

bool PointPosition(const vrkWayPoint_C* point, double& latitude, double& longitude, double& altitude) {
  if (!point) return false;
  latitude = point->lat;
  longitude = point->lon;
  altitude = point->alt;
  return true;
}

// Where a photo or media item goes: its matched track point, else its own position when `own`
// allows. A point of a track without heights holds 0 m (or none): the file's own height stays then.
template <class File>
bool FilePlace(const File& file, bool own, double& latitude, double& longitude, double& altitude) {
  double ownLatitude, ownLongitude, ownAltitude;
  // Read before the track point is tried, because the height may be needed even when `own` bars
  // the position itself.
  const bool hasOwn = file.GetPosition(ownLatitude, ownLongitude, ownAltitude);
  if (PointPosition(file.GetMatchedPoint(), latitude, longitude, altitude)) {
    // A point at 0 m and a file height of 35 m give 35 m; without a position of the file's own,
    // the point's 0 stays.
    if (hasOwn && (altitude == 0.0 || altitude == kUnsetCoordinate)) altitude = ownAltitude;
    return true;
  }
  if (!own || !hasOwn) return false;
  latitude = ownLatitude;
  longitude = ownLongitude;
  altitude = ownAltitude;
  return true;
}

bool PhotoPlace(const CPhoto& photo, double& latitude, double& longitude, double& altitude) {
  return FilePlace(photo, photo.HasExifPosition(), latitude, longitude, altitude);
}

bool MediaPlace(const CMediaFile& item, double& latitude, double& longitude, double& altitude) {
  return FilePlace(item, true, latitude, longitude, altitude);
}

}  // namespace

// True means that matching ran, not that something matched. On false the earlier matched points
// are already cleared.
bool CPhotoManager::MatchByTime() {
  SortByTime();
  for (auto& photo : m_photos) photo->SetMatchedPoint(nullptr);
  for (auto& item : m_media) item->SetMatchedPoint(nullptr);
  if (!m_project || !m_project->IsOpen()) return false;

  PhotoMatchTable_C table;
  BuildMatchTable(*m_project, table);
  // The clamp turns a negative setting into 0; cast as it is, -1 would become an enormous
  // tolerance.
  const uint64_t tolerance = static_cast<uint64_t>(std::max(m_matchTolerance, 0)) * kFileTimeMinute;
  size_t cursor = 0;
  for (auto& photo : m_photos) {
    // A time below one day counts as not set, so a zeroed time matches nothing. This test takes
    // the raw shot time, the match below the corrected one.
    if (!photo->HasShotTime() || photo->GetShotTime() < kFileTimeDay) continue;
    ptrdiff_t index = table.Match(photo->GetCorrectedTime(), tolerance, cursor);
    if (index >= 0) photo->SetMatchedPoint(table.At(static_cast<size_t>(index)).point);
  }
  cursor = 0;
  for (auto& item : m_media) {
    if (item->GetTime() < kFileTimeDay) continue;
    ptrdiff_t index = table.Match(item->GetTime(), tolerance, cursor);
    if (index >= 0) item->SetMatchedPoint(table.At(static_cast<size_t>(index)).point);
  }
  return true;
}

// A photo stays when its place, worked out from the newly matched point, still has this very POI
// as the nearest within the radius. A null POI or a photo without a place gives false. The project
// must be open, as FindNearPOI uses it unchecked.
bool CPhotoManager::StaysAt(const CPhoto& photo, const vrkObj_C* poi) const {
  double latitude, longitude, altitude;
  return poi && photo.GetBoundObject() == poi && PhotoPlace(photo, latitude, longitude, altitude) &&
         FindNearPOI(latitude, longitude) == poi;
}

bool CPhotoManager::StaysAt(const CMediaFile& item, const vrkPOI_C* poi) const {
  double latitude, longitude, altitude;
  return poi && item.GetBoundPOI() == poi && MediaPlace(item, latitude, longitude, altitude) &&
         FindNearPOI(latitude, longitude) == poi;
}

void CPhotoManager::RebindPhotos() {
  // Texts kept from an earlier run go first, or PlacePhoto could name a new POI after one deleted
  // back then.
  for (auto& photo : m_photos) photo->SetKeptPOITexts({}, {});
  if (!MatchByTime()) return;

  // An automatic POI that no photo or media item would be placed at again goes; the others stay,
  // with their ids and records. The names and descriptions of those that go travel through the
  // first photo bound to each.
  utList_C<vrkPOI_C*> pois;
  m_project->GetPOIs(pois, nullptr, duGeoRect_C());
  for (utListNode_S* pos = pois.GetHeadPosition(); pos;) {
    vrkPOI_C* poi = utList_C<vrkPOI_C*>::GetNext(pos);
    if (!IsAutoBound(poi) || IsManualBound(poi)) continue;
    std::vector<CPhoto*> bound;
    GetPhotosOfObject(poi, bound);
    // A photo whose file is away keeps its POI until it is back.
    if (std::any_of(bound.begin(), bound.end(), [](const CPhoto* p) { return p->IsMissing(); })) continue;
    const bool photoStays = std::any_of(bound.begin(), bound.end(), [&](const CPhoto* p) {
      return !p->IsManualBinding() && StaysAt(*p, poi);
    });
    const bool mediaStays =
        std::any_of(m_media.begin(), m_media.end(), [&](const auto& item) { return StaysAt(*item, poi); });
    if (photoStays || mediaStays) continue;
    for (CPhoto* photo : bound) {
      if (photo->IsManualBinding()) continue;
      const char16_t* name = vrkPOI::GetName(poi);
      photo->SetKeptPOITexts(name ? name : u"", GetPOIDescription(poi, m_placeMarkType));
      break;
    }
    // Photos and media items let go of the POI before it is deleted; otherwise they would hold a
    // pointer to an object that is gone.
    for (CPhoto* photo : bound) photo->BindToObject(nullptr, false, nullptr);
    for (auto& item : m_media) {
      if (item->GetBoundPOI() == poi) item->SetBoundPOI(nullptr);
    }
    DeletePOI(poi);
  }
  // A file that keeps its POI takes its point's position, as a placed one does: a Write GPS
  // writes it again.
  double latitude, longitude, altitude;
  for (auto& photo : m_photos) {
    if (photo->IsManualBinding() || photo->IsMissing()) continue;
    // An unbound photo has a null object, for which StaysAt is false, so it is placed here as
    // well. A POI made for one photo can be found by those after it in the loop.
    if (!StaysAt(*photo, photo->GetBoundObject())) {
      PlacePhoto(*photo);
    } else if (photo->GetMatchedPoint() && PhotoPlace(*photo, latitude, longitude, altitude)) {
      photo->SetPosition(latitude, longitude, altitude);
    }
  }
  for (auto& item : m_media) {
    if (!StaysAt(*item, item->GetBoundPOI())) {
      PlaceMedia(*item);
    } else if (MediaPlace(*item, latitude, longitude, altitude)) {
      item->SetPosition(latitude, longitude, altitude);
    }
  }
}

vrkPOI_C* CPhotoManager::FindNearPOI(double latitude, double longitude) const {
  // Half the side of the search box in degrees, a coarse preselection: a radius of 50 m gives
  // 0.025 degrees, about 2.8 km of latitude. The great-circle distance below decides.
  const double h = m_matchRadius / 2000.0;
  duGeoRect_C rect;
  rect.SetMinMax(longitude - h, latitude - h, longitude + h, latitude + h);
  utList_C<vrkPOI_C*> pois;
  m_project->GetPOIs(pois, nullptr, rect);
  vrkPOI_C* best = nullptr;
  double bestKm = m_matchRadius / 1000.0;
  for (utListNode_S* pos = pois.GetHeadPosition(); pos;) {
    vrkPOI_C* poi = utList_C<vrkPOI_C*>::GetNext(pos);
    double km = GreatCircleDistanceKm(longitude, latitude, poi->lon, poi->lat);
    // Starting bestKm at the radius lets one test serve as limit and as minimum: with 50 m, POIs
    // at 40 m and then 30 m lead to the second. One exactly at the radius is not near, and a
    // radius of 0 finds nothing.
    if (km < bestKm) {
      best = poi;
      bestKm = km;
    }
  }
  return best;
}

vrkPOI_C* CPhotoManager::NewPlacedPOI(const std::u16string& name, double latitude, double longitude,
                                      double altitude, vrkWayPoint_C* point, bool media) {
  vrkPOI_C* poi = CreatePOI(m_project, name.c_str(), m_placeMarkType, duPoint_C(0, 0),
                            duCoordinate_C(longitude, latitude, altitude), m_project->GetGlobalMap(), 0);
  if (!poi) return nullptr;
  // RebindPhotos later knows by this mark that it may delete the POI.
  SetAutoBind(m_project, m_placeMarkType, poi);
  if (point)
    AttachPOIAtWayPoint(m_project, name.c_str(), m_placeMarkType, vrkWayPoint::GetLine(point), poi, point);
  vrkVStyle_C* style = GetObjectStyle(poi);
  if (!style) style = CreateObjectStyle(m_project, poi);
  SetPhotoIcon(style, media);
  return poi;
}

void CPhotoManager::PlacePhoto(CPhoto& photo) {
  // Unbinding first means that a photo which cannot be placed ends up without a POI.
  photo.BindToObject(nullptr, false, nullptr);
  if (!m_project || !m_project->IsOpen()) return;
  double latitude, longitude, altitude;
  vrkWayPoint_C* point = photo.GetMatchedPoint();
  if (!PhotoPlace(photo, latitude, longitude, altitude)) return;
  vrkPOI_C* poi = FindNearPOI(latitude, longitude);
  if (!poi) {
    // RebindPhotos leaves the kept name on one photo of a deleted POI, so the POI made in its
    // stead carries the old name on.
    const std::u16string& name =
        photo.GetKeptPOIName().empty() ? photo.GetFileName() : photo.GetKeptPOIName();
    poi = NewPlacedPOI(name, latitude, longitude, altitude, point, false);
    if (!poi) return;
    uint64_t time = photo.GetShotTime();
    // LogTime writes its result on success alone, so the shot time stands when the point has no
    // log time.
    if (point) LogTime(point, time);
    vrkObj::SetTimes(poi, static_cast<uint32_t>(time >> 32), static_cast<uint32_t>(time));
    if (!photo.GetKeptPOIDescription().empty()) {
      SetPOIDescription(m_project, m_placeMarkType, poi, photo.GetKeptPOIDescription());
    }
  }
  photo.BindToObject(poi, false, nullptr);
  // A photo placed by its own GPS tags keeps them as they are.
  if (point) photo.SetPosition(latitude, longitude, altitude);
}

void CPhotoManager::PlaceMedia(CMediaFile& item) {
  item.SetBoundPOI(nullptr);
  if (!m_project || !m_project->IsOpen()) return;
  double latitude, longitude, altitude;
  vrkWayPoint_C* point = item.GetMatchedPoint();
  if (!MediaPlace(item, latitude, longitude, altitude)) return;
  vrkPOI_C* poi = FindNearPOI(latitude, longitude);
  if (poi) {
    if (vrkVStyle_C* style = GetObjectStyle(poi)) SetPhotoIcon(style, true);
  } else {
    poi = NewPlacedPOI(item.GetFileName(), latitude, longitude, altitude, point, true);
    if (!poi) return;
  }
  item.SetBoundPOI(poi);
  // Done without a matched point too, unlike in PlacePhoto; the position is then the item's own.
  item.SetPosition(latitude, longitude, altitude);
}

void CPhotoManager::SetPhotoIcon(vrkVStyle_C* style, bool media) {
  if (m_iconName.empty() && m_iconLookup) m_iconName = m_iconLookup(media ? u"media" : u"camera");
  if (!m_iconName.empty() && style) vrkVStyle::SetIconName(style, (m_iconName + u".png").c_str());
}
