#include "CarvelloStrings.h"

#include "LoggerResult.h"
#include "LoggerTextNumbers.h"

namespace {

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
};

constexpr utLangStringTable_C kTable(kStrings);

constexpr LoggerTextNumber_S kResultNumbers[] = {
    {LoggerResult::kNoConnection, 170},
    {LoggerResult::kNoValidAnswer, IDS_WRITE_DATA_FAILED},
    {LoggerResult::kReadFailed, 171},
    {LoggerResult::kProjectWriteFailed, 172},
    {LoggerResult::kNoData, IDS_NO_DEVICE_DATA},
    {LoggerResult::kHandshakeFailed, 174},
    {LoggerResult::kDestinationWriteFailed, 175},
};
constexpr LoggerTextNumbers_S kLoggerNumbers{{}, kResultNumbers, {}};

}  // namespace

void InstallCarvelloStrings() {
  SetProgramStringTable(&kTable);
  SetLoggerTextNumbers(&kLoggerNumbers);
}
