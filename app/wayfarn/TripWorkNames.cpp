/*
 * Fills the prompts with a function that formats a trip's title and with four record rows that
 * carry their singular and plural nouns.
 */
#include "wayfarn/TripWorkNames.h"

#include "FolderUtils.h"
#include "wayfarn/WayfarnStrings.h"
#include "vrkFileRecord.h"

void NameTripWork(UnsavedWorkPrompts_S& prompts) {
  prompts.title = [](const utWString_C& trip) {
    return FormatLangString(LoadLangString(IDS_THE_TRIP_NAMED).GetStr(), {trip});
  };
  const auto text = [](uint32_t id) { return ToText(LoadLangString(id)); };
  // The nouns are loaded once, here, while title loads its pattern on each call. The two FileD
  // rows differ only in media kind and nouns.
  prompts.records = {
      {u"POI", u"Place Mark", -1, text(IDS_PLACEMARK_NOUN), text(IDS_PLACEMARKS_NOUN), {}, {}, {}},
      {u"Line", {}, -1, text(IDS_TRACK_NOUN), text(IDS_TRACKS_NOUN), {}, {}, {}},
      {u"FileD", {}, vrkMediaKind::kPhoto, text(IDS_PHOTO_NOUN), text(IDS_PHOTOS_NOUN), {}, {}, {}},
      {u"FileD", {}, vrkMediaKind::kOtherMedia, text(IDS_MEDIA_FILE_NOUN), text(IDS_MEDIA_FILES_NOUN), {}, {}, {}},
  };
}
