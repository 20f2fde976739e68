#include <QLabel>
#include <QPushButton>

#include "dokka/ui/widgets/COptionDlg.h"
#include "dokka/ui/widgets/CSelectProgramDlg.h"
#include "dokka/DokkaSettings.h"
#include "dokka/ui/widgets/tests/DokkaUiFixture.h"
#include "Screenshots.h"

namespace {

class ChoiceDialogsTest : public DokkaUiFixture {
 protected:
  // The ids of the checked and of the visible choices.
  static std::pair<std::vector<int>, std::vector<int>> state(const DokkaChoiceDlg& dialog,
                                                             std::initializer_list<int> ids) {
    std::vector<int> checked, visible;
    for (int id : ids) {
      if (dialog.Choice(id)->isChecked()) checked.push_back(id);
      if (!dialog.Choice(id)->isHidden()) visible.push_back(id);
    }
    return {checked, visible};
  }
};

TEST_F(ChoiceDialogsTest, OptionDialogShowsTheStoredChoice) {
  struct Case {
    const char* name;
    std::function<void()> store;
    std::u16string racingPath;
    std::vector<int> checked;
    std::vector<int> visible;
  };
  const std::vector<int> withoutSprinta = {1003, 1004, 1005};
  const std::vector<int> all = {1003, 1004, 1005, 1012};
  const Case cases[] = {
      {"nothing stored", [] {}, u"", {1003}, withoutSprinta},
      {"Wayfarn", [] { setUserValue(u"DefaultProgramForPlug", u"1"); }, u"", {1004}, withoutSprinta},
      {"Velorit as a 32-bit number",
       [] { setUserDWord(u"DefaultProgramForPlug", 2); },
       u"",
       {1005},
       withoutSprinta},
      {"Sprinta installed",
       [] { setUserValue(u"DefaultProgramForPlug", u"3"); },
       u"/opt/Sprinta",
       {1012},
       all},
      {"Sprinta no longer installed",
       [] { setUserValue(u"DefaultProgramForPlug", u"3"); },
       u"",
       {1012},
       withoutSprinta},
      {"out of range", [] { setUserValue(u"DefaultProgramForPlug", u"9"); }, u"/opt/Sprinta", {}, all},
  };
  for (const Case& c : cases) {
    c.store();
    setRacingProgramPath(c.racingPath);
    COptionDlg dialog;
    const auto [checked, visible] = state(dialog, {1003, 1004, 1005, 1012});
    EXPECT_EQ(checked, c.checked) << c.name;
    EXPECT_EQ(visible, c.visible) << c.name;
  }
}

TEST_F(ChoiceDialogsTest, OptionDialogStoresTheChoiceOnOkOnly) {
  setRacingProgramPath(u"/opt/Sprinta");
  struct Case {
    int choose;  // 0: none checked
    bool ok;
    const char16_t* before;
    const char16_t* after;
  };
  const Case cases[] = {
      {1004, true, u"0", u"1"}, {1005, true, u"0", u"2"},  {1012, true, u"1", u"3"},
      {1003, true, u"2", u"0"}, {1005, false, u"1", u"1"}, {0, true, u"7", u"7"},
  };
  for (const Case& c : cases) {
    setUserValue(u"DefaultProgramForPlug", c.before);
    COptionDlg dialog;
    if (c.choose != 0) {
      dialog.Choice(c.choose)->click();
      EXPECT_TRUE(dialog.Choice(c.choose)->isChecked()) << c.choose;
    }
    if (c.ok) {
      dialog.accept();
    } else {
      dialog.reject();
    }
    EXPECT_EQ(storedUserValue(u"DefaultProgramForPlug").second, c.after) << c.choose << " ok=" << c.ok;
  }
}

TEST_F(ChoiceDialogsTest, SelectionDialogStartsAtWayfarnEveryTime) {
  struct Case {
    int choose;
    bool ok;
    int32_t selection;
  };
  setRacingProgramPath(u"/opt/Sprinta");
  const Case cases[] = {{0, true, 0}, {1005, true, 1}, {1012, true, 2}, {1010, true, 3}, {1005, false, 0}};
  for (const Case& c : cases) {
    setUserValue(u"DefaultProgramForPlug", u"0");
    CSelectProgramDlg dialog;
    const auto [checked, visible] = state(dialog, {1004, 1005, 1012, 1010});
    EXPECT_EQ(checked, std::vector<int>{1004}) << c.choose;
    EXPECT_EQ(visible, (std::vector<int>{1004, 1005, 1012, 1010})) << c.choose;
    if (c.choose != 0) dialog.Choice(c.choose)->click();
    if (c.ok) {
      dialog.accept();
    } else {
      dialog.reject();
    }
    EXPECT_EQ(dialog.m_nSelection, c.selection) << c.choose;
    EXPECT_EQ(storedUserValue(u"DefaultProgramForPlug").second, u"0") << "the choice is not stored";
  }
  setRacingProgramPath(u"");
  CSelectProgramDlg dialog;
  EXPECT_TRUE(dialog.Choice(1012)->isHidden()) << "no racing program";
}

TEST_F(ChoiceDialogsTest, TextsInTheDisplayLanguage) {
  struct Case {
    const char16_t* language;
    const char16_t* optionTitle;
    const char16_t* label;
    const char16_t* ask;
    const char16_t* ok;
    const char16_t* selectTitle;
    const char16_t* question;
    const char16_t* noThanks;
    const char16_t* cancel;
  };
  const Case cases[] = {
      {u"1033", u"Setting...", u"Select default program when GPS device is plugged into an USB port:",
       u"Let me choose every time", u"OK", u"Select program to read log...",
       u"A GPS device was plugged in. Which program shall read its log?", u"No, thanks.", u"Cancel"},
      {u"1028", u"設定...", u"當GSP裝置插入USB埠時，預設的執行程式為：", u"讓我每一次重新挑選", u"確定",
       u"請選取程式來讀取軌跡資料...", u"已插入GPS裝置。要用哪個程式讀取軌跡資料？", u"現在不要執行程式", u"取消"},
  };
  for (const Case& c : cases) {
    setUserValue(u"DisplayLanguage", c.language);
    COptionDlg option;
    EXPECT_EQ(option.windowTitle(), QString::fromUtf16(c.optionTitle));
    EXPECT_EQ(option.findChild<QLabel*>("1007")->text(), QString::fromUtf16(c.label));
    EXPECT_EQ(option.Choice(1003)->text(), QString::fromUtf16(c.ask));
    EXPECT_EQ(option.Choice(1004)->text(), "Wayfarn");
    EXPECT_EQ(option.findChild<QPushButton*>("1")->text(), QString::fromUtf16(c.ok));
    CSelectProgramDlg select;
    EXPECT_EQ(select.windowTitle(), QString::fromUtf16(c.selectTitle));
    select.show();
    KeepScreenshot(select, c.language == std::u16string(u"1033") ? "dokka-select-program.png" : "dokka-select-program-zh.png");
    ASSERT_NE(select.findChild<QLabel*>("1013"), nullptr);
    EXPECT_EQ(select.findChild<QLabel*>("1013")->text(), QString::fromUtf16(c.question));
    EXPECT_EQ(select.Choice(1010)->text(), QString::fromUtf16(c.noThanks));
    EXPECT_EQ(select.Choice(1012)->text(), "Sprinta");
    EXPECT_EQ(select.findChild<QPushButton*>("2")->text(), QString::fromUtf16(c.cancel));
  }
}

}  // namespace
