#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "velorit/ui/lapanalysis/LapInfoPage.h"
#include "utMsgHub.h"

class CHtmlInfoPane;
class CSportTrack;

// Shows the lap tables of a track in a lap pane (CLapInfoWeb, or CSkiLapInfoWeb with the skiing
// look) and shows them again when the display language changes (307 of another sender).
class LapInfoPublisher {
 public:
  LapInfoPublisher(CHtmlInfoPane* pane, const LapPageLook_S& look);
  ~LapInfoPublisher();
  LapInfoPublisher(const LapInfoPublisher&) = delete;
  LapInfoPublisher& operator=(const LapInfoPublisher&) = delete;

  // The laps to show of a track; by default LapTrackSet_S::Of.
  void SetLapSource(std::function<LapTrackSet_S(CSportTrack*)> source) { m_source = std::move(source); }
  // Stores the track (null for none), builds its page and publishes it in the pane.
  void ShowLapInfo(CSportTrack* track);

  CHtmlInfoPane* GetPane() const { return m_pane; }
  CSportTrack* GetTrack() const { return m_track; }
  const std::u16string& GetPage() const { return m_page; }
  int32_t ListenerId() const { return m_listener; }

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* self);

  CHtmlInfoPane* m_pane;
  const LapPageLook_S& m_look;
  std::function<LapTrackSet_S(CSportTrack*)> m_source;
  CSportTrack* m_track = nullptr;
  std::u16string m_page;
  int32_t m_listener = 0;
};
