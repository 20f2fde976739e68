/*
 * Supplies the program's texts and tells the logger code which of them belongs to which result. A
 * result code becomes a text in two steps: kResultNumbers gives its text number, and kStrings
 * gives the text for that number. InstallCarvelloStrings registers both tables by address, which
 * works because they are constants that last as long as the program.
 */
#include "CarvelloStrings.h"

#include "LoggerResult.h"
#include "LoggerTextNumbers.h"

namespace {

// A row carries its own number, which is not its position: IDS_ICON_EXISTS, 129, comes right after
// IDS_MOVE_FILE_FAILED, 127. Where a text holds %s or %d, a rewording has to keep it, since it is
// the place for a value put in at run time; no text holds more than one. Leading and trailing
// spaces, as in the map page's title, are part of the text.
constexpr utLangStringRow_S kStrings[] = {
    {IDS_CONNECT_MOBILE_FAILED, u"Failed to connect to Windows Mobile device!", nullptr},
    {IDS_NO_DEVICE_DATA, u"No data in device.", nullptr},
    {IDS_CREATE_FOLDER_FAILED, u"Fail to create directory - %s !", nullptr},
    {IDS_NOT_A_FOLDER, u"'%s' is not a directory!", nullptr},
    {IDS_OPEN_PROJECT_FAILED, u"Failed to open project - %s.", nullptr},
    {IDS_PROJECT_MISSING, u"Project - '%s' is not exist.", nullptr},
    {IDS_DELETE_PROJECT_FAILED, u"Failed to delete project - %s!", nullptr},
    {IDS_RENAME_PROJECT_FAILED, u"Failed to rename project - %s!", nullptr},
    {IDS_RENAME_FOLDER_FAILED, u"Failed to rename directory - %s!", nullptr},
    {IDS_TEMPLATE_MISSING, u"Template project '%s' is not exist.", nullptr},
    {IDS_TEMPLATE_EXISTS, u"Template project %s exists.\nReplace it with the current project?", nullptr},
    {IDS_DELETE_TEMPLATE_FAILED, u"Failed to delete template project - %s!", nullptr},
    {IDS_CREATE_MAP_FAILED, u"Failed to create map - %s!", nullptr},
    {IDS_DELETE_MAP_FAILED, u"Failed to delete map - %s!", nullptr},
    {IDS_DELETE_FILE_FAILED, u"Failed to delete file - %s!", nullptr},
    {IDS_PROJECT_EXISTS, u"Project exists!", nullptr},
    {IDS_NAME_TAKEN, u"Name exists or is invalid. Please give another new name.", nullptr},
    {IDS_CREATE_FILE_FAILED, u"Failed to create file - %s!", nullptr},
    {IDS_NO_ACTIVE_PROJECT, u"There is no active project!", nullptr},
    {IDS_SAVE_PROJECT_FAILED, u"Failed to save project - %s.", nullptr},
    {IDS_COPY_FILE_FAILED, u"Failed to copy file - %s!", nullptr},
    {IDS_MOVE_FILE_FAILED, u"Failed to move file - %s!", nullptr},
    {IDS_ICON_EXISTS, u"Icon '%s' exists.", nullptr},
    {IDS_RAPI_MISSING, u"Failed to load rapi.dll!", nullptr},
    {IDS_WRITE_DATA_FAILED, u"Write data failed.", nullptr},
    {IDS_METRIC, u"Metric", nullptr},
    {IDS_IMPERIAL, u"Imperial", nullptr},
    {IDS_ZOOM_IN, u"Zoom In ", nullptr},
    {IDS_ZOOM_OUT, u"Zoom Out", nullptr},
    {IDS_NEW_PROJECT, u"New Project", nullptr},
    {IDS_REMOVE_PROJECT, u"Remove Current Project", nullptr},
    {IDS_MAPPING_LIST, u"Generate Mapping List", nullptr},
    {IDS_LOCATION_INFO, u"    Location Info     ", nullptr},
    {IDS_WINDOW_TABS, u"Window Tabs", nullptr},
    {IDS_PROJECT_TREE, u"Project Tree  -  (%d projects)", nullptr},
    {IDS_PLACEMARK_PROPERTY, u"Placemark Property", nullptr},
    {IDS_NAME, u"Name:", nullptr},
    {IDS_INFO, u"Info", nullptr},
    {IDS_LATITUDE, u"Latitude:", nullptr},
    {IDS_LONGITUDE, u"Longitude:", nullptr},
    {IDS_DESCRIPTION, u"Description:", nullptr},
    {IDS_OK, u"OK", nullptr},
    {IDS_CANCEL, u"Cancel", nullptr},
    {IDS_DISTANCE, u"Distance:", nullptr},
    {IDS_LINE_PROPERTIES, u"Line Proerties", nullptr},
    {IDS_SAVE_CHANGES, u"Save changes?", nullptr},
    {IDS_GPX_LOAD_FAILED, u"Failed to load GPX file!", nullptr},
    {IDS_BUILD_DATE, u"Build Date:", nullptr},
    {IDS_ABOUT, u"About", nullptr},
    {IDS_KML_LOAD_FAILED, u"Failed to load KML file!", nullptr},
    {IDS_ELEVATION, u"Elevation", nullptr},
    {IDS_REMOVE_PROJECT_ASK, u"Are you sure you want to remove current project?", nullptr},
    {IDS_REMOVE_PLACEMARK_ASK, u"Are you sure you want to remove this placemark?", nullptr},
    {IDS_REMOVE_LINE_ASK, u"Are you sure you want to remove this line?", nullptr},
    {IDS_CONNECTING_GPS, u"Connecting to GPS module...", nullptr},
    {IDS_MAP_PAGE, u"          Map          ", nullptr},
    {IDS_SHARE_PAGE, u"  Download && Share  ", nullptr},
    {IDS_UNIT_GROUP, u"Unit and Coordination", nullptr},
    {IDS_LATLONG, u"Lat/Long:", nullptr},
    {IDS_DMS, u"Degrees, Minutes, Seconds", nullptr},
    {IDS_DEGREES, u"Degrees", nullptr},
    {IDS_UPLOAD_PROJECT, u"Upload Current Project", nullptr},
    {IDS_MAP_ENGINE, u"Google Map Browser Engine:", nullptr},
    {IDS_EXPORT_FAILED, u"Failed to export the plan to %s!", nullptr},
    {IDS_ITINERARY, u"Itinerary", nullptr},
    {IDS_CATEGORY_OTHERS, u"Others", nullptr},
    {IDS_CATEGORY_RESTAURANT, u"Restaurant", nullptr},
    {IDS_CATEGORY_SHOP, u"Shop", nullptr},
    {IDS_CATEGORY_METRO, u"Metro", nullptr},
    {IDS_CATEGORY_BUS, u"Bus Station", nullptr},
    {IDS_CATEGORY_TRAIN, u"Train Station", nullptr},
    {IDS_CATEGORY_PARKING, u"Parking", nullptr},
    {IDS_CATEGORY_HOTEL, u"Hotel", nullptr},
    {IDS_CATEGORY_TYPE, u"Type:", nullptr},
    {IDS_CATEGORY_TOURIST, u"Tourist spot", nullptr},
    {IDS_APP_TITLE, u"Carvello", nullptr},
    {IDS_READY, u"Ready", nullptr},
    {IDS_DISTANCE_UNIT, u"Distance unit:", nullptr},
    {IDS_DISPLAY_LANGUAGE, u"Display Language", nullptr},
    {IDS_PREFERRED_LANGUAGE, u"Preferred Language:", nullptr},
    {IDS_OPTIONS, u"Options", nullptr},
};

// Built over kStrings at compile time, so the table is ready before any start-up code runs.
constexpr utLangStringTable_C kTable(kStrings);

// For instance, kNoData leads to 107 and so to "No data in device.", and kNoValidAnswer leads to
// 162. The plain numbers 170, 171, 172, 174 and 175 have no constant in CarvelloStringId, so a
// change of numbering has to be carried over to them by hand. LoggerResult codes without a row,
// such as kCancelled, get no number from this list.
constexpr LoggerTextNumber_S kResultNumbers[] = {
    {LoggerResult::kNoConnection, 170},
    {LoggerResult::kNoValidAnswer, IDS_WRITE_DATA_FAILED},
    {LoggerResult::kReadFailed, 171},
    {LoggerResult::kProjectWriteFailed, 172},
    {LoggerResult::kNoData, IDS_NO_DEVICE_DATA},
    {LoggerResult::kHandshakeFailed, 174},
    {LoggerResult::kDestinationWriteFailed, 175},
};
// Only the middle group is filled; the empty braces leave the groups before and after it without
// entries.
constexpr LoggerTextNumbers_S kLoggerNumbers{{}, kResultNumbers, {}};

}  // namespace

// Has to run before the first text is looked up, since an earlier lookup cannot find this table.
// The two calls belong together: the numbers given to the logger stand for texts of this table and
// would mean something else, or nothing, in another one.
void InstallCarvelloStrings() {
  SetProgramStringTable(&kTable);
  SetLoggerTextNumbers(&kLoggerNumbers);
}
