/*
 * Gives a test a working sport database in a temporary folder. The constructor points the
 * workspace manager at that folder, replaces the database's sleep with a no-op, opens the
 * workspace and adds the user Ann. Activities go in as raw records through StoreTrack, so a test
 * calls SaveAndReopen before it reads results. The database and the workspace manager are
 * process-wide instances, which is why the destructor closes and resets them.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "velorit/CSportDB.h"
#include "velorit/CSportDate.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportTrackFilter.h"
#include "velorit/CSportUser.h"
#include "velorit/SportAttributes.h"
#include "velorit/SportToday.h"
#include "TempDir.h"
#include "WorkspaceMgr.h"
#include "vrkLineOps.h"
#include "vrkProject.h"

// An open sport database in a temporary workspace with one active user.
class SportUserFixture : public testsupport::TempDirTest {
 protected:
  SportUserFixture() : db(CSportDB::Instance()) {
    std::filesystem::create_directories(tempPath() / "data");
    WorkspaceMgr::Instance().SetInstallDir(Wide(tempPath()), Wide(tempPath() / "data"));
    SportDBPrompts_S prompts;
    prompts.sleep = [](int32_t) {};
    db.SetPrompts(prompts);
    // The user is still null here, so this first open skips the search by name; the folders must
    // be set before it.
    EXPECT_EQ(Reopen(), 0);
    user = db.NewUser(utWString_C(u"Ann"), true);
    EXPECT_NE(user, nullptr);
  }
  ~SportUserFixture() override {
    CSportTrack::CloseTrackFiles();
    WorkspaceMgr::Instance().CloseProject(false);
    db.SetPrompts(SportDBPrompts_S());
  }

 public:
  static utWString_C Wide(const std::filesystem::path& path) { return utWString_C(path.u16string().c_str()); }
  static std::u16string Str(const utWString_C& s) { return s.GetStr() ? s.GetStr() : u""; }
  static CSportDate DaysAgo(int32_t days) { return DateOfDayNumber(LocalToday().GetDayNumber() - days); }

 protected:
  // Saves everything and loads the workspace again; the user is found again by name.
  int32_t Reopen() {
    const int32_t result = db.Open((tempPath() / "ws").u16string().c_str());
    if (result == 0 && user) {
      utList_C<CSportUser*> users;
      db.FindUsers(u"Ann", users);
      // Pointers taken before a reopen must not be used after it; the user becomes null if no Ann
      // is found.
      user = users.GetCount() ? users.GetHead() : nullptr;
    }
    return result;
  }
  int32_t SaveAndReopen() {
    db.SaveAll();
    return Reopen();
  }

  // A stored activity of the user starting on the day at 12:00 UTC (moved by startShift); it is
  // built at the next load.
  void StoreTrack(const char16_t* name, const CSportDate& day, double km, int32_t sportType = 0,
                  int64_t movingSeconds = 3600, SportDuration startShift = 0) {
    vrkLine_C* line =
        CreateLine(WorkspaceMgr::Instance().GetActiveProject(), name, GetTrackType(), nullptr, nullptr);
    // A failed ASSERT leaves this helper only, so the calling test runs on.
    ASSERT_NE(line, nullptr);
    SportRecordAttrs_C attrs(GetTrackFieldDef, line);
    const SportTime start = DateToFileTime(day) + static_cast<SportTime>(startShift);
    attrs.SetInt(u"FieldUserID", user->GetID());
    attrs.SetTime(u"FieldStartTime", start);
    // Times count 100-ns units: 3600 s gives 36000000000. The end follows from the moving time, so
    // a stored activity has no pauses.
    attrs.SetTime(u"FieldEndTime", start + movingSeconds * 10000000);
    attrs.SetDouble(u"FieldTotalDistance", km);
    attrs.SetDuration(u"TotalMovingTime", movingSeconds * 10000000);
    attrs.SetText(u"SportType", utWString_C(CSportObj::GetSportTypeName(sportType)));
    attrs.SetText(u"DBVersion", utWString_C(u"0.108"));
  }

  CSportDB& db;
  CSportUser* user = nullptr;
};
