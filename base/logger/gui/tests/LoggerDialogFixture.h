#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CXDialogTemplate.h"
#include "FakeParamLogger.h"
#include "LoggerOperation.h"
#include "ModalGuard.h"
#include "ParamLoggerFixture.h"
#include "QtAppTest.h"

// The one QApplication of the tests, for fixtures that are not QtAppTest.
struct QtApp : testsupport::QtAppTest {
  using QtAppTest::app;
  using QtAppTest::waitFor;
};

// A parameter logger on a pseudo-terminal set up as the program's logger port (time zone +3,
// imperial, 70 kg, logging every 5 s, memory a quarter full), and every message box answered with
// its first button (or answer_), its text kept.
class LoggerDialogFixture : public ParamLoggerFixture {
 protected:
  void SetUp() override {
    QtApp::app();
    logger_ = std::make_unique<FakeParamLogger>(FakeParamLogger::Options{});
    FakeParamLogger::State state = logger_->state();
    state.timeZone = "3";
    state.unitFlag = 1;
    state.weight = "70.0";
    state.logMode = 5;
    state.records = FakeParamLogger::kMemoryRecords / 4;
    logger_->setState(state);
    const std::vector<int32_t> ports = offerPorts({{logger_->devicePath(), kAdapter}});
    ASSERT_EQ(ports.size(), 1u);
    LoggerLinkSettings{false, ports[0]}.Write();
    QObject::connect(&answerer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<CXDialogTemplate*>(QApplication::activeModalWidget());
      if (!box) return;
      for (QLabel* label : box->findChildren<QLabel*>())
        if (!label->text().isEmpty()) messages_.push_back(label->text());
      boxPlaces_.push_back(box->frameGeometry());
      int defaultId = 0;
      for (int id : box->ButtonIds())
        if (box->Button(id)->isDefault()) defaultId = id;
      defaults_.push_back(defaultId);
      box->Button(answer_ ? answer_ : box->ButtonIds().front())->click();
    });
    answerer_.start(20);
  }

  size_t writes() const {
    const auto requests = logger_->state().requests;
    return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [](const std::string& body) {
      return body.rfind("KV519,1,", 0) == 0;
    }));
  }

  std::unique_ptr<FakeParamLogger> logger_;
  QTimer answerer_;
  testsupport::ModalGuard::Answerer boxes_{[](QWidget* modal) { return qobject_cast<CXDialogTemplate*>(modal) != nullptr; }};
  std::vector<QString> messages_;
  // Where each box answered was on the screen.
  std::vector<QRect> boxPlaces_;
  // The default button of each box answered (0 when none is).
  std::vector<int> defaults_;
  // The button id that answers the boxes; 0 for each box's first button.
  int answer_ = 0;
};
