#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "CXDialogTemplate.h"
#include "velorit/tests/CommandJournal.h"
#include "QtAppTest.h"
#include "velorit/tests/SportUserFixture.h"
#include "UndoStacks.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/VeloritStrings.h"
#include "XMessageBox.h"
#include "utProgramHubs.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkProjectFile.h"
#include "vrkTypeDef.h"
#include "vrkWayPointOps.h"

// The one QApplication of the tests, for fixtures that are not QtAppTest.
struct CommandsQtApp : testsupport::QtAppTest {
  using QtAppTest::app;
  using QtAppTest::waitFor;
};

// One broadcast of the application hub, with the fields of its record that the commands send.
struct HubEvent {
  int32_t code = 0;
  int32_t kind = -1;
  vrkObj_C* object = nullptr;
  int32_t id = 0;  // or the value of an int32_t parameter
  CSportTrack* activity = nullptr;
};

// Keeps the application hub's broadcasts while it lives.
class HubRecorder {
 public:
  HubRecorder() { m_id = GetAppMsgHub().Register(&Record, this); }
  ~HubRecorder() { GetAppMsgHub().Unregister(m_id); }
  HubRecorder(const HubRecorder&) = delete;
  HubRecorder& operator=(const HubRecorder&) = delete;

  std::vector<int32_t> Codes() const {
    std::vector<int32_t> codes;
    for (const HubEvent& e : events) codes.push_back(e.code);
    return codes;
  }

  std::vector<HubEvent> events;

 private:
  static int32_t Record(int32_t sender, int32_t code, utHubParam_C param, void* user) {
    auto* self = static_cast<HubRecorder*>(user);
    EXPECT_EQ(sender, -1);
    HubEvent event{code, -1, nullptr, 0, param.Read(kAppHubActivitySelected)};
    if (code == kAppHubSportDataChanged || code == kAppHubMapObjectChanged) {
      const SportDataChange_S change = code == kAppHubSportDataChanged ? param.Read(kAppHubSportDataChanged)
                                                                       : param.Read(kAppHubMapObjectChanged);
      event.kind = change.kind;
      event.object = change.object;
      event.id = change.id;
    } else if (code == kAppHubDistanceUnitChanged) {
      event.id = param.Read(kAppHubDistanceUnitChanged);
    } else if (code == kAppHubUsersChanged) {
      event.kind = param.Read(kAppHubUsersChanged).kind;
    }
    self->events.push_back(event);
    return 0;
  }

  int32_t m_id = 0;
};

// The sport database of SportUserFixture with the Velorit texts, the command log in the test's
// folder, empty undo stacks, and every message box answered with the chosen button (the first
// one unless told), its text kept.
class CommandsFixture : public SportUserFixture {
 protected:
  CommandsFixture() : journal(tempPath()) {
    CommandsQtApp::app();
    InstallVeloritStrings();
    ClearUndoStacks();
    QObject::connect(&m_answerer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<CXDialogTemplate*>(QApplication::activeModalWidget());
      if (!box) return;
      for (QLabel* label : box->findChildren<QLabel*>())
        if (!label->text().isEmpty()) messages.push_back(label->text().toStdString());
      defaultIds.push_back(box->DefaultId());
      box->Button(answer ? answer : box->ButtonIds().front())->click();
    });
    m_answerer.start(20);
  }
  ~CommandsFixture() override { ClearUndoStacks(); }

  vrkProject_C* project() const { return WorkspaceMgr::Instance().GetActiveProject(); }

  // A line of the project (the open one unless given) with a way point per level (-1: hidden at
  // every zoom level), one hundredth of a degree apart, each with log time 1000 + its index.
  vrkLine_C* MakeLine(const char16_t* name, const std::vector<int32_t>& levels, vrkProject_C* in = nullptr) {
    vrkProject_C* target = in ? in : project();
    vrkType_C* type = in ? m_trackFileType : GetTrackType();
    vrkLine_C* line = CreateLine(target, name, type, nullptr, nullptr);
    if (!line) return nullptr;
    vrkWayPoint_C* last = nullptr;
    for (size_t i = 0; i < levels.size(); ++i) {
      vrkLogValues_S log;
      log.timeLow = 1000 + static_cast<uint32_t>(i);
      log.speed = 10.0 + static_cast<double>(i);
      last = InsertWayPointWithLogAfter(target, line, duPoint_C(-1, -1), Coordinate(i), nullptr, last, 0, false,
                                        vrkMeasures_S(), log);
      if (!last) return nullptr;
    }
    vrkObj::SetTimes(line, 0, 1000);
    vrkLine::ComputeSegments(line);
    SetLevels(line, levels);
    return line;
  }
  // An activity of the user whose line of n shown points lies in the track file "TrackFile_1".
  CSportTrack* MakeActivity(const char16_t* name, size_t points) {
    if (!m_trackFile) {
      // Made in the working copy, as a download makes it.
      const std::filesystem::path folder =
          std::filesystem::path(WorkspaceMgr::Instance().GetProjectFolder().GetStr()) / "TrackFile_1";
      std::filesystem::create_directories(folder);
      auto wrapper = std::make_unique<vrkProjectFile_C>();
      m_trackFile = wrapper->Create(Wide(folder / "").GetStr(), 0);
      if (!m_trackFile) return nullptr;
      m_trackFileType = CreateTypeDef(m_trackFile, u"Track", u"Track", nullptr, nullptr, 11, false);
      if (!CSportTrack::RegisterTrackFile(std::move(wrapper), m_trackFile, utWString_C(u"TrackFile_1")))
        return nullptr;
    }
    vrkLine_C* line = MakeLine(name, std::vector<int32_t>(points, 0), m_trackFile);
    CSportTrack* track = line ? user->CreateTrackFromLine(line, utWString_C(u"TrackFile_1"), CSportObj::kCycling)
                              : nullptr;
    if (track) track->UpdateStatistics();
    return track;
  }
  // An activity of n points split after the given one and merged again: two pieces, the way
  // between them not ridden.
  CSportTrack* MakeMergedActivity(const char16_t* name, size_t points, size_t splitAfter) {
    CSportTrack* ride = MakeActivity(name, points);
    CSportTrack* part = ride ? ride->SplitAt(Points(ride->GetLine())[splitAfter]) : nullptr;
    return part ? CSportTrack::Merge({ride, part}, utWString_C(name), nullptr) : nullptr;
  }
  vrkProject_C* trackFile() const { return m_trackFile; }

  static duCoordinate_C Coordinate(size_t index) {
    return duCoordinate_C(8.0 + 0.01 * static_cast<double>(index), 47.0 + 0.001 * static_cast<double>(index % 3),
                          100.0);
  }
  static void SetLevels(vrkLine_C* line, const std::vector<int32_t>& levels) {
    size_t i = 0;
    for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line); w && i < levels.size();
         w = vrkWayPoint::GetNext(w, kNoDisplayLevel))
      SetDisplayLevel(w, levels[i++]);
  }
  static std::vector<vrkWayPoint_C*> Points(const vrkLine_C* line) {
    std::vector<vrkWayPoint_C*> points;
    for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line); w; w = vrkWayPoint::GetNext(w, kNoDisplayLevel))
      points.push_back(w);
    return points;
  }
  // The log times (low words) of the line's points in order: which points it holds.
  static std::vector<uint32_t> LogTimes(const vrkLine_C* line) {
    std::vector<uint32_t> times;
    for (vrkWayPoint_C* w : Points(line)) {
      uint32_t high = 0, low = 0;
      double speed = 0.0;
      vrkWayPoint::GetLogTimeSpeed(w, high, low, speed);
      times.push_back(low);
    }
    return times;
  }
  static std::vector<uint32_t> Times(uint32_t from, uint32_t to) {
    std::vector<uint32_t> times;
    for (uint32_t t = from; t <= to; ++t) times.push_back(t);
    return times;
  }
  vrkPOI_C* MakePlaceMark(const char16_t* name) {
    vrkPOI_C* poi = db.NewTypedPOI(u"TypePlaceMark", utWString_C(name), duCoordinate_C(8.5, 47.5, 0.0));
    if (poi) {
      vrkVStyle_C* style = CreateObjectStyle(project(), poi);
      if (style) vrkVStyle::SetIconName(style, u"flag.png");
    }
    return poi;
  }

  static std::u16string Returned(const cmdResult_S* outcome) {
    const utJsonValue_C::Object* object = outcome->result.GetObject();
    if (!object) return u"";
    const auto found = object->find(std::u16string_view(u"return"));
    const utWString_C* text = found == object->end() ? nullptr : found->second.GetString();
    return text && text->GetStr() ? text->GetStr() : u"";
  }

  CommandJournal journal;
  int answer = 0;
  std::vector<std::string> messages;
  // The default button of each box answered.
  std::vector<int> defaultIds;

 private:
  QTimer m_answerer;
  vrkProject_C* m_trackFile = nullptr;
  vrkType_C* m_trackFileType = nullptr;
};
