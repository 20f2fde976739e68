#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

class CHtmlInfoPane;
class QWidget;
struct LapPageLook_S;

// What tells the skiing lap analysis page from the lap analysis page; everything else of the two
// is one implementation.
struct LapAnalysisVariant_S {
  int32_t pageId;          // the navigator page that shows the work area
  QColor background;       // of the work area and its option controls
  QColor optionText;       // of the option controls' texts
  QColor mapBackground;    // of the offline map
  bool lapPointIcons;      // the offline map's lap point icon style
  bool skiMapOption;       // the web map's skiing lap option instead of the lap option
  uint32_t updateText;     // "Update Lap Info Now!"
  uint32_t exportText;     // "Export Lap Info ..."
  QString bannerStrip;     // resource paths of the banner pictures
  QString bannerTitle;
  const LapPageLook_S* look;  // of the lap tables
  CHtmlInfoPane* (*makeLapPane)(QWidget* parent);  // CLapInfoWeb or CSkiLapInfoWeb

  static const LapAnalysisVariant_S kCycling;
  static const LapAnalysisVariant_S kSkiing;
};
