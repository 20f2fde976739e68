#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "CXDialogTemplate.h"
#include "wayfarn/tests/JournalLines.h"
#include "QtAppTest.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "cmdMgr.h"
#include "utList.h"
#include "vrkLineOps.h"
#include "vrkObjOps.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

// An open trip of the travel workspace in the test's folder with a journal, and every message box
// answered with its first button, its texts kept.
class CommandFixture : public testsupport::QtAppTest {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(tempPath() / "program");
    TripMgr& mgr = TripMgr::Instance();
    mgr.SetInstallDir(Wide(tempPath() / "program"), Wide(tempPath() / "data"));
    ASSERT_EQ(mgr.SetWorkspaceFolder(Wide(tempPath() / "ws")), TripMgr::kOk);
    utWString_C name(u"Trip");
    int32_t error = -1;
    project_ = mgr.NewProject(name, error, false);
    ASSERT_NE(project_, nullptr);
    lineType_ = project_->GetStore()->CreateType(kVrkTypeD, u"Route", u"DefaultRouteIcon", nullptr, 11);
    ASSERT_NE(lineType_, nullptr);
    InstallWayfarnStrings();
    journal_ = tempPath() / "journal.txt";
    cmdMgr_C::Instance().Start(journal_.u16string().c_str(), nullptr);
    QObject::connect(&answerer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<CXDialogTemplate*>(QApplication::activeModalWidget());
      if (!box) return;
      captions_.push_back(box->windowTitle().toStdString());
      for (QLabel* label : box->findChildren<QLabel*>())
        if (!label->text().isEmpty()) messages_.push_back(label->text().toStdString());
      box->Button(box->ButtonIds().front())->click();
    });
    answerer_.start(20);
  }
  void TearDown() override {
    answerer_.stop();
    TripMgr::Instance().CloseProject(false);
    cmdMgr_C::Instance().Start(nullptr, nullptr);
  }

  static utWString_C Wide(const std::filesystem::path& path) { return utWString_C(path.u16string().c_str()); }

  // The shape of a test line: the latitude it starts at, the longitude step between points, how
  // far every other point lies north of the first, and the high word of its start time.
  struct LineShape_S {
    double lat = 25.0;
    double step = 0.001;
    double zigzag = 0.0;
    uint32_t timeHigh = 30000000;
    bool numbered = false;  // each waypoint's logger value is its number from 1
  };
  // A line of count waypoints going east from lon, a minute apart, with its start time stored as
  // the logger's tracks have it.
  vrkLine_C* AddLine(const char16_t* name, double lon, int count) { return AddLine(name, lon, count, LineShape_S()); }
  vrkLine_C* AddLine(const char16_t* name, double lon, int count, const LineShape_S& shape) {
    vrkLine_C* line = CreateLine(project_, name, lineType_, nullptr, nullptr);
    vrkObj::SetTimes(line, shape.timeHigh, 0);
    vrkWayPoint_C* w = nullptr;
    for (int i = 0; i < count; ++i) {
      vrkLogValues_S log;
      log.timeHigh = shape.timeHigh;
      log.timeLow = static_cast<uint32_t>(i) * 600000000u;
      log.speed = 10.0 + i;
      w = InsertWayPointWithLogAfter(project_, line, duPoint_C(0, 0), duCoordinate_C(lon + shape.step * i, shape.lat + shape.zigzag * (i % 2), 10.0),
                                     nullptr, w, shape.numbered ? i + 1 : 0, false, vrkMeasures_S(), log);
    }
    return line;
  }
  std::vector<std::string> Journal() const { return testsupport::JournalLines(journal_); }
  int32_t LineCount() {
    utList_C<vrkLine_C*> all;
    return project_->GetLines(all, nullptr, true);
  }

  vrkProject_C* project_ = nullptr;
  vrkType_C* lineType_ = nullptr;
  std::filesystem::path journal_;
  QTimer answerer_;
  std::vector<std::string> messages_;
  // The caption of each box answered.
  std::vector<std::string> captions_;
};
