/*
 * Checks the help commands of helpCmdObj_C, the About box and the choice of display language. The
 * fixture replaces the command object's opener and message hooks with recorders, so no program is
 * launched and each attempt or message can be compared as text. A test writes Bundle values into
 * the machine store file with SetBundle, runs a command and then reads its JSON answer, opened_
 * and told_. The hooks sit on a singleton, so TearDown has to take them out again.
 */
#include "wayfarn/ui/shell/helpCmdObj.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <filesystem>
#include <fstream>

#include "wayfarn/ui/shell/CAboutDlg.h"
#include "wayfarn/CRegistrySetting.h"
#include "CSettingKey.h"
#include "DesktopLanguage.h"
#include "RegistryStore.h"
#include "wayfarn/ui/shell/tests/ShellFixture.h"

using shell_test::Str;
using shell_test::Wide;

namespace {

namespace fs = std::filesystem;

// Gives an empty string when the result is no object, has no "return" member or holds something
// other than a string there. A missing answer therefore differs from the text "false". The pointer
// itself must not be null.
std::string ReturnOf(const cmdResult_S* result) {
  const utJsonValue_C::Object* object = result->result.GetObject();
  if (!object) return {};
  const auto found = object->find(std::u16string_view(u"return"));
  return found == object->end() || !found->second.GetString() ? std::string() : Str(*found->second.GetString());
}

}  // namespace

// The Bundle key lives in the machine settings store of the test, which the programs only read.
class helpCmdObjTest : public ShellFixture {
 protected:
  void SetUp() override {
    helpCmdObj_C::Instance().SetOpener([this](const QString& target, bool local) {
      opened_.push_back((local ? "file " : "url ") + target.toStdString());
      return openSucceeds_;
    });
    helpCmdObj_C::Instance().SetTell([this](const QString& text) { told_.push_back(text.toStdString()); });
  }
  void TearDown() override {
    // Both hooks capture this fixture, while the singleton lives on after it; left in place they
    // would point to a destroyed object.
    helpCmdObj_C::Instance().SetOpener({});
    helpCmdObj_C::Instance().SetTell({});
  }

  // Writes the value into the machine store file, as an installer does.
  void SetBundle(const char16_t* name, const std::string& value) const {
    std::shared_ptr<platform::RegistryStore> store;
    ASSERT_EQ(platform::RegistryStore::open(tempPath() / "machine.db", platform::RegistryStore::Mode::kReadWrite, store),
              platform::kRegSuccess);
    platform::RegKey key;
    // Tests write several values in turn, so this has to succeed on a key that exists already as
    // well as on a new one.
    ASSERT_EQ(store->rootKey().createSubKey(helpCmdObj_C::kBundleKey, platform::kKeyAllAccess, false, key),
              platform::kRegSuccess);
    ASSERT_EQ(key.setValue(name, platform::kRegSz, platform::regTextData(utFromUtf8(value))), platform::kRegSuccess);
  }

  std::vector<std::string> opened_;
  std::vector<std::string> told_;
  bool openSucceeds_ = true;
};

TEST_F(helpCmdObjTest, TheManualIsTheLanguagesValueElseTheProgramFoldersFile) {
  // Only the English value is set. Language 1031 finds none of its own and gets the program
  // folder's file, 1033 reads the value, and the unknown id 9999 is answered with the English
  // value too.
  SetBundle(u"UsersManual_EN", "/opt/manuals/en.pdf");
  const utWString_C program = Wide((tempPath() / "program").string());
  EXPECT_EQ(Str(helpCmdObj_C::UserManualPath(1031, program)), (tempPath() / "program" / "Wayfarn-UsersManual.pdf").string());
  EXPECT_EQ(Str(helpCmdObj_C::UserManualPath(1033, program)), "/opt/manuals/en.pdf");
  EXPECT_EQ(Str(helpCmdObj_C::UserManualPath(9999, program)), "/opt/manuals/en.pdf");
}

TEST_F(helpCmdObjTest, OnlyAnExistingPdfManualIsOpened) {
  CRegistrySetting::g_SetDisplayLanguage(1033);
  struct Case {
    const char* file;
    bool exists;
    const char* answer;
  };
  // Each refused case breaks one condition: the second has the right extension but no file, the
  // third has a file but the wrong extension.
  const Case cases[] = {{"manual.pdf", true, "true"}, {"manual.pdf", false, "false"}, {"manual.sh", true, "false"}};
  for (const Case& c : cases) {
    opened_.clear();
    told_.clear();
    const fs::path file = tempPath() / c.file;
    // The first case leaves manual.pdf behind, and the second needs it missing.
    fs::remove(file);
    if (c.exists) std::ofstream(file) << "%PDF";
    SetBundle(u"UsersManual_EN", file.string());
    EXPECT_EQ(ReturnOf(helpCmdObj_C::Instance().ShowUserManual()), c.answer) << c.file << c.exists;
    EXPECT_EQ(opened_.size(), std::string(c.answer) == "true" ? 1u : 0u) << c.file;
    const std::vector<std::string> told =
        std::string(c.answer) == "true"
            ? std::vector<std::string>{}
            : std::vector<std::string>{"The user's manual " + file.string() + " is not installed."};
    EXPECT_EQ(told_, told) << c.file;
  }
  told_.clear();
  // The manual now exists and passes the checks, so the failure comes from the opener. The message
  // must then speak of a missing program, not of a missing manual.
  openSucceeds_ = false;
  const fs::path manual = tempPath() / "manual.pdf";
  std::ofstream(manual) << "%PDF";
  SetBundle(u"UsersManual_EN", manual.string());
  EXPECT_EQ(ReturnOf(helpCmdObj_C::Instance().ShowUserManual()), "false");
  EXPECT_EQ(told_, std::vector<std::string>{"No program of this computer opened the user's manual " +
                                            manual.string() + "."});
}

TEST_F(helpCmdObjTest, OnlyWebAddressesAreOpenedAndAFailedOpenAnswersFalse) {
  struct Case {
    const char* address;
    bool opened;
  };
  const Case cases[] = {
      {"", true},  // the built-in page
      {"https://support.example.com/forum", true},
      {"http://support.example.com/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
  };
  for (const Case& c : cases) {
    opened_.clear();
    SetBundle(u"OnlineSupport", c.address);
    EXPECT_EQ(ReturnOf(helpCmdObj_C::Instance().ShowOnlineSupport()), c.opened ? "true" : "false") << c.address;
    EXPECT_EQ(opened_.size(), c.opened ? 1u : 0u) << c.address;
  }
  // The loop above does not clear told_, so it still holds the messages of the refused addresses.
  told_.clear();
  SetBundle(u"OnlineSupport", "/usr/bin/xterm");
  helpCmdObj_C::Instance().ShowOnlineSupport();
  EXPECT_EQ(told_, std::vector<std::string>{
                       "The address \"/usr/bin/xterm\" is no web address, so it is not opened."});
  told_.clear();
  openSucceeds_ = false;
  SetBundle(u"SoftwareUpdate", "");
  EXPECT_EQ(ReturnOf(helpCmdObj_C::Instance().ShowSoftwareUpdate()), "false");
  // back() on an empty vector is undefined, so the test stops here if nothing was tried.
  ASSERT_FALSE(opened_.empty());
  const std::string update = Str(utWString_C(helpCmdObj_C::kUpdateAddress));
  EXPECT_EQ(opened_.back(), "url " + update);
  EXPECT_EQ(told_, std::vector<std::string>{"No web browser of this computer opened " + update + "."});
}

TEST_F(helpCmdObjTest, TheAboutBoxHidesEmptyBranding) {
  SetBundle(u"CompanyName", "Kestav");
  SetBundle(u"CompanyURL", "");
  CAboutDlg about;
  // A child widget counts as visible only once its window is shown. Without this call the two
  // EXPECT_FALSE checks would pass whatever the dialog does.
  about.show();
  EXPECT_TRUE(about.CompanyName()->isVisible());
  EXPECT_FALSE(about.CompanyLink()->isVisible());
  EXPECT_FALSE(about.Logo()->isVisible());
  EXPECT_EQ(about.windowTitle().toStdString(), "About");
}

TEST_F(helpCmdObjTest, AZeroDisplayLanguageTakesTheDesktopsAndKeepsEnglishTexts) {
  CRegistrySetting::g_SetDisplayLanguage(0);
  // The stored 0 stands for no choice, so the German locale passed in decides and the setting then
  // reads 1031. The texts are looked up after that and still come out in English.
  ApplyWayfarnDisplayLanguage(LanguageIdOfLocale(QLocale(QLocale::German, QLocale::Germany)));
  EXPECT_EQ(CRegistrySetting::g_GetDisplayLanguage(), 1031);
  EXPECT_EQ(Str(LoadLangString(IDS_TRACK_LIST)), "Track List") << "English where German has no text";
  EXPECT_EQ(Str(LoadLangString(IDS_TEMPLATE_EXISTS)), "Template project %s exists.") << "the first line only";
}
