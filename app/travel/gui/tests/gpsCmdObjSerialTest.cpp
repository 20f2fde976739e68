/*
 * Runs ReadLog against a fake parameter logger and checks the outcome, the messages shown and
 * whether the logger was cleared. Start makes the fake the only listed port and selects it in the
 * settings, with the automatic scan off. The test without a logger skips Start and only selects a
 * port number.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CRegistrySetting.h"
#include "CommandFixture.h"
#include "ComPortTable.h"
#include "Environment.h"
#include "FakeParamLogger.h"
#include "ScopedEnv.h"
#include "gpsCmdObj.h"

namespace {

// A parameter logger on a pseudo-terminal as the program's only port.
class gpsCmdObjSerialTest : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // The system root points at a name that nothing here creates, so the machine's own ports stay
    // out of the list.
    sysRoot_.emplace(platform::env::kSysRoot, (tempPath() / "no-sys").string());
  }
  void Start(uint32_t records) {
    FakeParamLogger::Options options;
    options.records = records;
    logger_ = std::make_unique<FakeParamLogger>(options);
    // emplace ends the previous override before it makes the new one, so a second Start in the
    // same test does not stack them.
    ports_.emplace(platform::env::kVirtualPorts, logger_->devicePath() + "=Prolific USB-to-Serial Comm Port");
    std::vector<ComPort> present;
    ComPortTable().List(present);
    // The settings need the number the port table gave the fake, so exactly one port must be
    // listed before it is read.
    ASSERT_EQ(present.size(), 1u);
    CRegistrySetting::g_SetGPSAutoScan(false);
    CRegistrySetting::g_SetGPSComPort(static_cast<int32_t>(present[0].number));
  }

  std::optional<testsupport::ScopedEnv> sysRoot_;
  std::optional<testsupport::ScopedEnv> ports_;
  std::unique_ptr<FakeParamLogger> logger_;
};

TEST_F(gpsCmdObjSerialTest, AReadAsksToClearOnlyAboveEightyPercent) {
  struct Case {
    const char* name;
    // 33997 of 42496 is 80.0005 percent and must not ask, so a fraction above 80 is not enough;
    // 34422 is 81.0006 percent and must ask.
    uint32_t records;  // of a memory of 42496
    bool asked;
  };
  const Case cases[] = {{"80 percent", 33997, false}, {"81 percent", 34422, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.records);
    messages_.clear();
    utList_C<vrkLine_C*> lines;
    const cmdResult_S* outcome = gpsCmdObj_C::Instance().ReadLog(lines, false, false, nullptr);
    EXPECT_EQ(outcome->status, 1);
    EXPECT_GT(lines.GetCount(), 0);
    bool asked = false;
    for (const std::string& text : messages_) asked = asked || text.find("almost full") != std::string::npos;
    EXPECT_EQ(asked, c.asked);
    // The answerer presses OK, which clears the logger.
    EXPECT_EQ(logger_->state().clears, c.asked ? 1 : 0);
  }
}

TEST_F(gpsCmdObjSerialTest, NoLoggerAnswersFalseAfterTheMessage) {
  CRegistrySetting::g_SetGPSAutoScan(false);
  CRegistrySetting::g_SetGPSComPort(7);
  utList_C<vrkLine_C*> lines;
  const cmdResult_S* outcome = gpsCmdObj_C::Instance().ReadLog(lines, false, false, nullptr);
  EXPECT_EQ(outcome->status, 2);
  EXPECT_EQ(testsupport::JsonText(outcome->result), " { \"return\" : \"false\" } ");
  bool told = false;
  for (const std::string& text : messages_) told = told || text == "Failed to connect GPS module!";
  EXPECT_TRUE(told);
}

}  // namespace
