#pragma once

#include <cstdint>

#include "velorit/VeloritStrings.h"

// Numbers of Velorit's string table that the lap analysis pages, their lap tables, the lap export
// and the lap dialogs show.
enum LapAnalysisString : uint32_t {
  IDS_LAP = 607,
  IDS_LAP_DIFF = 608,
  IDS_LAP_MIN_SPEED = 609,
  IDS_LAP_SPEED_VIEW = 610,
  IDS_NO_LAP_INFO = 611,
  IDS_LAP_SECTOR_VIEW = 612,
  IDS_LAP_SPLIT_VIEW = 613,
  IDS_LAP_POINT_VIEW = 614,
  IDS_LAP_SECTOR = 615,
  IDS_LAP_SPLIT_COLUMN = 616,
  IDS_LAP_POINT = 617,
  IDS_LAP_BEST = 622,
  IDS_LAP_BY_DISTANCE = 632,
  IDS_LAP_BY_TIME = 633,
  IDS_LAP_BY_LAP_POINTS = 634,
  IDS_LAP_COMPARISON = 635,
  IDS_LAP_UPDATE = 636,
  IDS_LAP_SELECT = 637,
  IDS_LAP_EXPORT = 638,
  IDS_LAP_POINT_TYPE_SETTING = 640,
  IDS_LAP_POINT_TYPE = 641,
  IDS_LAP_START_AND_FINISH = 642,
  IDS_SKI_LAP_UPDATE = 646,
  IDS_SKI_LAP_EXPORT = 647,
};
