#pragma once

#include <cstdint>

#include "velorit/ui/activity/dialogs/CInfoPaneWeb.h"
#include "MarkerInfo.h"
#include "utMsgHub.h"

// The activity map's "Markers Info" pane: the two marks of the activity chart that last reported
// them (hub 312), in the files "MarkersInfoTempFile0.htm" to "...4.htm". Times are local times of
// the computer's zone. Registered on the view hub from construction to destruction.
class CMarkersInfoWeb : public CInfoPaneWeb {
 public:
  explicit CMarkersInfoWeb(QWidget* parent = nullptr);
  ~CMarkersInfoWeb() override;

  // Forgets the record and writes the page with placeholders.
  void Reset();
  void WritePage();
  // Puts the record's values, or placeholders when there is none, into the page.
  void Update();

  bool IsValid() const { return m_valid; }
  const MarkerInfo_S& Markers() const { return m_markers; }
  int32_t ListenerId() const { return m_listener; }
  static int32_t NextFileNumber();
  static void ResetFileCounter();

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* self);

  bool m_valid = false;
  MarkerInfo_S m_markers;
  int32_t m_listener = 0;
};
