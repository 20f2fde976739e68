#pragma once

#include <cstdint>

#include "CSportDate.h"
#include "utProgramHubs.h"

class CSportCalendarWnd;
class CSportEquipment;
class CSportGraphWnd;
class CSportTrack;
class CSportUser;
struct CSportPointInfo;

// Velorit's hub codes and the record each carries (passed by address, the sender's, valid during
// the broadcast). The application hub (GetAppMsgHub) carries the sport views' codes 300 to 315;
// the project hub (GetPrjMsgHub) those of the map and photo side, with kPrjHubProjectClosed and
// kPrjHubObjectChanged of the shared code.

// Application hub.
// UsersChange_S.
inline constexpr int32_t kAppHubUsersChanged = 300;
// Activities were imported and the sport database saved: an int32_t 0, not read.
inline constexpr int32_t kAppHubImportSaved = 301;
// Sport data (activities, health records, goals, lap points) changed: SportDataChange_S.
inline constexpr int32_t kAppHubSportDataChanged = 302;
// The map editors changed a map object: SportDataChange_S.
inline constexpr int32_t kAppHubMapObjectChanged = 303;
// EquipChange.
inline constexpr int32_t kAppHubEquipmentChanged = 304;
// The selected equipment item changed: a CSportEquipment*, null for none.
inline constexpr int32_t kAppHubEquipmentSelected = 305;
// The selected activity changed: a CSportTrack*, null for none.
inline constexpr int32_t kAppHubActivitySelected = 306;
// The display language changed: the uint16_t language id.
inline constexpr int32_t kAppHubLanguageChanged = 307;
// The unit settings changed: the int32_t distance unit.
inline constexpr int32_t kAppHubDistanceUnitChanged = 308;
// An area map's view moved: utHubMapView_S.
inline constexpr int32_t kAppHubMapViewMoved = 309;
// The point under the chart cursor or the replay position: a const CSportPointInfo*.
inline constexpr int32_t kAppHubTrackPointChanged = 310;
// The position of that point: utHubLatLon_S.
inline constexpr int32_t kAppHubTrackPositionChanged = 311;
// A chart's two marks changed or the chart was rebuilt: a CSportGraphWnd*.
inline constexpr int32_t kAppHubChartMarksChanged = 312;
// A calendar's selection changed: a CSportCalendarWnd*.
inline constexpr int32_t kAppHubCalendarSelectionChanged = 313;
// A calendar day was double-clicked: CalendarDayPick_S.
inline constexpr int32_t kAppHubCalendarDayPicked = 314;
// The map page engine setting changed: no parameter.
inline constexpr int32_t kAppHubMapEngineChanged = 315;

// Project hub (besides kPrjHubProjectClosed and kPrjHubObjectChanged).
// A project was opened or reloaded: no parameter.
inline constexpr int32_t kPrjHubProjectOpened = 0;
inline constexpr int32_t kPrjHubProjectReloaded = 2;
// The photo list changed: an int32_t kind.
inline constexpr int32_t kPrjHubPhotosChanged = 4;
// A line was chosen on the photo chart: utHubSelection_S.
inline constexpr int32_t kPrjHubLineChosen = 9;
// The photo chart's cursor is on a track point: a vrkWayPoint_C*.
inline constexpr int32_t kPrjHubTrackPointChanged = 10;
// The distance unit changed: the int32_t unit.
inline constexpr int32_t kPrjHubDistanceUnitChanged = 13;
// The current position marker moved: utHubPosition_S.
inline constexpr int32_t kPrjHubPositionChanged = 14;

struct UsersChange_S {
  enum Kind : int32_t { kAdded = 0, kRemoved = 1, kDataChanged = 2, kActiveUserSet = 3 };
  int32_t kind = kAdded;
  CSportUser* user = nullptr;
};

struct SportDataChange_S {
  enum Kind : int32_t {
    kChanged = 0,           // the object's activity changed; no object: anything may have
    kActivityRemoved = 2,   // activity: the removed one
    kPointAdded = 3,        // a stop marker, lap point or placemark; id: its identifier
    kLapPointRemoved = 4,   // id: its identifier
    kLinePointsChanged = 5,  // the line
    kLineChanged = 6,       // the line
  };
  // Kinds of kAppHubMapObjectChanged; object: the POI or line, id: a removed one's identifier.
  enum MapKind : int32_t {
    kMapObjectMoved = 0,       // a POI moved, or a line whose removed points came back
    kMapLineRestored = 1,      // the new line of a removed track
    kMapLineRemoved = 2,       // id
    kMapPlaceMarkRestored = 3,  // the new POI of a removed placemark
    kMapPlaceMarkRemoved = 4,  // id
    kMapLinePointsRemoved = 5,  // the line
    kMapWayPointMoved = 6,     // the line
  };
  int32_t kind = kChanged;
  vrkObj_C* object = nullptr;
  int32_t id = 0;
  CSportTrack* activity = nullptr;
};

struct EquipChange {
  enum Code : int32_t { kAdded = 0, kRemoved = 1, kChanged = 2 };
  int32_t code = kAdded;
  CSportEquipment* item = nullptr;  // null for kRemoved
};

struct CalendarDayPick_S {
  CSportCalendarWnd* calendar = nullptr;
  CSportDate day;
};
