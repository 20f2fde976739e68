#pragma once

#include <cstdint>

#include "utMsgHub.h"
#include "utProgramHubs.h"

class CMediaFile;
class CPhoto;
enum PhotoListChange : int32_t;
enum MediaListChange : int32_t;
struct PhotoBalloon_S;

// Wayfarn's codes on its one hub, the project hub (GetPrjMsgHub), and the record each carries
// (passed by address, the sender's, valid during the broadcast; undo records send as sender 0).
// kPrjHubProjectClosed and kPrjHubObjectChanged are those of the shared code. Senders and
// listeners go through the message types at the end, one per code, never through the hub itself.

// A trip was created, opened, saved under a new name, renamed, closed or removed: no parameter.
inline constexpr utHubCode_T<void> kHubTripChanged{0};
// The trip's content changed (objects imported): an int32_t 0; the document refreshes its views
// and marks the trip modified.
inline constexpr utHubCode_T<int32_t> kHubContentChanged{2};
// The photo list changed: an int32_t PhotoListChange.
inline constexpr utHubCode_T<PhotoListChange> kHubPhotosChanged{4};
// A photo was picked or became current: a CPhoto*, null for none.
inline constexpr utHubCode_T<CPhoto*> kHubPhotoPicked{5};
// The media list changed: an int32_t MediaListChange.
inline constexpr utHubCode_T<MediaListChange> kHubMediaChanged{6};
// A media item was picked: a CMediaFile*, null for none (the photo commands send none when a
// shot-time shift starts).
inline constexpr utHubCode_T<CMediaFile*> kHubMediaPicked{7};
// A placemark or a track was selected: utHubSelection_S.
inline constexpr utHubCode_T<utHubSelection_S> kHubPlaceMarkSelected{8};
inline constexpr utHubCode_T<utHubSelection_S> kHubTrackSelected{9};
// The current track point changed: a vrkWayPoint_C*.
inline constexpr utHubCode_T<vrkWayPoint_C*> kHubTrackPointChanged{10};
// The options were applied: the int32_t distance unit.
inline constexpr utHubCode_T<int32_t> kHubDistanceUnitChanged{13};
// A position to show (track slider, media player): utHubPosition_S.
inline constexpr utHubCode_T<utHubPosition_S> kHubPositionChanged{14};
// The display language changed: not read.
inline constexpr utHubCode_T<void> kHubLanguageChanged{16};
// The display time zone changed: the int32_t bias in minutes.
inline constexpr utHubCode_T<int32_t> kHubTimeZoneChanged{17};
// Open or close a photo's information balloon on the map page: PhotoBalloon_S.
inline constexpr utHubCode_T<PhotoBalloon_S> kHubPhotoBalloon{18};
// Destinations were imported from a destination file, or reloaded: no parameter.
inline constexpr utHubCode_T<void> kHubDestinationsImported{19};
inline constexpr utHubCode_T<void> kHubDestinationsReloaded{20};
// A map's view changed; map windows and pages follow each other: utHubMapView_S.
inline constexpr utHubCode_T<utHubMapView_S> kHubMapViewChanged{21};
// The browser engine setting changed: no parameter.
inline constexpr utHubCode_T<void> kHubMapEngineChanged{24};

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

// A hub code with the one record it carries, on Wayfarn's hub. Send broadcasts the record; Read
// gives the record of a message of this code, the empty record for a message of another code.
template <auto Code, typename Record = typename decltype(Code)::PayloadType>
struct TripHubMessage {
  static constexpr auto kCode = Code;
  static int32_t Send(int32_t sender, const Record& record) { return GetPrjMsgHub().Broadcast(sender, Code, record); }
  static Record Read(utHubParam_C param) { return param.Read(Code); }
};

// A code without a parameter.
template <auto Code>
struct TripHubMessage<Code, void> {
  static constexpr auto kCode = Code;
  static int32_t Send(int32_t sender) { return GetPrjMsgHub().Broadcast(sender, Code); }
};

using TripChangedMsg = TripHubMessage<kHubTripChanged>;
using ProjectClosedMsg = TripHubMessage<kPrjHubProjectClosed>;
using ContentChangedMsg = TripHubMessage<kHubContentChanged>;
using PhotosChangedMsg = TripHubMessage<kHubPhotosChanged>;
using PhotoPickedMsg = TripHubMessage<kHubPhotoPicked>;
using MediaChangedMsg = TripHubMessage<kHubMediaChanged>;
using MediaPickedMsg = TripHubMessage<kHubMediaPicked>;
using PlaceMarkSelectedMsg = TripHubMessage<kHubPlaceMarkSelected>;
using TrackSelectedMsg = TripHubMessage<kHubTrackSelected>;
using TrackPointChangedMsg = TripHubMessage<kHubTrackPointChanged>;
using ObjectChangedMsg = TripHubMessage<kPrjHubObjectChanged>;
using DistanceUnitChangedMsg = TripHubMessage<kHubDistanceUnitChanged>;
using PositionChangedMsg = TripHubMessage<kHubPositionChanged>;
using LanguageChangedMsg = TripHubMessage<kHubLanguageChanged>;
using TimeZoneChangedMsg = TripHubMessage<kHubTimeZoneChanged>;
using PhotoBalloonMsg = TripHubMessage<kHubPhotoBalloon>;
using DestinationsImportedMsg = TripHubMessage<kHubDestinationsImported>;
using DestinationsReloadedMsg = TripHubMessage<kHubDestinationsReloaded>;
using MapViewChangedMsg = TripHubMessage<kHubMapViewChanged>;
using MapEngineChangedMsg = TripHubMessage<kHubMapEngineChanged>;
