#pragma once

#include <cstdint>

#include "utMsgHub.h"
#include "utProgramHubs.h"

class CMediaFile;
class CPhoto;

// Wayfarn's codes on its one hub, the project hub (GetPrjMsgHub), and the record each carries
// (passed by address, the sender's, valid during the broadcast; undo records send as sender 0).
// kPrjHubProjectClosed and kPrjHubObjectChanged are those of the shared code. Senders and
// listeners go through the message types at the end, one per code, never through the hub itself.

// A trip was created, opened, saved under a new name, renamed, closed or removed: no parameter.
inline constexpr int32_t kHubTripChanged = 0;
// The trip's content changed (objects imported): an int32_t 0; the document refreshes its views
// and marks the trip modified.
inline constexpr int32_t kHubContentChanged = 2;
// The photo list changed: an int32_t PhotoListChange.
inline constexpr int32_t kHubPhotosChanged = 4;
// A photo was picked or became current: a CPhoto*, null for none.
inline constexpr int32_t kHubPhotoPicked = 5;
// The media list changed: an int32_t MediaListChange.
inline constexpr int32_t kHubMediaChanged = 6;
// A media item was picked: a CMediaFile*, null for none (the photo commands send none when a
// shot-time shift starts).
inline constexpr int32_t kHubMediaPicked = 7;
// A placemark or a track was selected: utHubSelection_S.
inline constexpr int32_t kHubPlaceMarkSelected = 8;
inline constexpr int32_t kHubTrackSelected = 9;
// The current track point changed: a vrkWayPoint_C*.
inline constexpr int32_t kHubTrackPointChanged = 10;
// The options were applied: the int32_t distance unit.
inline constexpr int32_t kHubDistanceUnitChanged = 13;
// A position to show (track slider, media player): utHubPosition_S.
inline constexpr int32_t kHubPositionChanged = 14;
// The display language changed: not read.
inline constexpr int32_t kHubLanguageChanged = 16;
// The display time zone changed: the int32_t bias in minutes.
inline constexpr int32_t kHubTimeZoneChanged = 17;
// Open or close a photo's information balloon on the map page: PhotoBalloon_S.
inline constexpr int32_t kHubPhotoBalloon = 18;
// Destinations were imported from a destination file, or reloaded: no parameter.
inline constexpr int32_t kHubDestinationsImported = 19;
inline constexpr int32_t kHubDestinationsReloaded = 20;
// A map's view changed; map windows and pages follow each other: utHubMapView_S.
inline constexpr int32_t kHubMapViewChanged = 21;
// The browser engine setting changed: no parameter.
inline constexpr int32_t kHubMapEngineChanged = 24;

enum PhotoListChange : int32_t {
  kPhotosAdded = 0,      // added, attached or re-sorted
  kPhotosRemoved = 1,    // removed or detached from their placemarks
  kPhotoRotated = 2,     // a photo's picture changed
  kPhotoGpsWritten = 3,  // positions written into the photo files
};

enum MediaListChange : int32_t {
  kMediaAdded = 0,
  kMediaSelectPlaceMark = 1,  // select the current media item's placemark
};

// Kinds of kPrjHubObjectChanged in Wayfarn (utHubObjectChange_S).
enum TripObjectChange : int32_t {
  kTripObjectEdited = 0,  // the object; none: everything
  kTripLineAdded = kObjectChangeLineAdded,
  kTripLineRemoved = 2,  // id
  kTripPlaceMarkAdded = 3,
  kTripPlaceMarkRemoved = kObjectChangePlaceMarkRemoved,  // id
  kTripLineCleaned = 5,     // the line lost waypoints
  kTripWayPointMoved = 6,   // the line
  kTripPhotoTimesChanged = 7,
};

struct PhotoBalloon_S {
  uint8_t show = 0;
  CPhoto* photo = nullptr;
};

// A hub code with the one record it carries. Send broadcasts the record's address; Read gives the
// record of a message of this code, the empty record for a message sent without one.
template <int32_t Code, typename Record = void>
struct TripHubMessage {
  static constexpr int32_t kCode = Code;
  static int32_t Send(int32_t sender, Record record) { return GetPrjMsgHub().Broadcast(sender, Code, &record); }
  static Record Read(const void* param) { return param ? *static_cast<const Record*>(param) : Record{}; }
};

// A code without a parameter.
template <int32_t Code>
struct TripHubMessage<Code, void> {
  static constexpr int32_t kCode = Code;
  static int32_t Send(int32_t sender) { return GetPrjMsgHub().Broadcast(sender, Code, nullptr); }
};

using TripChangedMsg = TripHubMessage<kHubTripChanged>;
using ProjectClosedMsg = TripHubMessage<kPrjHubProjectClosed>;
using ContentChangedMsg = TripHubMessage<kHubContentChanged, int32_t>;
using PhotosChangedMsg = TripHubMessage<kHubPhotosChanged, PhotoListChange>;
using PhotoPickedMsg = TripHubMessage<kHubPhotoPicked, CPhoto*>;
using MediaChangedMsg = TripHubMessage<kHubMediaChanged, MediaListChange>;
using MediaPickedMsg = TripHubMessage<kHubMediaPicked, CMediaFile*>;
using PlaceMarkSelectedMsg = TripHubMessage<kHubPlaceMarkSelected, utHubSelection_S>;
using TrackSelectedMsg = TripHubMessage<kHubTrackSelected, utHubSelection_S>;
using TrackPointChangedMsg = TripHubMessage<kHubTrackPointChanged, vrkWayPoint_C*>;
using ObjectChangedMsg = TripHubMessage<kPrjHubObjectChanged, utHubObjectChange_S>;
using DistanceUnitChangedMsg = TripHubMessage<kHubDistanceUnitChanged, int32_t>;
using PositionChangedMsg = TripHubMessage<kHubPositionChanged, utHubPosition_S>;
using LanguageChangedMsg = TripHubMessage<kHubLanguageChanged>;
using TimeZoneChangedMsg = TripHubMessage<kHubTimeZoneChanged, int32_t>;
using PhotoBalloonMsg = TripHubMessage<kHubPhotoBalloon, PhotoBalloon_S>;
using DestinationsImportedMsg = TripHubMessage<kHubDestinationsImported>;
using DestinationsReloadedMsg = TripHubMessage<kHubDestinationsReloaded>;
using MapViewChangedMsg = TripHubMessage<kHubMapViewChanged, utHubMapView_S>;
using MapEngineChangedMsg = TripHubMessage<kHubMapEngineChanged>;
