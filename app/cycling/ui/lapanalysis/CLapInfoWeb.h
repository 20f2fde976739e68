#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

#include "CWebBrowser2.h"
#include "LapInfoPage.h"
#include "PageFileRing.h"

class CSportTrack;

// The "Lap Info" pane of a lap work area: the lap tables of a track written into the next
// "LapInfoTempFile%d.htm" of the workspace folder and shown; "cmd:" addresses never navigate. The
// page is built again when the display language changes. CSkiLapInfoWeb is the same class with the
// skiing look; each look counts its page files on its own.
class CLapInfoWeb : public CWebBrowser2 {
 public:
  CLapInfoWeb(const LapPageLook_S& look, QWidget* parent = nullptr);
  ~CLapInfoWeb() override;

  // The laps to show of a track; by default LapTrackSet_S::Of.
  void SetLapSource(std::function<LapTrackSet_S(CSportTrack*)> source) { m_source = std::move(source); }
  // Stores the track (null for none), writes its page and shows it.
  void ShowLapInfo(CSportTrack* track);

  CSportTrack* GetTrack() const { return m_track; }
  const std::u16string& GetPage() const { return m_page; }
  int32_t ListenerId() const { return m_listener; }

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, void* param, void* self);
  PageFileRing& Files();

  const LapPageLook_S& m_look;
  std::function<LapTrackSet_S(CSportTrack*)> m_source;
  CSportTrack* m_track = nullptr;
  std::u16string m_page;
  int32_t m_listener = 0;
};

using CSkiLapInfoWeb = CLapInfoWeb;
