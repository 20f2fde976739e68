#pragma once

#include <cstdint>

#include "utLangString.h"

// Numbers of Velorit's string table. The texts of the shared logger windows are shown under the
// numbers of VeloritStrings.cpp (LoggerTextNumbers.h).
enum VeloritStringId : uint32_t {
  IDS_CANCEL = 91,
  IDS_LOGGER_RECORDS = 116,
  IDS_GPS_WRITE_FAILED = 130,
  IDS_ELAPSED_TIME_COLON = 142,
  IDS_REMOVE = 154,
  IDS_DELETE_TRACK_ASK = 171,
  IDS_GENERATING_KMZ = 172,
  IDS_CLEAR_ALL_DATA_ASK = 180,
  IDS_TRACK_NAME_COLON = 252,
  IDS_SPORT_TYPE_COLON = 254,
  IDS_EXPORT_TRACKS_FAILED = 256,
  IDS_UNIT_MONTH = 291,
  IDS_UNIT_WEEK = 292,
  IDS_MERGE_TRACKS = 317,
  IDS_TRACK_INFORMATION = 344,
  IDS_CLEARING_LOG = 398,
  IDS_STORAGE_EMPTY = 406,
  IDS_LOG_KEPT_UNSAVED = 23480,
  IDS_LOG_KEPT_NOT_IMPORTED = 23481,
  IDS_CLEAR_READ_LOG_ASK = 23482,
  IDS_CLEAR_LOGGER_ASK = 23483,
  // The area map's warning when a background image cannot be loaded (AreaMapWnd_V.h).
  IDS_OPEN_IMAGE_FAILED = 2000,
  IDS_OPEN_IMAGE_ERROR = 2001,
  // The export's notes on the checked activities whose track points cannot be read.
  IDS_EXPORT_NOTHING_READABLE = 2002,
  IDS_EXPORT_LEFT_OUT = 2003,
  // The start's wait for the workspace lock of another Velorit.
  IDS_WAITING_FOR_WORKSPACE = 2004,
  IDS_WAITING_FOR_WORKSPACE_TITLE = 2037,
  // The start ended without a first user.
  IDS_NO_FIRST_USER = 2038,
  IDS_EXIT_SAVE_FAILED_IN = 2039,
  // The spreadsheet export's messages.
  IDS_SHEET_CELL_OUTSIDE = 2005,
  IDS_SHEET_NOT_CREATED = 2006,
  IDS_SHEET_NOT_WRITTEN = 2007,
  IDS_SHEET_WRITTEN_TO = 2008,
  IDS_SHEET_NOT_OPENED = 2009,
  // The progress window while the Map Editor backs up the track file, and the box when it cannot.
  IDS_PREPARING_MAP_EDITOR = 2010,
  IDS_MAP_EDITOR_NO_BACKUP = 2012,
  // The wait of a restart for the Velorit it replaces or that restarts.
  IDS_WAITING_FOR_RESTART = 2011,
  // The save's progress texts and what a failed save tells.
  IDS_SAVING = 2040,
  IDS_SAVE_WAITS_FOR_LOCK = 2041,
  IDS_EXIT_SAVE_FAILED = 2042,
  IDS_ITS_DATABASE = 2043,
  IDS_SAVE_FAILED_REASON = 2044,
  IDS_EXIT_ACTIVITIES_LOST = 2045,
  IDS_EXIT_NOTHING_STORED = 2046,
  IDS_EXIT_TRACK_FILE_LOST = 2047,
  IDS_EDIT_LOST_REOPENED = 2048,
  IDS_EDIT_CHANGES_LOST = 2049,
  IDS_EDIT_KEPT = 2050,
  IDS_THE_SPORT_DATABASE = 2051,
  // Messages of the health report's export, the user's manual and the drift removal.
  IDS_NO_USER_TO_REPORT = 2052,
  IDS_PERIOD_TOO_LONG = 2053,
  IDS_MANUAL_MISSING = 2054,
  IDS_MANUAL_NOT_OPENED = 2055,
  IDS_DRIFT_NOT_REMOVED = 2056,
  // Titles, tabs, labels and buttons of the windows.
  IDS_GOOGLE_MAP_TAB = 2060,
  IDS_GRAPH_VIEW_TAB = 2061,
  IDS_MARKERS_INFO_TAB = 2062,
  IDS_TRACK_PROPERTIES_TITLE = 2063,
  IDS_TRACK_PLAY_PROPERTIES_TAB = 2064,
  IDS_MAP_ENGINE = 2065,
  IDS_BICYCLE_PROFILE = 2066,
  IDS_BIKE_NAME = 2067,
  IDS_REMOVE_BIKE = 2068,
  IDS_APPLY_CHANGE = 2069,
  IDS_EXPORT_REPORT = 2070,
  IDS_SELECT_FIELDS_TO_EXPORT = 2071,
  IDS_HEALTH_DIARY = 2072,
  IDS_FITNESS_GOAL_SETTING = 2073,
  IDS_EDIT_USER_PROFILE = 2074,
  IDS_MERGED_TRACK_NAME = 2075,
  IDS_SELECT_IGNORED_LAPS = 2076,
  IDS_IGNORE_LAP = 2077,
  IDS_OFFLINE_MAP_TAB = 2078,
  IDS_ITEM_LIST_TAB = 2079,
  IDS_RECORD_TABLE_TAB = 2080,
  IDS_CLEAR_LOG_AFTER_IMPORT = 2081,
  IDS_CREATE_WAYPOINTS = 2082,
  IDS_ABOUT_LINE = 2083,
  IDS_ABOUT_RIGHTS = 2084,
  IDS_EXPORTING_TRACKS = 2085,
  IDS_REMOVING_FILES = 2086,
  // The line of an activity's map and chart when its track file cannot be read.
  IDS_TRACK_FILE_UNREADABLE_NOTE = 2141,
  // How the offer of unsaved work names the project and its records.
  IDS_YOUR_ACTIVITIES = 4700,
  IDS_ACTIVITY = 4701,
  IDS_ACTIVITIES = 4702,
  IDS_SPORT_USER = 4703,
  IDS_SPORT_USERS = 4704,
  IDS_EQUIPMENT_ITEM = 4705,
  IDS_EQUIPMENT_ITEMS = 4706,
  IDS_DAILY_RECORD = 4707,
  IDS_DAILY_RECORDS = 4708,
  IDS_TRACK_FILE_NOUN = 4709,
  IDS_TRACK_FILES_NOUN = 4710,
};

// Makes Velorit's table the program's string table (LoadLangString, utLangString.h), with the
// numbers of the logger's texts in it.
void InstallVeloritStrings();
// Chooses the language of the texts at start: the "DisplayLanguage" setting when it is not 0, else
// the desktop's language, with 0 written so that the value exists.
void ApplyVeloritDisplayLanguage(uint16_t desktopLanguage);
