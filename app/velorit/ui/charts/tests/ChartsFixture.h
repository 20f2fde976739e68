#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <functional>
#include <filesystem>
#include <vector>

#include "QtAppTest.h"
#include "velorit/tests/SportUserFixture.h"
#include "velorit/VeloritStrings.h"
#include "duUnits.h"
#include "utMsgHub.h"
#include "utProgramHubs.h"

// The sport database with its user Ann and the Velorit texts, with the program's pictures in the
// install folder's "bitmap" folder and the metric unit system.
class ChartsFixture : public SportUserFixture {
 protected:
  ChartsFixture() {
    ChartsQtApp::app();
    InstallVeloritStrings();
    const std::filesystem::path bitmap = tempPath() / "bitmap";
    std::filesystem::create_directories(bitmap);
    std::filesystem::copy(std::filesystem::path(VELORIT_ART_DIR) / "bitmap", bitmap,
                          std::filesystem::copy_options::recursive);
    duUnits_C::Instance().SetDistanceSystem(0);
  }
  ~ChartsFixture() override { duUnits_C::Instance().SetDistanceSystem(0); }

  struct ChartsQtApp : testsupport::QtAppTest {
    using QtAppTest::app;
    using QtAppTest::waitFor;
  };
  template <typename Pred>
  static bool waitFor(Pred pred, int timeoutMs = 5000) {
    return ChartsQtApp::waitFor(pred, timeoutMs);
  }
  static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
};

// Every message of the application hub while it lives: code and parameter, in order.
class HubTap {
 public:
  HubTap() { m_id = GetAppMsgHub().Register(&HubTap::Receive, this); }
  ~HubTap() { GetAppMsgHub().Unregister(m_id); }
  HubTap(const HubTap&) = delete;
  HubTap& operator=(const HubTap&) = delete;

  struct Message {
    int32_t sender;
    int32_t code;
    utHubParam_C param;
  };
  std::vector<Message> messages;
  // Called inside the broadcast, while the parameter is valid.
  std::function<void(const Message&)> onMessage;

  std::vector<int32_t> Codes() const {
    std::vector<int32_t> codes;
    for (const Message& m : messages) codes.push_back(m.code);
    return codes;
  }

 private:
  static int32_t Receive(int32_t sender, int32_t code, utHubParam_C param, void* user) {
    auto* self = static_cast<HubTap*>(user);
    self->messages.push_back({sender, code, param});
    if (self->onMessage) self->onMessage(self->messages.back());
    return 0;
  }
  int32_t m_id = 0;
};
