#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "CGraphWnd.h"
#include "utProgramHubs.h"

// The chart of the photo view: one line of the open project with its photo placemarks on the
// series, kept in step with the other views through the project hub. Registered on the hub from
// construction to destruction; it never hears its own broadcasts. A new or reloaded project (codes
// 0 and 2) is read from the program's workspace through openProject, whatever order the hub calls
// the chart and its owner in.
class CMireloGraphWnd : public CGraphWnd {
  Q_OBJECT

 public:
  // The project hub codes it follows and sends, with their payloads.
  static constexpr utHubCode_T<void> kHubProjectOpened{0};
  static constexpr utHubCode_T<void> kHubProjectReloaded{2};
  static constexpr utHubCode_T<int32_t> kHubDataChanged{4};             // the kind, not read
  static constexpr utHubCode_T<utHubSelection_S> kHubLineChosen{9};     // the line; sent with flag 1
  static constexpr utHubCode_T<vrkWayPoint_C*> kHubCursorPoint{10};
  static constexpr auto kHubObjectChanged = kPrjHubObjectChanged;       // rebuilt at the next paint
  static constexpr utHubCode_T<int32_t> kHubDistanceUnit{13};           // the distance system
  static constexpr utHubCode_T<utHubPosition_S> kHubCursorPosition{14};

  // The project the workspace has open; null when none is.
  using OpenProject = std::function<vrkProject_C*()>;
  // A line's figures as the program's track summaries give them: length, stopped time (100-ns
  // units) and top speed, and for each waypoint in line order whether a piece of a merged track
  // begins at it (the way into it was not travelled), and the time between the pieces, which is
  // neither moving nor stopped.
  struct LineFigures_S {
    double km = 0.0;
    int64_t stoppedTime = 0;
    double maxSpeed = 0.0;
    std::vector<bool> pieceStarts;
    int64_t gapTime = 0;
  };
  using LineFigures = std::function<LineFigures_S(vrkLine_C*)>;

  CMireloGraphWnd(int32_t distanceSystem, utMsgHub_C& hub, OpenProject openProject, QWidget* parent = nullptr);
  ~CMireloGraphWnd() override;

  int32_t GetListenerId() const { return m_listenerId; }
  // The owner calls it when the user picked a line in the attached combo.
  void OnLineComboChanged();
  // The chart's figures and distances follow the summaries from then on; without, a line is one
  // piece and its figures are the chart's own.
  void SetLineFigures(LineFigures figures);

 protected:
  void BuildSeries() override { BuildLineSeries(); }
  void BuildLineRows(vrkLine_C* line) override;
  void BuildLinePlacemarks(vrkLine_C* line) override;
  void OnCursorMoved(vrkWayPoint_C* waypoint, int32_t row) override;
  double LineKm(vrkLine_C* line) const override;

 private:
  static int32_t OnProjectNotify(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void OnNotify(int32_t code, utHubParam_C param);

  utMsgHub_C& m_hub;
  OpenProject m_openProject;
  LineFigures m_lineFigures;
  int32_t m_listenerId = 0;
};
