/*
 * Checks that the command table claims its thirty names in the shared cmdMgr_C instance, and that
 * filling the table a second time leaves them claimed.
 */
#include "wayfarn/commands/RegisterCmdTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TempDir.h"
#include "cmdMgr.h"
#include "utUtf8Text.h"

namespace {

// Only offered to Register for names that should already be taken, so it does nothing and is not
// expected to run.
cmdResult_S* Other(utJsonValue_C*) { return nullptr; }

using RegisterCmdTableTest = testsupport::TempDirTest;

TEST_F(RegisterCmdTableTest, EveryCommandIsRegisteredOnceUnderItsOwnName) {
  RegisterCmdTable();
  RegisterCmdTable();
  const char16_t* names[] = {u"newProject",     u"openProject",        u"saveProject",    u"saveProjectAs",
                             u"exportProject",  u"exportTrack",        u"viewInGoogleEarth", u"exportKMZ",
                             u"exportHtml",     u"exitProg",           u"gpsReadLog",     u"gpsClearLog",
                             u"gpsConfigGPS",   u"gpsReconnect",       u"gpsResetDevice", u"addPhotoFromFolder",
                             u"addPhotoFromFiles", u"removePhoto",     u"attachPhoto",    u"detachPhoto",
                             u"photoGeoTag",    u"uploadPhoto2Flickr", u"shiftPhotoTime", u"splitTrack",
                             u"mergeTrack",     u"moveObject",         u"removeObject",   u"objectProperty",
                             u"undo",           u"redo"};
  // Catches a name listed twice above, which the registration check alone would pass, because a
  // taken name is refused each time it is offered.
  std::set<std::u16string> distinct;
  for (const char16_t* name : names) {
    SCOPED_TRACE(utToUtf8(name));
    EXPECT_TRUE(distinct.insert(name).second);
    // A registered name cannot be taken again.
    EXPECT_FALSE(cmdMgr_C::Instance().Register(name, &Other));
  }
  EXPECT_EQ(distinct.size(), 30u);
}

}  // namespace
