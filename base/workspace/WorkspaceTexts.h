#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "utLangString.h"

// Numbers of the texts the shared workspace code shows: the offer of unsaved work after a run
// that ended before its save, and what a start found of a save cut short. Each program joins
// kWorkspaceTextRows into its string table (JoinStringRows); without a table, or for a number the
// table lacks, the English row here stands.
enum WorkspaceTextId : uint32_t {
  IDS_WS_OFFER = 4600,
  IDS_WS_OFFER_OLDER = 4601,
  IDS_WS_DECLINED = 4602,
  IDS_WS_STORE_FAILED = 4603,
  IDS_WS_DAMAGED = 4604,
  IDS_WS_UNREADABLE_NOW = 4605,
  IDS_WS_FOLDER_ABSENT = 4606,
  IDS_WS_CHANGED = 4607,
  IDS_WS_ADDED_COUNT = 4608,
  IDS_WS_CHANGED_COUNT = 4609,
  IDS_WS_REMOVED_COUNT = 4610,
  IDS_WS_COUNT = 4611,
  IDS_WS_AND_MORE = 4612,
  IDS_WS_OTHER_DATA = 4613,
  IDS_WS_PROJECT_FILE = 4614,
  IDS_WS_PROJECT_FILES = 4615,
  IDS_WS_MAP_PICTURE = 4616,
  IDS_WS_MAP_PICTURES = 4617,
  IDS_WS_ICON = 4618,
  IDS_WS_ICONS = 4619,
  IDS_WS_ATTACHMENT = 4620,
  IDS_WS_ATTACHMENTS = 4621,
  IDS_WS_FOLDER_BESIDE = 4622,
  IDS_WS_FOLDERS_BESIDE = 4623,
  IDS_WS_RECORD_REFUSED = 4624,
  IDS_WS_RECORDS_REFUSED = 4625,
  IDS_WS_RECORD_ASIDE = 4626,
  IDS_WS_SAVE_BUSY = 4627,
  IDS_WS_SAVE_UNFINISHED = 4628,
  IDS_WS_PROJECT = 4629,
  IDS_WS_TRIP = 4630,
  IDS_WS_QUOTED = 4631,
  IDS_WS_FILE = 4632,
  IDS_WS_FILES = 4633,
  IDS_WS_MARK_REFUSED = 4634,
  IDS_WS_MARK_NOT_PLAIN = 4635,
  IDS_WS_MARK_OTHER_USER = 4636,
  IDS_WS_MARK_TOO_BIG = 4637,
  IDS_WS_COPIES_LINK = 4638,
  IDS_WS_STRANDED = 4639,
  IDS_WS_STRANDED_ASK = 4640,
  IDS_WS_STRANDED_KEPT = 4641,
  IDS_WS_STRANDED_FAILED = 4642,
  IDS_WS_PROJECT_THERE = 4643,
  IDS_WS_LATE_EDITS_KEPT = 4644,
};

inline constexpr utLangStringRow_S kWorkspaceTextRows[] = {
    {IDS_WS_OFFER, u"The last run ended before the changes to %s were saved.\n%s\nStore them now?", nullptr},
    {IDS_WS_OFFER_OLDER,
     u"The unsaved changes to %s are older than what is stored, which has been saved since they were made.\n%s\n"
     u"Replace what is stored with these older changes? No keeps it as it is.",
     nullptr},
    {IDS_WS_DECLINED, u"The unsaved changes to %s are kept until the next save; they are not offered again.", nullptr},
    {IDS_WS_STORE_FAILED, u"The unsaved changes to %s could not be stored: %s.\nThey are offered again at the next start.",
     nullptr},
    {IDS_WS_DAMAGED, u"The unsaved changes to %s kept in \"%s\" are damaged and were not stored: %s.", nullptr},
    {IDS_WS_UNREADABLE_NOW,
     u"The unsaved changes to %s could not be read now: %s.\nThey are offered again at the next start.", nullptr},
    {IDS_WS_FOLDER_ABSENT,
     u"The unsaved changes to %s are kept in \"%s\"; the project folder \"%s\" is not there now. They are offered "
     u"when it is back.",
     nullptr},
    {IDS_WS_CHANGED, u"Changed: %s.", nullptr},
    // A number, a noun for it, the names: "2 routes added (Alps, Ridge)".
    {IDS_WS_ADDED_COUNT, u"%d %s added (%s)", nullptr},
    {IDS_WS_CHANGED_COUNT, u"%d %s changed (%s)", nullptr},
    {IDS_WS_REMOVED_COUNT, u"%d %s removed (%s)", nullptr},
    {IDS_WS_COUNT, u"%d %s (%s)", nullptr},
    // The names listed, then how many are left.
    {IDS_WS_AND_MORE, u"%s and %d more", nullptr},
    {IDS_WS_OTHER_DATA, u"other data of the project", nullptr},
    {IDS_WS_PROJECT_FILE, u"project file", nullptr},
    {IDS_WS_PROJECT_FILES, u"project files", nullptr},
    {IDS_WS_MAP_PICTURE, u"map picture", nullptr},
    {IDS_WS_MAP_PICTURES, u"map pictures", nullptr},
    {IDS_WS_ICON, u"icon", nullptr},
    {IDS_WS_ICONS, u"icons", nullptr},
    {IDS_WS_ATTACHMENT, u"attachment", nullptr},
    {IDS_WS_ATTACHMENTS, u"attachments", nullptr},
    {IDS_WS_FOLDER_BESIDE, u"folder beside the project", nullptr},
    {IDS_WS_FOLDERS_BESIDE, u"folders beside the project", nullptr},
    {IDS_WS_FILE, u"file", nullptr},
    {IDS_WS_FILES, u"files", nullptr},
    // The mark file and why it is not read.
    {IDS_WS_MARK_REFUSED, u"The mark \"%s\" of a working copy %s; the copy is left as it is and not offered.", nullptr},
    {IDS_WS_MARK_NOT_PLAIN, u"is not a plain file", nullptr},
    {IDS_WS_MARK_OTHER_USER, u"belongs to another user", nullptr},
    {IDS_WS_MARK_TOO_BIG, u"is too big to be one", nullptr},
    {IDS_WS_COPIES_LINK, u"The folder of working copies \"%s\" is a link; projects are not opened through it.", nullptr},
    // Work of a project that is gone: the folder it was in, where the work is kept.
    {IDS_WS_STRANDED,
     u"The unsaved changes of the project that was in \"%s\" are kept in \"%s\"; that project has been moved, "
     u"renamed or deleted.",
     nullptr},
    {IDS_WS_STRANDED_ASK, u"%s\nStore them as a project in a folder you choose?", nullptr},
    {IDS_WS_STRANDED_KEPT, u"%s They are not offered again.", nullptr},
    {IDS_WS_STRANDED_FAILED, u"The unsaved changes could not be stored: %s.\nThey are kept in \"%s\".", nullptr},
    {IDS_WS_PROJECT_THERE, u"%s: a project is there already", nullptr},
    {IDS_WS_LATE_EDITS_KEPT,
     u"Saved as %s, but without the change made during the copy, which could not be written: %s.\n"
     u"That change is kept in %s, which stays open; save it, or save it under a new name again.",
     nullptr},
    {IDS_WS_RECORD_REFUSED,
     u"The last save of %s left a record that is not used; what was stored before it is opened:\n%s", nullptr},
    {IDS_WS_RECORDS_REFUSED,
     u"The last save of %s left %d records that are not used; what was stored before them is opened:\n%s", nullptr},
    // One refused record: why, and the name it was set aside as.
    {IDS_WS_RECORD_ASIDE, u"%s; it was set aside as \"%s\".", nullptr},
    {IDS_WS_SAVE_BUSY, u"Another program is saving %s now, so nothing is opened. Try again once that save is done.",
     nullptr},
    {IDS_WS_SAVE_UNFINISHED, u"The last save of %s could not be finished: %s.", nullptr},
    {IDS_WS_PROJECT, u"the project \"%s\"", nullptr},
    {IDS_WS_TRIP, u"the trip \"%s\"", nullptr},
    {IDS_WS_QUOTED, u"\"%s\"", nullptr},
};

// The text of a number: the program's table's, else the row above; with arguments filled in as
// FormatLangString does.
utWString_C WorkspaceText(WorkspaceTextId id, std::initializer_list<utLangArg_S> args = {});
std::u16string WorkspaceString(WorkspaceTextId id, std::initializer_list<utLangArg_S> args = {});
