/*
 * Checks that registering the command table makes the full set of 21 command names known and that
 * a repeated call does no harm. The test has no direct view of the table, so it tries to register
 * each name again and takes a refusal as proof that the name is there.
 */
#include "velorit/ui/commands/RegisterCmdTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "velorit/ui/commands/CGPSCmdObj.h"
#include "velorit/ui/commands/CProfileCmdObj.h"
#include "velorit/ui/commands/prjCmdObj.h"
#include "velorit/ui/commands/toolCmdObj.h"
#include "velorit/ui/commands/trackCmdObj.h"

namespace {

// A placeholder entry for the probing below; it is not run, as the test only offers it for names
// that should be taken.
cmdResult_S* Unused(utJsonValue_C*) { return nullptr; }

TEST(RegisterCmdTableTest, RegistersTwentyOneCommandsOnce) {
  RegisterCmdTable();
  RegisterCmdTable();
  const char16_t* names[] = {
      u"toolOptions",       u"splitTrack",        u"mergeTrack",     u"moveObject",       u"removeObject",
      u"undo",              u"redo",              u"profileAddNewUser", u"profileRemoveUser",
      u"profileUpdateUserData", u"gpsReadDeviceLog", u"gpsClearDeviceLog", u"gpsConfigDevice",
      u"saveProject",       u"saveProjectAs",     u"exportProject",  u"exportTrack",      u"viewInGoogleEarth",
      u"exportKMZ",         u"exportHtml",        u"exitProg",
  };
  EXPECT_EQ(std::size(names), 21u);
  // The classes' own counts must add up to the length of the list above, so a command added to one
  // class without a change here fails.
  EXPECT_EQ(toolCmdObj_C::kCommandCount + trackCmdObj_C::kCommandCount + CProfileCmdObj::kCommandCount +
                CGPSCmdObj::kCommandCount + prjCmdObj_C::kCommandCount,
            21);
  // The set drops duplicates: a name listed twice would leave fewer than 21 elements.
  std::set<std::u16string> unique;
  for (const char16_t* name : names) {
    unique.insert(name);
    EXPECT_FALSE(cmdMgr_C::Instance().Register(name, &Unused)) << "registered already";
  }
  EXPECT_EQ(unique.size(), 21u);
}

}  // namespace
