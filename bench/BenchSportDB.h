#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "BenchFolder.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportUser.h"
#include "velorit/SportAttributes.h"
#include "WorkspaceMgr.h"
#include "vrkLineOps.h"
#include "vrkProject.h"

// A sport database in a folder of the run: users with one stored activity a day, built by Reload.
class BenchSportDB {
 public:
  static constexpr SportTime kDay = 864000000000ull;

  explicit BenchSportDB(const BenchSubFolder& folder) : m_workspace(folder.Path("ws").u16string()) {
    CSportDB& db = CSportDB::Instance();
    std::filesystem::create_directories(folder.Path("data"));
    WorkspaceMgr::Instance().SetInstallDir(Wide(folder.Path("")), Wide(folder.Path("data")));
    SportDBPrompts_S prompts;
    prompts.sleep = [](int32_t) {};
    db.SetPrompts(prompts);
    db.Open(m_workspace.c_str());
  }
  ~BenchSportDB() {
    CSportTrack::CloseTrackFiles();
    WorkspaceMgr::Instance().CloseProject(false);
  }
  BenchSportDB(const BenchSportDB&) = delete;
  BenchSportDB& operator=(const BenchSportDB&) = delete;

  // A new active user with count activities named "Ride", one a day from the start, each of
  // ten hours; more sets further attributes of activity i.
  void StoreUser(const char16_t* name, int count, SportTime start,
                 const std::function<void(SportRecordAttrs_C&, int)>& more) {
    CSportUser* user = CSportDB::Instance().NewUser(utWString_C(name), true);
    for (int i = 0; i < count; ++i) {
      vrkLine_C* line =
          CreateLine(WorkspaceMgr::Instance().GetActiveProject(), u"Ride", GetTrackType(), nullptr, nullptr);
      SportRecordAttrs_C attrs(GetTrackFieldDef, line);
      const SportTime begin = start + static_cast<SportTime>(i) * kDay;
      attrs.SetInt(u"FieldUserID", user->GetID());
      attrs.SetTime(u"FieldStartTime", begin);
      attrs.SetTime(u"FieldEndTime", begin + 36000000000ull);
      attrs.SetText(u"DBVersion", utWString_C(u"0.108"));
      if (more) more(attrs, i);
    }
  }
  // Saves and opens the database again, so the stored activities are built.
  void Reload() {
    CSportDB::Instance().SaveAll();
    CSportDB::Instance().Open(m_workspace.c_str());
  }
  static CSportUser* FindUser(const char16_t* name) {
    utList_C<CSportUser*> users;
    CSportDB::Instance().FindUsers(name, users);
    return users.GetCount() ? users.GetHead() : nullptr;
  }

 private:
  static utWString_C Wide(const std::filesystem::path& path) { return utWString_C(path.u16string().c_str()); }

  std::u16string m_workspace;
};
