/*
 * Finds the manual for the display language and opens it with the desktop. The language id becomes
 * a value name, the value looked up under it may name a file, and the PDF in the program folder
 * stands in when it does not. The lookup is passed in as a function, so choosing the path does not
 * depend on the settings store.
 */
#include "velorit/ui/frame/UsersManual.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cstdlib>

#include "velorit/CRegistrySetting.h"
#include "CSettingKey.h"
#include "Environment.h"
#include "LangText.h"
#include "XMessageBox.h"
#include "velorit/VeloritStrings.h"

namespace {

struct ManualLanguage {
  uint16_t language;
  const char* word;
};

constexpr ManualLanguage kManualLanguages[] = {
    {1028, "TC"},      {1029, "Czech"},    {1031, "German"},     {1036, "French"},
    {1040, "Italian"}, {1041, "Japanese"}, {1042, "Korean"},     {1043, "Dutch"},
    {1045, "Polish"},  {1046, "Portuguese"}, {1049, "Russian"},  {1054, "Thailand"},
    {2052, "SC"},      {3082, "Spanish"},
};

}  // namespace

QString UsersManualValueName(uint16_t language) {
  const char* word = "EN";
  for (const ManualLanguage& row : kManualLanguages) {
    // 1031 gives "VL_UsersManual_German"; an id without a row, such as 0, keeps "EN".
    if (row.language == language) word = row.word;
  }
  return QStringLiteral("VL_UsersManual_") + QLatin1String(word);
}

QString UsersManualPath(uint16_t language, const QString& programFolder,
                        const std::function<QString(const QString& valueName)>& bundleValue) {
  const QString named = bundleValue(UsersManualValueName(language));
  // Only an existing local file is handed to the desktop, never an address or a program.
  const QFileInfo file(named);
  // A relative path is refused even if such a file exists, since it would depend on the current
  // folder.
  if (!named.isEmpty() && file.isAbsolute() && file.isFile()) return file.absoluteFilePath();
  return QDir(programFolder).filePath(QStringLiteral("Velorit_UsersManual.pdf"));
}

void OpenUsersManual() {
  const CSettingKey bundle(kBundleKey, platform::RegKey::machine());
  const QString path = UsersManualPath(
      CRegistrySetting::g_GetDisplayLanguage(), QCoreApplication::applicationDirPath(),
      [&bundle](const QString& name) {
        return LangQString(bundle.GetText(reinterpret_cast<const char16_t*>(name.utf16())));
      });
  const auto tell = [](const QString& text) {
    XMessageBox(QApplication::activeWindow(), reinterpret_cast<const char16_t*>(text.utf16()), u"Velorit",
                XMB::kOk | XMB::kIconInformation);
  };
  // The fallback path comes back unchecked, so its existence is tested here, and the message names
  // the path that was tried.
  if (!QFileInfo(path).isFile()) {
    tell(LangText(IDS_MANUAL_MISSING, {QDir::toNativeSeparators(path).toStdU16String().c_str()}));
    return;
  }
  // Checked after the missing-file message, so that message still appears when the variable is
  // set. An empty value counts as set too.
  if (std::getenv(platform::env::kNoDesktopOpen)) return;
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    tell(LangText(IDS_MANUAL_NOT_OPENED, {QDir::toNativeSeparators(path).toStdU16String().c_str()}));
}
