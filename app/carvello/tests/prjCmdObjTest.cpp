#include "prjCmdObj.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include <string>
#include <vector>

#include "CarvelloHubCodes.h"
#include "CarvelloStrings.h"
#include "PlanFixture.h"
#include "ProjectError.h"
#include "QtAppTest.h"
#include "ZipTestArchive.h"
#include "utJsonValue.h"

namespace {

std::vector<std::u16string> g_shown;
// Whether the wait cursor was up when each message came.
std::vector<bool> g_waiting;
void Keep(const utWString_C& text) {
  g_shown.emplace_back(text.GetStr(), text.GetLength());
  const QCursor* cursor = QGuiApplication::overrideCursor();
  g_waiting.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
}

class prjCmdObjTest : public PlanFixtureOn<testsupport::QtAppTest> {
 protected:
  prjCmdObjTest() {
    InstallCarvelloStrings();
    g_shown.clear();
    g_waiting.clear();
    SetProjectErrorSink(Keep);
    cmdMgr_C::Instance().Start((tempPath() / "cmdLog.cmd").u16string().c_str(),
                               (tempPath() / "dump.log").u16string().c_str());
  }
  ~prjCmdObjTest() override {
    SetProjectErrorSink(nullptr);
    SetProgramStringTable(nullptr);
    cmdMgr_C::Instance().Start(nullptr, nullptr);
  }
  std::u16string Journal() const { return ReadUtf16(tempPath() / "cmdLog.cmd"); }
  static std::u16string Return(const cmdResult_S* outcome) {
    const utJsonValue_C::Object* object = outcome->result.GetObject();
    const auto found =
        object ? object->find(std::u16string_view(u"return")) : utJsonValue_C::Object::const_iterator();
    return object && found != object->end() && found->second.GetString() ? Text(*found->second.GetString())
                                                                         : u"?";
  }
};

TEST_F(prjCmdObjTest, ErrorTexts) {
  struct Case {
    int32_t code;
    const char16_t* text;
  };
  const Case cases[] = {
      {0, u""},
      {2, u"Fail to create directory - %d %s !"},
      {9, u"Name exists or is invalid. Please give another new name."},
      {13, u"Failed to move file - %d %s!"},
      {16, u"Project exists!"},
      {17, u"Project - '%d %s' is not exist."},
      {22, u"Template project %d %s exists."},
      {24, u"No data in device."},
      {25, u""},
      {-1, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(ProjectErrorText(utWString_C(u"%d %s"), c.code)), c.text) << c.code;
}

TEST_F(prjCmdObjTest, SaveWithoutAProjectSucceedsAndIsJournalled) {
  mgr.CloseProject(false);
  cmdResult_S* outcome = prjCmdObj_C::Instance().SaveProject();
  EXPECT_EQ(outcome->status, 1);
  EXPECT_EQ(Return(outcome), u"true");
  EXPECT_EQ(Journal(), u"saveProject();\r\n");
  EXPECT_TRUE(g_shown.empty());
}

TEST_F(prjCmdObjTest, FailuresShowTheirMessageAndReturnFalse) {
  cmdResult_S* outcome = prjCmdObj_C::Instance().NewProject(utWString_C(u"plannerPrj"));
  EXPECT_EQ(outcome->status, 2);
  EXPECT_EQ(Return(outcome), u"false");
  outcome = prjCmdObj_C::Instance().SaveProjectAs(utWString_C(u"../x"));
  EXPECT_EQ(outcome->status, 2);
  outcome = prjCmdObj_C::Instance().ExportProject(utWString_C(u"plannerPrj"),
                                                  Wide(tempPath() / "missing" / "out.zip"));
  EXPECT_EQ(outcome->status, 2);
  ASSERT_EQ(g_shown.size(), 3u);
  EXPECT_EQ(g_shown[0], u"Project exists!");
  EXPECT_EQ(g_shown[1], u"Name exists or is invalid. Please give another new name.");
  EXPECT_EQ(g_shown[2],
            u"Failed to create file - " + (tempPath() / "missing" / "out.zip").u16string() + u"!");
  // Save as and export show the wait cursor until their end, a new project does not.
  EXPECT_EQ(g_waiting, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor went with the command";
  // "newProject" writes no journal line.
  const std::u16string journal = Journal();
  EXPECT_EQ(journal.find(u"newProject"), std::u16string::npos);
  EXPECT_NE(journal.find(u"saveProjectAs( { \"projectName\" : \"../x\" } );\r\n"), std::u16string::npos);
  EXPECT_NE(journal.find(u"exportProject( { \"exportFileName\" : "), std::u16string::npos);
}

TEST_F(prjCmdObjTest, OpenImportsAndOpensTheArchive) {
  ASSERT_TRUE(ziptest::Write(tempPath() / "trip.zip", {{"oxuser.poi", "not a database"}}));
  int events = 0;
  const int32_t listener = GetPrjMsgHub().Register(
      [](int32_t, int32_t code, utHubParam_C, void* data) -> int32_t {
        if (code == kHubRefresh) ++*static_cast<int*>(data);
        return 0;
      },
      &events);
  cmdResult_S* outcome = prjCmdObj_C::Instance().OpenProject(Wide(tempPath() / "trip.zip"));
  EXPECT_EQ(outcome->status, 2);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0], u"Failed to open project - trip.");
  EXPECT_EQ(g_waiting, std::vector<bool>{true}) << "an open shows the wait cursor";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  outcome = prjCmdObj_C::Instance().NewProject(utWString_C(u"Fresh"));
  EXPECT_EQ(outcome->status, 1);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(cmdMgr_C::Instance().GetResult().status, 2);  // the open's outcome; new keeps none
  GetPrjMsgHub().Unregister(listener);
}

TEST_F(prjCmdObjTest, CommandsRunByName) {
  prjCmdObj_C::Instance().RegisterCommands();
  prjCmdObj_C::Instance().RegisterCommands();
  utJsonValue_C param;
  param.SetObject();
  param.ObjectSet(u"projectName", std::make_unique<utJsonValue_C>(u"Copy"));
  ASSERT_TRUE(cmdMgr_C::Instance().Run(u"saveProjectAs", &param));
  EXPECT_EQ(cmdMgr_C::Instance().GetResult().status, 1);
  EXPECT_EQ(Text(mgr.GetProjectName()), u"Copy");
}

}  // namespace
