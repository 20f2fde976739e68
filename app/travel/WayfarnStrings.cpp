/*
 * Supplies the program's English texts and tells the logger code which text number belongs to each
 * of its stages, results and dialog labels. The data are constant tables built at compile time:
 * one of texts by number, and three that pair a logger value with a number, gathered into one
 * structure. InstallWayfarnStrings hands the addresses of the text table and that structure to the
 * shared code, which is how they come into use. Separately, ApplyWayfarnDisplayLanguage picks the
 * display language from the saved setting or, when none is saved, from the desktop, and makes it
 * current.
 */
#include "WayfarnStrings.h"

#include "CRegistrySetting.h"
#include "LoggerProgress.h"
#include "LoggerResult.h"
#include "LoggerTextNumbers.h"

namespace {

// The stage texts and the logger's messages are the logger's English ones (LoggerTextNumbers.h).
constexpr utLangStringRow_S kStrings[] = {
    {IDS_LOGGER_NEARLY_FULL_CAPTION, u"Device memory is nearly full...", nullptr},
    {IDS_LOGGER_NEARLY_FULL, u"The data logger is almost full (%d%s used) , do you want to clear log?",
     nullptr},
    {IDS_MUST_GIVE_NAME, u"You must give a name.", nullptr},
    {IDS_ERR_BAD_NAME, u"Name exists or is invalid. Please give another new name.", nullptr},
    {IDS_ENTER_NAME, u"<Enter Name>", nullptr},
    {IDS_TEMPLATE_EXISTS, u"Template project %s exists.\nDo you want to replace it with the current project?", nullptr},
    {IDS_ERR_CREATE_FOLDER, u"Fail to create directory - %s !", nullptr},
    {IDS_ERR_NOT_FOLDER, u"'%s' is not a directory!", nullptr},
    {IDS_ERR_NO_SUCH_PROJECT, u"Project - '%s' is not exist.", nullptr},
    {IDS_ERR_DELETE_PROJECT, u"Failed to delete project - %s!", nullptr},
    {IDS_ERR_RENAME_PROJECT, u"Failed to rename project - %s!", nullptr},
    {IDS_ERR_RENAME_FOLDER, u"Failed to rename directory - %s!", nullptr},
    {IDS_ERR_NO_TEMPLATE, u"Template project '%s' is not exist.", nullptr},
    {IDS_ERR_DELETE_TEMPLATE, u"Failed to delete template project - %s!", nullptr},
    {IDS_ERR_CREATE_MAP, u"Failed to create map - %s!", nullptr},
    {IDS_ERR_DELETE_MAP, u"Failed to delete map - %s!", nullptr},
    {IDS_ERR_DELETE_FILE, u"Failed to delete file - %s!", nullptr},
    {IDS_ERR_CREATE_FILE, u"Failed to create file - %s!", nullptr},
    {IDS_ERR_NO_PROJECT, u"There is no active project!", nullptr},
    {IDS_ERR_COPY_FILE, u"Failed to copy file - %s!", nullptr},
    {IDS_ERR_MOVE_FILE, u"Failed to move file - %s!", nullptr},
    {IDS_ERR_ICON_EXISTS, u"Icon '%s' exists.", nullptr},
    {IDS_SURE_TO_DELETE, u"Are you sure you want to delete %s?", nullptr},
    {IDS_BUILD_DATE, u"Build Date: ", nullptr},
    {IDS_METRIC, u"Metric", nullptr},
    {IDS_IMPERIAL, u"Imperial", nullptr},
    {IDS_NAUTICAL, u"Nautical", nullptr},
    {IDS_WND_TABS, u"Wnd Tabs", nullptr},
    {IDS_PHOTO_VIEW, u"Photo View", nullptr},
    {IDS_PHOTO_LIST, u"Photo List", nullptr},
    {IDS_DISPLAY_TIME_ZONE, u"Display Time Zone:", nullptr},
    {IDS_GOOGLE_MAP, u"Google Map", nullptr},
    {IDS_DESCRIPTION, u"Description", nullptr},
    {IDS_ERR_NO_DATA, u"No data in device.", nullptr},
    {IDS_ERR_NO_RAPI, u"Failed to load rapi.dll!", nullptr},
    {IDS_ERR_NO_DEVICE, u"Failed to connect to Windows Mobile device!", nullptr},
    {IDS_UNIT_AND_COORDINATION, u"Unit and Coordination", nullptr},
    {IDS_LAT_LONG, u"Lat/Long:", nullptr},
    {IDS_DMS, u"Degrees, Minutes, Seconds", nullptr},
    {IDS_DEGREES, u"Degrees", nullptr},
    {IDS_PHOTO, u"Photo", nullptr},
    {IDS_ABOUT, u"About", nullptr},
    {IDS_METERS, u"meters", nullptr},
    {IDS_CHINA_GOOGLE_MAP, u"Display China Google Map", nullptr},
    {IDS_TRACK_LIST, u"Track List", nullptr},
    {IDS_OLD_NAME, u"Old Name:", nullptr},
    {IDS_NEW_NAME, u"New Name:", nullptr},
    {IDS_SELECT_TRACKS_TO_EXPORT, u"Please select tracks to export:", nullptr},
    {IDS_ERR_PROJECT_EXISTS, u"Project exists!", nullptr},
    {IDS_MEDIA_LIST, u"Media List", nullptr},
    {IDS_TECHNICAL_SUPPORT, u"Technical Support", nullptr},
    {IDS_INVALID_CATEGORY, u"Empty name or invalid string(only English or Digit is vaild for the name field). Please input the name again.", nullptr},
    {IDS_SELECT_DEST_ITEMS_PROMPT, u"Please select destination items:", nullptr},
    {IDS_SELECT_DEST_ITEMS, u"Select Destination Items", nullptr},
    {IDS_SAVE_CHANGES, u"Save changes to %s?", nullptr},
    {IDS_SPEED_ALTITUDE_VIEW, u"Speed/Altitude View", nullptr},
    {IDS_UNTITLED, u"Untitled", nullptr},
    {IDS_ABOUT_WAYFARN, u"About Wayfarn", nullptr},
    {IDS_SELECT_TRACKS_TO_MERGE, u"Please select two or more tracks to merge into one track:", nullptr},
    {IDS_TRACK, u"Track", nullptr},
    {IDS_SEPARATE_TRACKS, u"Separate tracks when waypoint time difference is more than", nullptr},
    {IDS_GROUP_PHOTOS, u"Group photos when distance is less than", nullptr},
    {IDS_MERGE_FAILED, u"Failed to merge tracks!", nullptr},
    {IDS_IMPORT_WIZARD_TITLE, u"Welcome to Import Wizard...", nullptr},
    {IDS_EXPORT_WIZARD_TITLE, u"Welcome to Export Wizard...", nullptr},
    {IDS_DAYLIGHT_SAVING, u"Daylight Saving Time", nullptr},
    {IDS_TRIPS_TREE, u"Trips Tree  -  (%d trips)", nullptr},
    {IDS_REMOVE_CURRENT_TRIP, u"Remove current trip - %s?", nullptr},
    {IDS_NEW_TRIP, u"New Trip", nullptr},
    {IDS_RENAME_TRIP, u"Rename Trip", nullptr},
    {IDS_SAVE_TRIP, u"Save Trip", nullptr},
    {IDS_REMOVE_CURRENT_TRIP_LINK, u"Remove Current Trip", nullptr},
    {IDS_ERR_OPEN_PROJECT, u"Failed to open project - %s.", nullptr},
    {IDS_ERR_SAVE_PROJECT, u"Failed to save project - %s.", nullptr},
    {IDS_DISTANCE_UNIT, u"Distance unit:", nullptr},
    {IDS_PHOTO_TIME_ZONE, u"Photo Time Zone:", nullptr},
    {IDS_MAX_PHOTO_DIFF, u"Max photo/track diff time:", nullptr},
    {IDS_MINUTES, u"minutes", nullptr},
    {IDS_DISPLAY_LANGUAGE, u"Display Language", nullptr},
    {IDS_PREFERRED_LANGUAGE, u"Preferred Language:", nullptr},
    {IDS_OPTIONS, u"Options", nullptr},
    {IDS_OK, u"OK", nullptr},
    {IDS_CANCEL, u"Cancel", nullptr},
    {IDS_KMZ_GENERATING, u"Generating KMZ file...", nullptr},
    {IDS_PHOTO_SHIFTING, u"Shifting photo/media time...", nullptr},
    {IDS_PHOTO_GEOTAGGING, u"Writing GPS info into photos...", nullptr},
    {IDS_PHOTO_ADDING, u"Add Photos...", nullptr},
    {IDS_TRACK_EXPORT_FAILED, u"Failed to export track(s)!", nullptr},
    {IDS_GPS_CONNECTING, u"Connecting to GPS module...", nullptr},
    {IDS_GPS_CLEAR_QUESTION, u"Are you sure you want to clear all data?", nullptr},
    {IDS_GPS_CLEARING, u"Clearing GPS log...", nullptr},
    {IDS_GPS_CONNECT_FIRST, u"Please connect to data logger and turn on the switch before read log data.", nullptr},
    {IDS_GPS_SELECT_TRACKS, u"Please select tracks to add to current project:", nullptr},
    {IDS_GPS_LOG_EMPTY, u"Data log storage is empty now!", nullptr},
    {IDS_DONT_SHOW_AGAIN, u"Don't show again", nullptr},
    {IDS_RECORD_NAME, u"Record Name:", nullptr},
    {IDS_CHOOSE_RACING_TYPE, u"Please choose a type", nullptr},
    {IDS_CIRCUIT_RACING, u"Circuit Racing", nullptr},
    {IDS_DRAG_RACING, u"Drag Racing", nullptr},
    {IDS_RALLY_RACING, u"Rally Racing", nullptr},
    {IDS_CHOOSE_BIN_FILE, u"Choose Bin File", nullptr},
    {IDS_RAW_FILE_FAILED, u"Failed to read the raw data file! Please do \"Read Log\" command first.", nullptr},
    {IDS_DATE, u"Date", nullptr},
    {IDS_LATITUDE, u"Latitude", nullptr},
    {IDS_LONGITUDE, u"Longitude", nullptr},
    {IDS_PHOTO_NAME, u"Photo Name", nullptr},
    {IDS_GEO_TAGGED, u"Geo Tagged", nullptr},
    {IDS_PLACE_MARK, u"Place Mark", nullptr},
    {IDS_DATE_TIME, u"Date/Time", nullptr},
    {IDS_CAMERA_MAKE, u"Make", nullptr},
    {IDS_CAMERA_MODEL, u"Model", nullptr},
    {IDS_FLASH_USED, u"Flash Used", nullptr},
    {IDS_FOCAL_LENGTH, u"Focal Length", nullptr},
    {IDS_EXPOSURE_TIME, u"Exposure Time", nullptr},
    {IDS_APERTURE, u"Aperture", nullptr},
    {IDS_ISO_EQUIVALENT, u"ISO Equivalent", nullptr},
    {IDS_EXPOSURE_BIAS, u"Exposure Bias", nullptr},
    {IDS_NEXT_PHOTO, u"Next photo", nullptr},
    {IDS_PREVIOUS_PHOTO, u"Previous photo", nullptr},
    {IDS_ROTATE_LEFT, u"Rotate left", nullptr},
    {IDS_ROTATE_RIGHT, u"Rotate Right", nullptr},
    {IDS_REMOVE_PHOTO, u"Remove photo", nullptr},
    {IDS_COMMENTS, u"Comments:", nullptr},
    {IDS_SECONDS, u"seconds", nullptr},
    {IDS_DAYS, u"days", nullptr},
    {IDS_HOURS, u"hours", nullptr},
    {IDS_YES, u"Yes", nullptr},
    {IDS_NO, u"No", nullptr},
    {IDS_SURE_TO_DELETE_SELECTION, u"Are you sure you want to delete selection(s)?", nullptr},
    {IDS_REMOVE_SELECTED_ITEMS, u"Remove selected item(s)", nullptr},
    {IDS_APPLY_PHOTOS, u"Apply Photos", nullptr},
    {IDS_ALL_PHOTOS, u"All Photos", nullptr},
    {IDS_SELECTED_PHOTOS, u"Selected photos", nullptr},
    {IDS_BY_CAMERA, u"By camera:", nullptr},
    {IDS_PHOTO_MEDIA_NAME, u"Photo/Media Name", nullptr},
    {IDS_ERR_ROTATE_PHOTO, u"Failed to rotate photo - %s!", nullptr},
};

// Many of the texts above are format strings, so their placeholders are part of the contract with
// the code that fills them in. The nearly-full question takes a number and then a string, "%d%s",
// the trips tree a number, and the error texts with a name one string. A reworded text must keep
// the kind and order of its placeholders, or the formatting reads the wrong arguments. The table
// has static storage, so its address stays valid for the whole run.
constexpr utLangStringTable_C kTable(kStrings);

// Pairs each stage with the number of its text; no wording is held here. A new stage needs a row
// of its own, as nothing in this table covers a stage that is not listed. IDS_LOGGER_CLEAR_LOG
// also serves the settings dialog's kClearLog below, so giving that number another text changes
// both the stage and the dialog label.
constexpr LoggerTextNumber_S kStageNumbers[] = {
    {LoggerStage::kFirmwareUpdate, IDS_LOGGER_FIRMWARE},
    {LoggerStage::kEntry, IDS_LOGGER_ENTRY},
    {LoggerStage::kSector, IDS_LOGGER_SECTOR},
    {LoggerStage::kCreatingLine, IDS_LOGGER_CREATING_LINE},
    {LoggerStage::kScanPort, IDS_LOGGER_SCAN_PORT},
    {LoggerStage::kReadLog, IDS_LOGGER_READ_LOG},
    {LoggerStage::kReadStatus, IDS_LOGGER_READ_STATUS},
    {LoggerStage::kClearLog, IDS_LOGGER_CLEAR_LOG},
    {LoggerStage::kConfigure, IDS_LOGGER_CONFIGURE},
    {LoggerStage::kInitialize, IDS_LOGGER_INITIALIZE},
    {LoggerStage::kRecords, IDS_LOGGER_RECORDS},
    {LoggerStage::kHotStart, IDS_LOGGER_HOT_START},
    {LoggerStage::kUploadDestinations, IDS_LOGGER_UPLOAD_DESTINATIONS},
};
// The numbers have gaps, 120 being followed by 122 and 136 by 257, so a text number cannot be
// worked out from a row's position. That is why each row names its result beside the number:
// kNoData, the sixth row, gives 136. When a row is added or moved, the pair has to stay together.
constexpr LoggerTextNumber_S kResultNumbers[] = {
    {LoggerResult::kNoConnection, 119},       {LoggerResult::kNoValidAnswer, 120},
    {LoggerResult::kReadFailed, 122},         {LoggerResult::kProjectWriteFailed, 123},
    {LoggerResult::kTempFileFailed, 124},     {LoggerResult::kNoData, 136},
    {LoggerResult::kHandshakeFailed, 257},    {LoggerResult::kAssistDownloadFailed, 286},
    {LoggerResult::kAssistUploadFailed, 287}, {LoggerResult::kDestinationWriteFailed, 309},
};
// The logger settings dialog's texts.
constexpr LoggerTextNumber_S kDialogNumbers[] = {
    {LoggerDialogText::kConfigureGps, 151}, {LoggerDialogText::kLogEvery, 157},
    {LoggerDialogText::kSeconds, 158},      {LoggerDialogText::kClearLog, IDS_LOGGER_CLEAR_LOG},
    {LoggerDialogText::kMemoryUsed, 261},   {LoggerDialogText::kKg, 460},
    {LoggerDialogText::kLbs, 461},          {LoggerDialogText::kOk, 61195},
    {LoggerDialogText::kCancel, 61196},
};
// The order is stages, results, dialog texts. All three arrays have the same element type, so the
// compiler cannot be relied on to notice two of them being swapped; the logger would then look for
// a stage among the results, for example.
constexpr LoggerTextNumbers_S kLoggerNumbers{kStageNumbers, kResultNumbers, kDialogNumbers};

}  // namespace

// Passes addresses of constants that live as long as the program, so there is nothing to free or
// take back afterwards. A second call hands over the same two addresses again.
void InstallWayfarnStrings() {
  SetProgramStringTable(&kTable);
  // Given separately from the texts, because this structure holds only numbers; a number by itself
  // shows nothing until it is looked up as a text.
  SetLoggerTextNumbers(&kLoggerNumbers);
}

// A saved language wins over the desktop's. With nothing saved and a desktop language of 1033, the
// function saves 1033 and makes it current; if the desktop later reports 1031, the saved 1033 is
// still used. The desktop language therefore matters only until a choice has been stored.
void ApplyWayfarnDisplayLanguage(uint16_t desktopLanguage) {
  uint16_t language = CRegistrySetting::g_GetDisplayLanguage();
  // Zero stands for "nothing saved yet" and so cannot be used as a language. If the desktop
  // language is zero as well, zero is saved and passed on, and the next call comes through this
  // branch again.
  if (language == 0) {
    language = desktopLanguage;
    // Saving the desktop's language here fixes the choice. Without this the program would follow
    // the desktop at each start until a language was saved elsewhere.
    CRegistrySetting::g_SetDisplayLanguage(language);
  }
  // Outside the branch on purpose: a language read from the settings has to be made current just
  // as one taken from the desktop does. Saving alone stores the value but does not reach this
  // call.
  SetLangStringLanguage(language);
}
