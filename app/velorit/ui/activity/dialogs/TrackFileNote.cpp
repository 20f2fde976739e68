/*
 * Shows why a track file was refused in a wrapped, selectable label, which starts hidden and is
 * emptied and hidden again for a null track or one without a refusal.
 */
#include "velorit/ui/activity/dialogs/TrackFileNote.h"

#include "velorit/CSportTrack.h"
#include "velorit/SportReadFailure.h"
#include "LangText.h"
#include "velorit/VeloritStrings.h"

TrackFileNote::TrackFileNote(QWidget* parent) : QLabel(parent) {
  setWordWrap(true);
  setMargin(6);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  hide();
}

void TrackFileNote::ShowFor(CSportTrack* track) {
  const SportReadFailure_S* refused = track ? track->TrackFileRefusal() : nullptr;
  if (!refused) {
    hide();
    clear();
    return;
  }
  setText(LangText(IDS_TRACK_FILE_UNREADABLE_NOTE, {refused->reason}));
  show();
}
