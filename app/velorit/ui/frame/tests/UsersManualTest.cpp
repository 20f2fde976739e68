/*
 * Checks which manual file is opened for a language and which addresses the about box accepts as
 * links. The first three tests loop over tables of cases and stream the case's name, number or
 * address, so a failure tells which row broke. UsersManualPath gets its bundle as a lookup
 * function, so a plain map stands in for it here. The last test shows a real about box.
 */
#include <QDir>
#include <QLabel>

#include <fstream>
#include <map>

#include "velorit/ui/frame/CAboutDlg.h"
#include "velorit/ui/frame/tests/FrameFixture.h"
#include "velorit/ui/frame/UsersManual.h"

namespace {

using UsersManualTest = FrameQtApp;

TEST_F(UsersManualTest, EachLanguageReadsItsBundleValue) {
  struct Case {
    uint16_t language;
    const char* value;
  };
  // The last row, 1053, expects the same value as 1033: it pins English as the result for a
  // language without a value of its own.
  const Case cases[] = {{1033, "VL_UsersManual_EN"},      {1028, "VL_UsersManual_TC"},
                        {1029, "VL_UsersManual_Czech"},   {1031, "VL_UsersManual_German"},
                        {1036, "VL_UsersManual_French"},  {1040, "VL_UsersManual_Italian"},
                        {1041, "VL_UsersManual_Japanese"}, {1042, "VL_UsersManual_Korean"},
                        {1043, "VL_UsersManual_Dutch"},   {1045, "VL_UsersManual_Polish"},
                        {1046, "VL_UsersManual_Portuguese"}, {1049, "VL_UsersManual_Russian"},
                        {1054, "VL_UsersManual_Thailand"}, {2052, "VL_UsersManual_SC"},
                        {3082, "VL_UsersManual_Spanish"}, {1053, "VL_UsersManual_EN"}};
  for (const Case& c : cases) EXPECT_EQ(UsersManualValueName(c.language), QLatin1String(c.value)) << c.language;
}

TEST_F(UsersManualTest, OnlyAnExistingLocalFileReplacesTheDefault) {
  const QString folder = QString::fromStdString(tempPath().string());
  const QString manual = QDir(folder).filePath(QStringLiteral("manual_ja.pdf"));
  // The temporary stream is closed at the end of this statement, so the file is complete on disk
  // before the cases run.
  std::ofstream(manual.toStdString()) << "%PDF";
  // No such file is created, so the cases expect the default path to come back even when nothing
  // exists there.
  const QString fallback = QDir(folder).filePath(QStringLiteral("Velorit_UsersManual.pdf"));
  struct Case {
    const char* name;
    QString japanese;
    QString opened;
  };
  const Case cases[] = {
      {"empty value", QString(), fallback},
      {"existing file", manual, manual},
      {"missing file", QDir(folder).filePath(QStringLiteral("gone.pdf")), fallback},
      {"an address", QStringLiteral("http://example.com/manual.pdf"), fallback},
      {"a folder", folder, fallback},
  };
  for (const Case& c : cases) {
    // The English value names an existing file on purpose: a refused Japanese value must lead to
    // the default, not to the English entry.
    std::map<QString, QString> bundle{{QStringLiteral("VL_UsersManual_EN"), manual},
                                      {QStringLiteral("VL_UsersManual_Japanese"), c.japanese}};
    const QString opened = UsersManualPath(1041, folder, [&bundle](const QString& name) { return bundle[name]; });
    EXPECT_EQ(opened, c.opened) << c.name;
  }
}

TEST_F(UsersManualTest, TheAboutLinkOpensOnlyWebAddresses) {
  struct Case {
    const char* address;
    bool openable;
  };
  // The upper case row pins that the scheme's letter case does not matter; an address without a
  // scheme is refused.
  const Case cases[] = {{"http://www.example.com", true},   {"https://example.com/a?b=1", true},
                        {"HTTPS://EXAMPLE.COM", true},      {"file:///etc/passwd", false},
                        {"javascript:alert(1)", false},     {"mailto:a@example.com", false},
                        {"www.example.com", false},         {"", false}};
  for (const Case& c : cases) EXPECT_EQ(CAboutDlg::IsOpenableLink(QString::fromUtf8(c.address)), c.openable) << c.address;
}

TEST_F(UsersManualTest, AboutBoxWithoutBundleHidesTheCompanyControls) {
  InstallVeloritStrings();
  CAboutDlg dialog;
  // A child of a hidden window is never visible, so the checks below mean something only after
  // show.
  dialog.show();
  EXPECT_FALSE(dialog.CompanyLogo()->isVisible());
  EXPECT_FALSE(dialog.CompanyName()->isVisible());
  EXPECT_FALSE(dialog.CompanyLink()->isVisible());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About"));
}

}  // namespace
