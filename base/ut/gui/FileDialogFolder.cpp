#include "FileDialogFolder.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "CRegistry.h"

namespace {

std::u16string Utf16(const QString& text) { return text.toStdU16String(); }

// The program's own key: dialogs of one kind in two programs keep their folders apart.
std::u16string FoldersKey() {
  std::u16string key = u"Software\\";
  const QString company = QCoreApplication::organizationName();
  if (!company.isEmpty()) key += Utf16(company) + u'\\';
  key += Utf16(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  return key + u"\\FileDialogFolders";
}

}  // namespace

QString FileDialogFolder(const QString& kind, const QString& fallback) {
  CRegistry registry(0);
  if (registry.Open(FoldersKey().c_str(), platform::RegKey::currentUser(), platform::kKeyQueryValue)) {
    CRegEntry& entry = registry[Utf16(kind).c_str()];
    if (entry.IsPresent()) {
      const QString folder = QString::fromStdU16String(entry.GetText());
      if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    }
  }
  return fallback;
}

void RememberFileDialogFolder(const QString& kind, const QString& chosen) {
  if (chosen.isEmpty()) return;
  const QFileInfo file(chosen);
  const QString folder = file.isDir() ? file.absoluteFilePath() : file.absolutePath();
  CRegistry registry(CRegistry::kCreate);
  if (!registry.Open(FoldersKey().c_str(), platform::RegKey::currentUser(), platform::kKeyRead | platform::kKeyWrite))
    return;
  registry[Utf16(kind).c_str()] = Utf16(folder).c_str();
}
