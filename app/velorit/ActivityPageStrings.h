#pragma once

#include <cstdint>

// Numbers of Velorit's string table that the activity page shows besides those of the summary
// pages and the shell.
enum ActivityPageString : uint32_t {
  IDS_TAB_GRAPH = 102,
  IDS_TAB_PLAY = 141,
  IDS_REMOVE_TRACK = 271,
  IDS_EDIT_TRACK_PROPERTIES = 318,
  IDS_MERGE_TRACKS_FAILED = 320,
  IDS_REMOVE_DRIFT_POINTS = 639,
};
