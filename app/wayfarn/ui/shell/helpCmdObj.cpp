/*
 * Carries out the four help commands and reports each outcome as a command result. A table entry
 * calls a plain function, which goes through the one instance to a method, and that method hands
 * its work to a common runner for journaling and the result. The work itself finds a manual or an
 * address, checks it, and passes it to a replaceable opener; a refusal or a failed open is told
 * through a second replaceable hook.
 */
#include "wayfarn/ui/shell/helpCmdObj.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "wayfarn/ui/shell/CAboutDlg.h"
#include "wayfarn/CRegistrySetting.h"
#include "CSettingKey.h"
#include "LangText.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/TripMgr.h"
#include "XMessageBox.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

struct ManualValue_S {
  uint16_t language;
  const char16_t* value;
};

constexpr ManualValue_S kManuals[] = {
    {1028, u"UsersManual_TC"},      {1029, u"UsersManual_Czech"},     {1031, u"UsersManual_German"},
    {1036, u"UsersManual_French"},  {1040, u"UsersManual_Italian"},   {1041, u"UsersManual_Japanese"},
    {1042, u"UsersManual_Korean"},  {1043, u"UsersManual_Dutch"},     {1045, u"UsersManual_Polish"},
    {1046, u"UsersManual_Portuguese"}, {1049, u"UsersManual_Russian"}, {1054, u"UsersManual_Thailand"},
    {2052, u"UsersManual_SC"},      {3082, u"UsersManual_Spanish"},
};

// The command table holds plain function pointers, which carry no object, so this turns a method
// pointer into a call on the instance. The commands' JSON parameter is ignored.
cmdResult_S* Entry(cmdResult_S* (helpCmdObj_C::*work)()) { return (helpCmdObj_C::Instance().*work)(); }

cmdResult_S* CmdShowUserManual(utJsonValue_C*) { return Entry(&helpCmdObj_C::ShowUserManual); }
cmdResult_S* CmdShowOnlineSupport(utJsonValue_C*) { return Entry(&helpCmdObj_C::ShowOnlineSupport); }
cmdResult_S* CmdShowSoftwareUpdate(utJsonValue_C*) { return Entry(&helpCmdObj_C::ShowSoftwareUpdate); }
cmdResult_S* CmdAboutProg(utJsonValue_C*) { return Entry(&helpCmdObj_C::AboutProg); }

constexpr cmdEntry_S kTable[] = {
    {u"showUserManual", &CmdShowUserManual},
    {u"showOnlineSupport", &CmdShowOnlineSupport},
    {u"showSoftwareUpdate", &CmdShowSoftwareUpdate},
    {u"aboutProg", &CmdAboutProg},
};

}  // namespace

helpCmdObj_C& helpCmdObj_C::Instance() {
  static helpCmdObj_C instance;
  return instance;
}

// Empty functions make the two setters install their defaults, so the hooks can be called without
// a null check from here on.
helpCmdObj_C::helpCmdObj_C() {
  SetOpener({});
  SetTell({});
  m_about = [] {
    CAboutDlg dialog(nullptr);
    dialog.exec();
  };
}

void helpCmdObj_C::SetOpener(Opener opener) {
  m_opener = opener ? std::move(opener) : [](const QString& target, bool localFile) {
    return QDesktopServices::openUrl(localFile ? QUrl::fromLocalFile(target) : QUrl(target));
  };
}

void helpCmdObj_C::SetTell(std::function<void(const QString& text)> tell) {
  m_tell = tell ? std::move(tell) : [](const QString& text) {
    XMessageBox(QApplication::activeWindow(), reinterpret_cast<const char16_t*>(text.utf16()),
                kWayfarnAppName, XMB::kOk | XMB::kIconExclamation, nullptr);
  };
}

// The flag makes repeated calls harmless: the table reaches the command manager once per process.
void helpCmdObj_C::RegisterCommands() {
  if (m_registered) return;
  m_registered = true;
  cmdMgr_C::Instance().RegisterTable(static_cast<int32_t>(std::size(kTable)), kTable);
}

utWString_C helpCmdObj_C::BundleText(const char16_t* name) {
  return CSettingKey(kBundleKey, platform::RegKey::machine()).GetText(name);
}

// A language without a row, English among them, uses the UsersManual_EN value. The file in the
// program folder is the fallback for an empty value only; a value that names a missing file is
// returned as it is, and the caller finds that out.
utWString_C helpCmdObj_C::UserManualPath(uint16_t language, const utWString_C& programFolder) {
  const char16_t* valueName = u"UsersManual_EN";
  for (const ManualValue_S& row : kManuals) {
    if (row.language == language) valueName = row.value;
  }
  const utWString_C value = BundleText(valueName);
  if (!value.IsEmpty()) return value;
  utWString_C path = programFolder;
  path.FixTrailingBackslash(0);
  path.Append(u"Wayfarn-UsersManual.pdf");
  return path;
}

bool helpCmdObj_C::OpenAddress(const utWString_C& address, const char16_t* fallback) {
  const QString text = address.IsEmpty() ? QString::fromUtf16(fallback) : LangQString(address);
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // Strict parsing rejects malformed text instead of repairing it. The scheme and host tests then
  // refuse text that parses but is no web page, such as a file path or a host name without a
  // scheme.
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    m_tell(LangText(IDS_NOT_A_WEB_ADDRESS, {text.toStdU16String().c_str()}));
    return false;
  }
  if (m_opener(url.toString(), false)) return true;
  m_tell(LangText(IDS_NO_BROWSER_OPENED, {url.toString().toStdU16String().c_str()}));
  return false;
}

// The path must name an existing file, not a folder, and its ending is compared without regard to
// case, so "Manual.PDF" passes for ".pdf". Messages and opener both get the absolute path.
bool helpCmdObj_C::OpenLocalFile(const utWString_C& path, const char16_t* extension) {
  const QFileInfo file(LangQString(path));
  if (!file.isFile() || !file.fileName().endsWith(QString::fromUtf16(extension), Qt::CaseInsensitive)) {
    m_tell(LangText(IDS_MANUAL_MISSING, {file.absoluteFilePath().toStdU16String().c_str()}));
    return false;
  }
  if (m_opener(file.absoluteFilePath(), true)) return true;
  m_tell(LangText(IDS_MANUAL_NOT_OPENED, {file.absoluteFilePath().toStdU16String().c_str()}));
  return false;
}

cmdResult_S* helpCmdObj_C::Run(const char16_t* name, const std::function<bool()>& work) {
  utJsonValue_C none(utJsonValue_C::TypeObject);
  cmdMgr_C::Instance().LogCall(name, &none);
  const bool opened = work();
  utJsonValue_C result(utJsonValue_C::TypeObject);
  result.ObjectSet(u"return", std::make_unique<utJsonValue_C>(opened ? u"true" : u"false"));
  cmdMgr_C::Instance().SetResult(1, result);
  // Status 1 is stored whether or not anything opened; only "return" tells the two apart. The
  // caller gets a pointer to the member, so the next help command overwrites what it points to.
  m_outcome.status = 1;
  m_outcome.result.CopyFrom(result);
  return &m_outcome;
}

cmdResult_S* helpCmdObj_C::ShowUserManual() {
  return Run(u"showUserManual", [this] {
    return OpenLocalFile(
        UserManualPath(CRegistrySetting::g_GetDisplayLanguage(), TripMgr::Instance().GetProgramFolder()),
        u".pdf");
  });
}

cmdResult_S* helpCmdObj_C::ShowOnlineSupport() {
  return Run(u"showOnlineSupport", [this] { return OpenAddress(BundleText(u"OnlineSupport"), kSupportAddress); });
}

cmdResult_S* helpCmdObj_C::ShowSoftwareUpdate() {
  return Run(u"showSoftwareUpdate", [this] { return OpenAddress(BundleText(u"SoftwareUpdate"), kUpdateAddress); });
}

cmdResult_S* helpCmdObj_C::AboutProg() {
  return Run(u"aboutProg", [this] {
    // The dialog has no failure to report, so the command's "return" is "true" once it has been
    // closed.
    m_about();
    return true;
  });
}
