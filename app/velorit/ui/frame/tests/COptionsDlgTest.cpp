/*
 * Drives the options dialog through its widgets and checks what each choice leaves behind: the
 * stored setting, the broadcast on the application hub and the dialog's result. Language and map
 * engine are written as soon as they are chosen, so those tests reject the dialog and still expect
 * the new value. The track gap and the workspace are written by accept(). Settings are put in
 * place before a dialog is built, because its widgets take their first state from them.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "velorit/ui/frame/COptionsDlg.h"
#include "LangText.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/ui/frame/tests/FrameFixture.h"

namespace {

class COptionsDlgTest : public FrameFixture {
 protected:
  // The launcher and the default locale are static state that outlives a test. The launchers set
  // below capture locals of the test body by reference, so they must be gone once that body has
  // ended.
  ~COptionsDlgTest() override {
    COptionsDlg::SetRestartLauncher({});
    QLocale::setDefault(QLocale::system());
  }
};

TEST_F(COptionsDlgTest, LanguageZeroFollowsTheDesktopWhereTheListHasIt) {
  struct Case {
    QLocale::Language desktop;
    const char* shown;
  };
  const Case cases[] = {{QLocale::French, "Français / French (France)"},
                        {QLocale::Korean, "English"},
                        {QLocale::Japanese, "日本語 / Japanese"},
                        {QLocale::Swedish, "English"}};
  CRegistrySetting::g_SetDisplayLanguage(0);
  for (const Case& c : cases) {
    QLocale::setDefault(QLocale(c.desktop));
    COptionsDlg dialog;
    EXPECT_EQ(dialog.LanguageList()->currentText(), QString::fromUtf8(c.shown)) << c.shown;
  }
  // A stored language other than 0 wins over the desktop's.
  EXPECT_EQ(COptionsDlg::LanguageToSelect(1043, QLocale::French), 1043);
}

TEST_F(COptionsDlgTest, ALanguageChoiceIsStoredAtOnceAndSurvivesCancel) {
  HubLog hub;
  {
    COptionsDlg dialog;
    const int row = dialog.LanguageList()->findData(1028);
    dialog.LanguageList()->setCurrentIndex(row);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // test emits it.
    emit dialog.LanguageList()->activated(row);
    EXPECT_EQ(GetLangStringLanguage(), 1028);
    dialog.reject();
  }
  EXPECT_EQ(CRegistrySetting::g_GetDisplayLanguage(), 1028);
  ASSERT_EQ(hub.codes, std::vector<int32_t>{kAppHubLanguageChanged});
  SetLangStringLanguage(kLangEnglishUs);
}

TEST_F(COptionsDlgTest, TheMapEngineIsStoredAtOnce) {
  CRegistrySetting::g_SetGoogleMapEngine(0);
  HubLog hub;
  COptionsDlg dialog;
  dialog.EngineRadio(1)->click();
  dialog.reject();
  EXPECT_EQ(CRegistrySetting::g_GetGoogleMapEngine(), 1);
  EXPECT_EQ(hub.codes, std::vector<int32_t>{kAppHubMapEngineChanged});
}

TEST_F(COptionsDlgTest, ATrackGapThatIsNoWholeNumberKeepsTheStoredOne) {
  struct Case {
    const char* text;
    int32_t stored;
  };
  // Only whole numbers above zero replace the stored 30: " 7 " is taken as 7 despite its blanks,
  // while "0" and "-5" leave 30.
  const Case cases[] = {{"15", 15}, {" 7 ", 7}, {"0", 30}, {"-5", 30}, {"2.5", 30}, {"abc", 30}, {"", 30}};
  for (const Case& c : cases) {
    CRegistrySetting::g_SetSeparateTrackMinute(30);
    COptionsDlg dialog;
    dialog.TrackGapEdit()->setText(QString::fromUtf8(c.text));
    dialog.accept();
    EXPECT_EQ(CRegistrySetting::g_GetSeparateTrackMinute(), c.stored) << c.text;
  }
}

TEST_F(COptionsDlgTest, AnUnchangedWorkspaceClosesWithoutRestart) {
  int restarts = 0;
  COptionsDlg::SetRestartLauncher([&restarts] { return ++restarts > 0; });
  COptionsDlg dialog;
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(restarts, 0);
}

TEST_F(COptionsDlgTest, ANewWorkspaceIsStoredAndRestarts) {
  struct Case {
    const char* name;
    bool started;
    int result;
  };
  const Case cases[] = {{"started", true, QDialog::Accepted}, {"restart pending", false, QDialog::Rejected}};
  for (const Case& c : cases) {
    // Each round needs the old folder back, since the round before stored the new one and an
    // unchanged folder asks for no restart.
    CRegistrySetting::g_SetWorkspaceLocation(utWString_C(u"/old/place"));
    int restarts = 0;
    COptionsDlg::SetRestartLauncher([&restarts, &c] {
      ++restarts;
      return c.started;
    });
    ModalAnswerer ok([](QWidget* box) { box->close(); });
    COptionsDlg dialog;
    // Gives the result a known start: when the launcher returns false, accept() must leave it at
    // Rejected, though the folder is stored all the same.
    dialog.setResult(QDialog::Rejected);
    const QString folder = QString::fromStdString((tempPath() / "new ws").string());
    dialog.WorkspaceEdit()->setText(folder);
    dialog.accept();
    EXPECT_EQ(ok.answered, 1) << c.name;
    EXPECT_EQ(restarts, 1) << c.name;
    EXPECT_EQ(LangQString(CRegistrySetting::g_GetWorkspaceLocation()), folder) << c.name;
    EXPECT_EQ(dialog.result(), c.result) << c.name;
  }
}

}  // namespace
