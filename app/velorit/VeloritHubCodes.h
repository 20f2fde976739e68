#pragma once

#include <cstdint>

#include "velorit/CSportDate.h"
#include "utProgramHubs.h"

class CSportCalendarWnd;
class CSportEquipment;
class CSportGraphWnd;
class CSportTrack;
class CSportUser;
struct CSportPointInfo;

// Velorit's hub codes, each with the payload it carries (passed by address, the sender's, valid
// during the broadcast). The application hub (GetAppMsgHub) carries the sport views' codes 300 to
// 315; the project hub (GetPrjMsgHub) those of the map and photo side, with kPrjHubProjectClosed
// and kPrjHubObjectChanged of the shared code. The payload records follow the codes.
struct UsersChange_S;
struct SportDataChange_S;
struct EquipChange;
struct CalendarDayPick_S;

// Application hub.
inline constexpr utHubCode_T<UsersChange_S> kAppHubUsersChanged{300};
// Activities were imported and the sport database saved: 0, not read.
inline constexpr utHubCode_T<int32_t> kAppHubImportSaved{301};
// Sport data (activities, health records, goals, lap points) changed.
inline constexpr utHubCode_T<SportDataChange_S> kAppHubSportDataChanged{302};
// The map editors changed a map object.
inline constexpr utHubCode_T<SportDataChange_S> kAppHubMapObjectChanged{303};
inline constexpr utHubCode_T<EquipChange> kAppHubEquipmentChanged{304};
// The selected equipment item changed: the item, null for none.
inline constexpr utHubCode_T<CSportEquipment*> kAppHubEquipmentSelected{305};
// The selected activity changed: the activity, null for none.
inline constexpr utHubCode_T<CSportTrack*> kAppHubActivitySelected{306};
// The display language changed: the language id.
inline constexpr utHubCode_T<uint16_t> kAppHubLanguageChanged{307};
// The unit settings changed: the distance unit.
inline constexpr utHubCode_T<int32_t> kAppHubDistanceUnitChanged{308};
// An area map's view moved.
inline constexpr utHubCode_T<utHubMapView_S> kAppHubMapViewMoved{309};
// The point under the chart cursor or the replay position.
inline constexpr utHubCode_T<const CSportPointInfo*> kAppHubTrackPointChanged{310};
// The position of that point.
inline constexpr utHubCode_T<utHubLatLon_S> kAppHubTrackPositionChanged{311};
// A chart's two marks changed or the chart was rebuilt: the chart.
inline constexpr utHubCode_T<CSportGraphWnd*> kAppHubChartMarksChanged{312};
// A calendar's selection changed: the calendar.
inline constexpr utHubCode_T<CSportCalendarWnd*> kAppHubCalendarSelectionChanged{313};
// A calendar day was double-clicked.
inline constexpr utHubCode_T<CalendarDayPick_S> kAppHubCalendarDayPicked{314};
// The map page engine setting changed: no parameter.
inline constexpr utHubCode_T<void> kAppHubMapEngineChanged{315};

// Project hub (besides kPrjHubProjectClosed and kPrjHubObjectChanged).
// A project was opened or reloaded: no parameter.
inline constexpr utHubCode_T<void> kPrjHubProjectOpened{0};
inline constexpr utHubCode_T<void> kPrjHubProjectReloaded{2};
// The photo list changed: the kind.
inline constexpr utHubCode_T<int32_t> kPrjHubPhotosChanged{4};
// A line was chosen on the photo chart.
inline constexpr utHubCode_T<utHubSelection_S> kPrjHubLineChosen{9};
// The photo chart's cursor is on a track point.
inline constexpr utHubCode_T<vrkWayPoint_C*> kPrjHubTrackPointChanged{10};
// The distance unit changed: the unit.
inline constexpr utHubCode_T<int32_t> kPrjHubDistanceUnitChanged{13};
// The current position marker moved.
inline constexpr utHubCode_T<utHubPosition_S> kPrjHubPositionChanged{14};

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
