#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "MarkerInfo.h"

class CSportGraphWnd;
class CSportTrack;
class QWidget;

// What the map windows reach of the windows around them, set once at start by the program (the
// frame, the activity and lap analysis pages); each does nothing while unset.
struct MapPageHosts {
  // The lap point a user chose in the lap point type dialog: type 0 start and finish, 1 start,
  // 2 finish, 3 split, at a position.
  struct LapPointChoice {
    int32_t type = 0;
    double latitude = 0.0;
    double longitude = 0.0;
  };

  // The status bar's location pane.
  std::function<void(const QString& text)> setLocationText;
  // The track replay dialog of the activity page: whether the map shows the earth view.
  std::function<void(bool earth)> setEarthView;
  // Runs the Map Editor dialog for the track modally.
  std::function<void(CSportTrack* track, QWidget* parent)> runMapEditor;
  // Runs the lap point type dialog at the position; none when it was cancelled.
  std::function<std::optional<LapPointChoice>(double latitude, double longitude, QWidget* parent)> chooseLapPoint;
  // Writes the sport database after a lap point change the user confirmed on a lap page, telling a
  // failed write over the owner.
  std::function<void(QWidget* owner)> storeConfirmedEdit;
  void StoreConfirmed(QWidget* owner) const {
    if (storeConfirmedEdit) storeConfirmedEdit(owner);
  }

  // Fills the record with the two markers of a chart window (the parameter of the hub's chart
  // marker message); false unless the chart shows a track and both markers.
  std::function<bool(const CSportGraphWnd* chart, MarkerInfo_S& markers)> readChartMarkers;

  static MapPageHosts& Get();
};
