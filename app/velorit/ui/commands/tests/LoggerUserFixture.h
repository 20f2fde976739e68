/*
 * Brings up the shared program state that the command tests run on and takes it down again. SetUp
 * works in order: the base fixture, the texts, the folders, the prompts, then the database and its
 * user. The database, the prompts and the project manager are reached through process-wide
 * instances, so what a test sets there outlives it unless TearDown undoes it. The static helpers
 * turn paths and outcomes into strings a test can compare.
 */
#pragma once

#include <filesystem>

#include "velorit/CSportDB.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportUser.h"
#include "LoggerDialogFixture.h"
#include "velorit/VeloritStrings.h"
#include "WorkspaceMgr.h"
#include "cmdMgr.h"

// The logger of LoggerDialogFixture, Velorit's texts, and an open sport database in the temporary
// folder with one active user.
class LoggerUserFixture : public LoggerDialogFixture {
 protected:
  void SetUp() override {
    LoggerDialogFixture::SetUp();
    InstallVeloritStrings();
    std::filesystem::create_directories(tempPath() / "data");
    WorkspaceMgr::Instance().SetInstallDir(Wide(tempPath()), Wide(tempPath() / "data"));
    SportDBPrompts_S prompts;
    // The empty function makes a wait asked for through the prompts return at once.
    prompts.sleep = [](int32_t) {};
    CSportDB::Instance().SetPrompts(prompts);
    ASSERT_EQ(CSportDB::Instance().Open((tempPath() / "ws").u16string().c_str()), 0);
    user_ = CSportDB::Instance().NewUser(utWString_C(u"Ann"), true);
    ASSERT_NE(user_, nullptr);
  }

  void TearDown() override {
    // Track files are closed while the project is still open.
    CSportTrack::CloseTrackFiles();
    WorkspaceMgr::Instance().CloseProject(false);
    CSportDB::Instance().SetPrompts(SportDBPrompts_S());
  }

  static utWString_C Wide(const std::filesystem::path& path) { return utWString_C(path.u16string().c_str()); }

  // The "return" item of an outcome; empty when there is none.
  static std::u16string Returned(const cmdResult_S* outcome) {
    // A result that is no object, has no such item or holds no text all give the empty string, so
    // a comparison with u"true" fails instead of reading a null pointer.
    const utJsonValue_C::Object* object = outcome->result.GetObject();
    if (!object) return u"";
    const auto found = object->find(std::u16string_view(u"return"));
    const utWString_C* text = found == object->end() ? nullptr : found->second.GetString();
    return text && text->GetStr() ? text->GetStr() : u"";
  }

  bool shown(const QString& text) const {
    return std::find(messages_.begin(), messages_.end(), text) != messages_.end();
  }

  CSportUser* user_ = nullptr;
};
