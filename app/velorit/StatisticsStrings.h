#pragma once

#include <cstdint>

#include "velorit/VeloritStrings.h"

// Numbers of Velorit's string table that the statistics page, its work area and chart show.
enum StatisticsString : uint32_t {
  IDS_THIS_WEEK = 272,
  IDS_LAST_WEEK = 273,
  IDS_THIS_MONTH = 274,
  IDS_LAST_MONTH = 275,
  IDS_PAST_MONTH = 276,
  IDS_PAST_3_MONTHS = 277,
  IDS_PAST_6_MONTHS = 278,
  IDS_THIS_YEAR = 279,
  IDS_LAST_YEAR = 280,
  IDS_PAST_YEAR = 281,
  IDS_PAST_30_DAYS = 282,
  IDS_PAST_60_DAYS = 283,
  IDS_PAST_90_DAYS = 284,
  IDS_SELECT_OPTIONS_FOR_GRAPH = 286,
  IDS_SHOW_COLON = 287,
  IDS_FROM_COLON = 288,
  IDS_TO_COLON = 289,
  IDS_TIME_UNIT = 290,
  IDS_UNIT_DAY = 293,
  IDS_CHART_VIEW = 294,
  IDS_TABLE_VIEW = 295,
  IDS_NUMBER_OF_ACTIVITIES = 299,
  IDS_ALL_TYPES = 331,
  IDS_UNIT_ACTIVITY = 332,
};
