#pragma once

#include <QLabel>

class CSportTrack;

// The line a window of an activity shows where its route would be drawn when the activity's track
// file cannot be read, with why; hidden for every other activity.
class TrackFileNote : public QLabel {
 public:
  explicit TrackFileNote(QWidget* parent);

  void ShowFor(CSportTrack* track);
};
