#pragma once

#include <cstdint>

#include "velorit/VeloritStrings.h"

// Numbers of Velorit's string table that the activity dialogs and their panes show besides those
// of the summary pages, map pages, equipment and shell.
enum ActivityDialogString : uint32_t {
  IDS_SERIES_ALTITUDE = 242,
  IDS_SERIES_ACCELERATION = 243,
  IDS_PLAY_CONTROL = 245,
  IDS_PANE_INFO = 246,
  IDS_PANE_PACE_MS = 247,
  IDS_PANE_TIME_OF_DAY_HMS = 249,
  IDS_PANE_LATITUDE = 250,
  IDS_PANE_LONGITUDE = 251,
  IDS_USER_COLON = 253,
  IDS_DAYLIGHT_SAVING_TIME = 255,
  IDS_COLOR_COLON = 257,
  IDS_LINE_WIDTH_COLON = 258,
  IDS_WEATHER_COLON = 340,
  IDS_ATTENDEES_COLON = 341,
  IDS_START_PLACE_COLON = 342,
  IDS_END_PLACE_COLON = 343,
  IDS_TRACK_STYLE = 345,
  IDS_PLAY = 349,
  IDS_STOP = 350,
  IDS_MARKER_DIFFERENCE = 419,
  IDS_VIEW_OPTIONS = 489,
  IDS_SERIES_SRTM_ELEVATION = 559,
  IDS_EQUIPMENT_BUTTON = 590,
  IDS_BOUND_EQUIPMENT = 591,
};
