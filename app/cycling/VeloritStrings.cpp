/*
 * Supplies the program's English texts and connects the shared logger windows to their text
 * numbers. kStrings pairs string identifiers with texts and is wrapped by kTable; three further
 * tables give the number for each logger stage, result and dialog text, and kLoggerNumbers bundles
 * them. InstallVeloritStrings registers both sets, and ApplyVeloritDisplayLanguage separately
 * selects the language from the stored setting or the desktop. The tables are constants, so a text
 * or number is changed by editing its row, and nothing here alters them at run time.
 */
#include "VeloritStrings.h"

#include "CRegistrySetting.h"
#include "LoggerProgress.h"
#include "LoggerResult.h"
#include "LoggerTextNumbers.h"
#include "ProfileStrings.h"
#include "SummaryPageStrings.h"

namespace {

// The logger's texts are its English ones under the numbers below.
constexpr utLangStringRow_S kStrings[] = {
    {IDS_CANCEL, u"Cancel", nullptr},
    {IDS_DELETE_TRACK_ASK, u"Are you sure you want to delete this track?", nullptr},
    {IDS_GENERATING_KMZ, u"Generating KMZ file...", nullptr},
    {IDS_CLEAR_ALL_DATA_ASK, u"Are you sure you want to clear all data?", nullptr},
    {IDS_EXPORT_TRACKS_FAILED, u"Failed to export track(s)!", nullptr},
    {IDS_MERGE_TRACKS, u"Merge Tracks...", nullptr},
    {IDS_CLEARING_LOG, u"Clearing GPS log...", nullptr},
    {IDS_STORAGE_EMPTY, u"Device storage is empty now!", nullptr},
    // The activity summary pages.
    {IDS_TAB_SUMMARY, u"Summary", nullptr},
    {IDS_TRACK_NAME, u"Track Name", nullptr},
    {IDS_TAB_TIME, u"Time", nullptr},
    {IDS_TAB_DISTANCE, u"Distance", nullptr},
    {IDS_TAB_SPEED, u"Speed", nullptr},
    {IDS_TAB_ELEVATION, u"Elevation", nullptr},
    {IDS_SUMMARY_DATA, u"Summary Data", nullptr},
    {IDS_TOTAL_TIME_HMS, u"Total Time (h:m:s)", nullptr},
    {IDS_MOVING_TIME_HMS, u"Moving Time (h:m:s)", nullptr},
    {IDS_MOVING_SPEED, u"Moving Speed", nullptr},
    {IDS_ELEVATION_GAIN, u"Elevation Gain", nullptr},
    {IDS_AVG, u"avg.", nullptr},
    {IDS_MAX, u"max.", nullptr},
    {IDS_DISTANCE_DATA, u"Distance Data", nullptr},
    {IDS_TOTAL, u"Total", nullptr},
    {IDS_PERCENT_OF_TOTAL, u"% of Total", nullptr},
    {IDS_ASCENT, u"Ascent", nullptr},
    {IDS_DESCENT, u"Descent", nullptr},
    {IDS_FLAT, u"Flat", nullptr},
    {IDS_SPEED_DATA, u"Speed Data", nullptr},
    {IDS_AVERAGE, u"Average", nullptr},
    {IDS_MAXIMUM, u"Maximum", nullptr},
    {IDS_OVERALL_SPEED, u"Overall Speed", nullptr},
    {IDS_PACE_DATA, u"Pace Data", nullptr},
    {IDS_OVERALL_PACE, u"Overall Pace", nullptr},
    {IDS_MOVING_PACE, u"Moving Pace", nullptr},
    {IDS_ELEVATION_CHANGE, u"Elevation Change", nullptr},
    {IDS_ELEVATION_LOSS, u"Elevation Loss", nullptr},
    {IDS_NET_ELEVATION_CHANGE, u"Net Elevation Change", nullptr},
    {IDS_VERTICAL_SPEED, u"Vertical Speed", nullptr},
    {IDS_GRADE, u"Grade", nullptr},
    {IDS_AVERAGE_PERCENT, u"Average (%)", nullptr},
    {IDS_MAXIMUM_PERCENT, u"Maximum (%)", nullptr},
    {IDS_OVERALL_GRADE, u"Overall Grade", nullptr},
    {IDS_ASCENT_GRADE, u"Ascent Grade", nullptr},
    {IDS_DESCENT_GRADE, u"Descent Grade", nullptr},
    {IDS_START_ELEVATION, u"Start Elevation:", nullptr},
    {IDS_FINISH_ELEVATION, u"Finish Elevation:", nullptr},
    {IDS_MIN_ELEVATION, u"Min. Elevation:", nullptr},
    {IDS_MAX_ELEVATION, u"Max. Elevation:", nullptr},
    {IDS_TIME_DATA, u"Time Data", nullptr},
    {IDS_TOTAL_TIME, u"Total Time", nullptr},
    {IDS_START_TIME, u"Start Time", nullptr},
    {IDS_END_TIME, u"End Time", nullptr},
    {IDS_MOVING_TIME, u"Moving Time", nullptr},
    {IDS_STOPPED_TIME, u"Stopped Time", nullptr},
    {IDS_START_TIME_COLON, u"Start Time:", nullptr},
    {IDS_FINISH_TIME_COLON, u"Finish Time:", nullptr},
    {IDS_TIME_ZONE_COLON, u"Time Zone:", nullptr},
    {IDS_SPORT_CYCLING, u"Cycling", nullptr},
    {IDS_SPORT_RUNNING, u"Running", nullptr},
    {IDS_SPORT_HIKING, u"Hiking", nullptr},
    {IDS_SPORT_MOTOR_CYCLING, u"Motor Cycling", nullptr},
    {IDS_SPORT_ROWING, u"Rowing", nullptr},
    {IDS_SPORT_SKIING, u"Skiing", nullptr},
    {IDS_SPORT_MULTISPORT, u"MultiSport", nullptr},
    {IDS_SPORT_OTHER, u"Other", nullptr},
    {IDS_CALORIES, u"Calories", nullptr},
    {IDS_SPORT_TYPE, u"Sport Type", nullptr},
    {IDS_NOTE, u"Note", nullptr},
    {IDS_TIME_ZONE, u"Time Zone", nullptr},
    {IDS_MAXIMUM_SPEED, u"Maximum Speed", nullptr},
    {IDS_SUMMARY_INFORMATION, u"Summary Information", nullptr},
    {IDS_WEATHER, u"Weather", nullptr},
    {IDS_ATTENDEES, u"Attendees", nullptr},
    {IDS_START_PLACE, u"Start Place", nullptr},
    {IDS_END_PLACE, u"End Place", nullptr},
    {IDS_EQUIPMENT, u"Equipment", nullptr},
    {IDS_SPORT_CAR_RACING, u"Car Racing", nullptr},
    // The user profile windows.
    {IDS_OK, u"OK", nullptr},
    {IDS_SELECT_GENDER, u"Please select your gender.", nullptr},
    {IDS_BAD_BIRTH_DATE, u"Birth date field is empty or wrong format. Please input correct birth date again.", nullptr},
    {IDS_BAD_WEIGHT, u"The weight field is empty or incorrect format. Please input weight information again.", nullptr},
    {IDS_NEED_NAME, u"You must give a name.", nullptr},
    {IDS_DELETE_USER_ASK, u"Are you sure you want to delete this user?", nullptr},
    {IDS_UNIT_FT, u"ft", nullptr},
    {IDS_ACTIVE_USER, u"Active User", nullptr},
    {IDS_USER_PROFILE, u"User Profile", nullptr},
    {IDS_USER_NAME_COLON, u"User Name:", nullptr},
    {IDS_GENDER_COLON, u"Gender:", nullptr},
    {IDS_MALE, u"Male", nullptr},
    {IDS_FEMALE, u"Female", nullptr},
    {IDS_BIRTH_DATE_COLON, u"Birth Date:", nullptr},
    {IDS_WEIGHT_COLON, u"Weight:", nullptr},
    {IDS_UNIT_KG, u"kg", nullptr},
    {IDS_REMOVE_USER, u"Remove User", nullptr},
    {IDS_ADD_NEW_USER, u"Add New User", nullptr},
    {IDS_PROFILE, u"Profile", nullptr},
    {IDS_USER, u"User", nullptr},
    {IDS_ADD_NEW_USER_LINK, u"Add New User...", nullptr},
    {IDS_EDIT_USER_PROFILE_LINK, u"Edit User Profile...", nullptr},
    {IDS_USER_NAME, u"User Name", nullptr},
    {IDS_GENDER, u"Gender", nullptr},
    {IDS_BIRTH_DATE, u"Birth Date", nullptr},
    {IDS_WEIGHT, u"Weight", nullptr},
    {IDS_USER_INFORMATION, u"User Information", nullptr},
    {IDS_UNIT_IN, u"in", nullptr},
    {IDS_UNIT_CM, u"cm", nullptr},
    {IDS_UNIT_POUND, u"pound", nullptr},
    {IDS_HEIGHT, u"Height", nullptr},
    {IDS_ACTIVITY_TYPE, u"Activity Type", nullptr},
    {IDS_BAD_HEIGHT, u"The height field is empty or incorrect format. Please input height information again.", nullptr},
    {IDS_SELECT_TRACK, u"Select Track", nullptr},
    {IDS_TOTAL_DISTANCE, u"Total Distance", nullptr},
    {IDS_SELECT_TRACKS_TO_ADD, u"Please select tracks to add to current project:", nullptr},
    {IDS_SELECT_TRACKS_TO_MERGE, u"Please select two or more tracks to merge into one track:", nullptr},
    {IDS_SELECT_TRACKS_TO_COMPARE, u"Please select track(s) to compare...", nullptr},
    {IDS_DATE, u"Date", nullptr},
};

// The array is handed over without a separate row count, so a new text needs only its row in
// kStrings. Being constexpr, the table is complete before any code runs and can be installed at
// any point of the start-up.
constexpr utLangStringTable_C kTable(kStrings);

// What the logger is doing, by text number. The numbers are not one unbroken run: they go from 97
// to 99 and then from 109 to 118. Each stage is therefore paired with its number explicitly;
// adding an offset to the stage's own value could not bridge the gap.
constexpr LoggerTextNumber_S kStageNumbers[] = {
    {LoggerStage::kFirmwareUpdate, 97},      {LoggerStage::kEntry, 98},     {LoggerStage::kSector, 99},
    {LoggerStage::kCreatingLine, 109},       {LoggerStage::kScanPort, 110}, {LoggerStage::kReadLog, 111},
    {LoggerStage::kReadStatus, 112},         {LoggerStage::kClearLog, 113}, {LoggerStage::kConfigure, 114},
    {LoggerStage::kInitialize, 115},         {LoggerStage::kRecords, 116},  {LoggerStage::kHotStart, 117},
    {LoggerStage::kUploadDestinations, 118},
};
// How a logger operation ended, by text number. The numbers run from 129 to 138 without a gap, but
// each row still names its result, so the pairs stay right if the order of the LoggerResult
// constants changes. A new result needs a row of its own here.
constexpr LoggerTextNumber_S kResultNumbers[] = {
    {LoggerResult::kNoConnection, 129},       {LoggerResult::kNoValidAnswer, 130},
    {LoggerResult::kReadFailed, 131},         {LoggerResult::kProjectWriteFailed, 132},
    {LoggerResult::kTempFileFailed, 133},     {LoggerResult::kNoData, 134},
    {LoggerResult::kHandshakeFailed, 135},    {LoggerResult::kAssistDownloadFailed, 136},
    {LoggerResult::kAssistUploadFailed, 137}, {LoggerResult::kDestinationWriteFailed, 138},
};
// Labels and messages of the logger's dialogs, by text number. A number may serve two tables: 113
// is used here for kClearLog and above for the stage of the same name, so changing that text
// affects both places. Related texts need not be neighbours either: the sports run from 260 to 269
// with 261 used for kMemoryUsed and 267 left out, while kCarRacing has 626, and kKg has 306 but
// kLbs 625.
constexpr LoggerTextNumber_S kDialogNumbers[] = {
    {LoggerDialogText::kOk, 90},
    {LoggerDialogText::kCancel, 91},
    {LoggerDialogText::kClearLog, 113},
    {LoggerDialogText::kConnecting, 119},
    {LoggerDialogText::kConfigureGps, 174},
    {LoggerDialogText::kClearAllData, 180},
    {LoggerDialogText::kCycling, 260},
    {LoggerDialogText::kMemoryUsed, 261},
    {LoggerDialogText::kRunning, 262},
    {LoggerDialogText::kHiking, 263},
    {LoggerDialogText::kMotorCycling, 264},
    {LoggerDialogText::kRowing, 265},
    {LoggerDialogText::kSkiing, 266},
    {LoggerDialogText::kMultiSport, 268},
    {LoggerDialogText::kOtherSport, 269},
    {LoggerDialogText::kKg, 306},
    {LoggerDialogText::kGeneral, 357},
    {LoggerDialogText::kLogEvery, 367},
    {LoggerDialogText::kSeconds, 369},
    {LoggerDialogText::kResetDevice, 372},
    {LoggerDialogText::kBadDeviceName, 373},
    {LoggerDialogText::kSmartLog, 432},
    {LoggerDialogText::kMemoryFull, 624},
    {LoggerDialogText::kLbs, 625},
    {LoggerDialogText::kCarRacing, 626},
};
// The order is stages, results, dialog texts. All three arrays have the same row type, so the
// compiler may not notice if two of them are swapped, and the logger would then look up its
// numbers in the wrong table.
constexpr LoggerTextNumbers_S kLoggerNumbers{kStageNumbers, kResultNumbers, kDialogNumbers};

}  // namespace

// Both calls receive the address of a constant that lives as long as the program, so the pointers
// stay valid however long they are kept. Moving either table into a local variable would break
// that.
void InstallVeloritStrings() {
  SetProgramStringTable(&kTable);
  SetLoggerTextNumbers(&kLoggerNumbers);
}

// A stored 0 means "follow the desktop". With 0 stored and a desktop language of 1031, the texts
// use 1031; with 1033 stored, they use 1033 whatever the desktop says.
void ApplyVeloritDisplayLanguage(uint16_t desktopLanguage) {
  const uint16_t stored = CRegistrySetting::g_GetDisplayLanguage();
  // Writes 0 and not the desktop's language. Storing 1031 here would fix the choice for good, and
  // a later change of the desktop's language would no longer be followed.
  if (stored == 0) CRegistrySetting::g_SetDisplayLanguage(0);
  // The setting was read once, before the write above, so this choice rests on the value found at
  // start.
  SetLangStringLanguage(stored != 0 ? stored : desktopLanguage);
}
