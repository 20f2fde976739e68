#pragma once

#include <cstdint>
#include <string>

#include "velorit/ui/activity/dialogs/CInfoPaneWeb.h"
#include "velorit/CSportPointInfo.h"

// The replay's "Track Play Properties" pane: the values of the point being played, in the files
// "TrackPlayPropTempFile0.htm" to "...4.htm".
class CTrackPlayPropWeb : public CInfoPaneWeb {
 public:
  explicit CTrackPlayPropWeb(QWidget* parent = nullptr);

  // The page with placeholders.
  void WritePage();
  // Puts the point's values (null: placeholders) into the page; a point without way point or
  // activity leaves the page as it is.
  void Update(const TrackPointInfo_S* point);

  static bool IsCommandAddress(const std::u16string& address) { return InfoPanePage::IsCommandAddress(address); }
  static int32_t NextFileNumber();
  static void ResetFileCounter();
};
