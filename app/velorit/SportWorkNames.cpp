#include "velorit/SportWorkNames.h"

#include "velorit/CSportDB.h"
#include "FolderUtils.h"
#include "velorit/VeloritStrings.h"

void NameSportWork(UnsavedWorkPrompts_S& prompts) {
  prompts.title = [](const utWString_C&) { return LoadLangString(IDS_YOUR_ACTIVITIES); };
  const auto text = [](uint32_t id) { return ToText(LoadLangString(id)); };
  // A deleted activity keeps its index line under the name of deleted tracks; its track file is
  // named by its field "FieldTrackFile" (CSportTrack::GetTrackFile), its line there by
  // "FieldTrackName", so that an edit of one activity of a track file changes only that one.
  prompts.records = {
      {u"Line", CSportDB::kTypeTrack, -1, text(IDS_ACTIVITY), text(IDS_ACTIVITIES), CSportDB::kDeletedTrackName,
       u"FieldTrackFile", u"FieldTrackName"},
      {u"POI", CSportDB::kTypeUser, -1, text(IDS_SPORT_USER), text(IDS_SPORT_USERS), {}, {}, {}},
      {u"POI", CSportDB::kTypeEquipment, -1, text(IDS_EQUIPMENT_ITEM), text(IDS_EQUIPMENT_ITEMS), {}, {}, {}},
      {u"POI", CSportDB::kTypeDateRecord, -1, text(IDS_DAILY_RECORD), text(IDS_DAILY_RECORDS), {}, {}, {}},
  };
}

CompanionNoun_S SportCompanionNoun() {
  return {ToText(LoadLangString(IDS_TRACK_FILE_NOUN)), ToText(LoadLangString(IDS_TRACK_FILES_NOUN))};
}
