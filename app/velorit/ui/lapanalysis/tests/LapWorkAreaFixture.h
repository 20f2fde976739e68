#pragma once

#include <QComboBox>

#include <memory>
#include <string>
#include <vector>

#include "velorit/ui/lapanalysis/CLapAnalysisWorkAreaDlg.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/lapanalysis/tests/LapFixture.h"
#include "velorit/ui/frame/PageTable.h"
#include "velorit/tests/SportGpxPoints.h"
#include "velorit/tests/SportTrackFiles.h"
#include "TempDir.h"
#include "velorit/VeloritHubCodes.h"
#include "vrkProjectFile.h"
#include "vrkTypeDef.h"

// Activities of the user from a recorded ride and from synthetic rides, and the lap work area of
// a page that is shown while activePage says so.
class LapWorkAreaFixture : public LapFixture {
 protected:
  LapWorkAreaFixture() {
    CRegistrySetting::g_SetLapAnalysisMode(2);
    CRegistrySetting::g_SetLapAnalysisByDistValue(1.0);
    CRegistrySetting::g_SetLapAnalysisByTimeValue(1);
    CRegistrySetting::g_SetDistanceUnit(0);
  }
  ~LapWorkAreaFixture() override {
    area.reset();
    CRegistrySetting::g_SetLapAnalysisMode(2);
    CRegistrySetting::g_SetDistanceUnit(0);
  }

  std::unique_ptr<CLapAnalysisWorkAreaDlg> MakeArea(const LapAnalysisVariant_S& variant = LapAnalysisVariant_S::kCycling) {
    return std::make_unique<CLapAnalysisWorkAreaDlg>(variant, [this] { return activePage; });
  }

  // An activity of the user over the points, in the track file "TrackFile_1".
  CSportTrack* MakeRide(const char16_t* name, const std::vector<SportTrackPoint_S>& points) {
    if (!m_trackFile) {
      const std::filesystem::path folder = tempPath() / "ws" / "db.v5" / "TrackFile_1";
      std::filesystem::create_directories(folder);
      auto wrapper = std::make_unique<vrkProjectFile_C>();
      m_trackFile = wrapper->Create(Wide(folder / "").GetStr(), 0);
      m_type = CreateTypeDef(m_trackFile, u"Track", u"Track", nullptr, nullptr, 11, false);
      EXPECT_TRUE(CSportTrack::RegisterTrackFile(std::move(wrapper), m_trackFile, utWString_C(u"TrackFile_1")));
    }
    vrkLine_C* line = CreateLine(m_trackFile, name, m_type, nullptr, nullptr);
    EXPECT_TRUE(sporttest::AppendPoints(m_trackFile, line, points));
    CSportTrack* track = user->CreateTrackFromLine(line, utWString_C(u"TrackFile_1"), CSportObj::kCycling);
    return track;
  }

  // The points of a recorded ride of the test data.
  static std::vector<SportTrackPoint_S> RecordedRide(const std::string& file) {
    return sporttest::ReadGpxPoints(std::filesystem::path(LAP_TEST_GPX_DIR) / file);
  }

  static QStringList Entries(const CLapAnalysisWorkAreaDlg& a) {
    QStringList texts;
    for (int i = 0; i < a.lapList()->count(); ++i) texts << a.lapList()->itemText(i);
    return texts;
  }

  // The selection as the activity tree announces it.
  static void Announce(CSportTrack* track) { GetAppMsgHub().Send(-1, kAppHubActivitySelected, track); }

  int activePage = kPageLapAnalysis;
  std::unique_ptr<CLapAnalysisWorkAreaDlg> area;

 private:
  vrkProject_C* m_trackFile = nullptr;
  vrkType_C* m_type = nullptr;
};
