/*
 * Turns the commands of the sharing page into portal calls and sends the results back as script
 * calls. OnPageCommand finds the handler by name in kCommands; the handler reads its JSON
 * argument, runs the portal call through Request and answers with a script call or a message box.
 * Request lets one call run at a time and copies the client back when it ends uncancelled, so the
 * outcome is read from m_api only after it returns. Publishing spans several commands:
 * PrepareUpload records the plan, a login or a new account resumes it if needed, and
 * OnUploadProject sends it.
 */
#include "carvello/ui/web/CWebShareHtmlWnd.h"

#include <QUrl>

#include <algorithm>
#include <cstdio>

#include "carvello/ui/widgets/CCarvelloApp.h"
#include "carvello/ui/widgets/CMainFrame.h"
#include "CPDlgThread.h"
#include "carvello/CPlanProject.h"
#include "carvello/ui/widgets/CPrjTreeCtrl.h"
#include "carvello/ui/widgets/CPrjTreeDlg.h"
#include "carvello/CRegistrySetting.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/CarvelloStrings.h"
#include "EditCommitter.h"
#include "LangText.h"
#include "carvello/ui/web/PageCommandArgs.h"
#include "carvello/PlanExport.h"
#include "carvello/PlanImport.h"
#include "carvello/PlanList.h"
#include "carvello/PlanMapPage.h"
#include "carvello/ui/widgets/PlannerPrompts.h"
#include "carvello/ShareFailureText.h"
#include "carvello/SharePageTexts.h"
#include "WaitCursor.h"
#include "WorkspaceMgr.h"
#include "XMessageBox.h"
#include "utJsonValue.h"
#include "utLangString.h"
#include "vrkObj.h"

namespace {

// Copies by the string's length instead of stopping at the first null character.
QString Q(const utWString_C& text) {
  return QString::fromStdU16String(std::u16string(text.GetStr(), text.GetLength()));
}
QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }
std::u16string Units(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

// Gives null both when arg is no object and when the key is missing. The pointer leads into arg,
// so it must not outlive it.
const utJsonValue_C* Member(const utJsonValue_C& arg, const char16_t* key) {
  const utJsonValue_C::Object* object = arg.GetObject();
  if (!object) return nullptr;
  const auto it = object->find(std::u16string_view(key));
  return it == object->end() ? nullptr : &it->second;
}

// A member as text, unquoted; empty when missing.
std::u16string Text(const utJsonValue_C& arg, const char16_t* key) {
  const utJsonValue_C* value = Member(arg, key);
  return value ? Units(value->ToText(u"", false)) : std::u16string();
}

// A missing member gives 0, the same as a member that is 0. A caller that must tell the two apart
// asks Member first, as OnChangeAccount does for the location.
int32_t Integer(const utJsonValue_C& arg, const char16_t* key) {
  const utJsonValue_C* value = Member(arg, key);
  return value ? static_cast<int32_t>(value->GetInt64(0)) : 0;
}

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file) std::fclose(file);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// An empty path gives a null handle without a call to fopen, so callers test one thing for both a
// missing name and a failed open.
File Open(const std::filesystem::path& path, const char* mode) {
  return File(path.empty() ? nullptr : std::fopen(path.c_str(), mode));
}

// The form fields that publishing and updating a plan both send.
void FillPlanForm(const utJsonValue_C& arg, CShareAPI::CProject& record) {
  // The mode is left out on purpose of the shared fields: publishing sets it from the form's
  // category, while an update keeps the value in the record it queried from the portal.
  record.name = Text(arg, u"ProjectName");
  record.description = Text(arg, u"Description");
  record.tags = Text(arg, u"Tags");
  record.location = Integer(arg, u"Location");
  record.editor_choice = ShareEditorChoice(Text(arg, u"EditorChoice"));
}

// The icon and the package opened for sending; failure names the message when one cannot be.
struct PlanFiles {
  File icon;
  File package;
  uint32_t failure = 0;
};

PlanFiles OpenPlanFiles(const std::filesystem::path& icon, const std::filesystem::path& package) {
  PlanFiles files;
  files.icon = Open(icon, "rb");
  // The icon comes first, and without it the package is not opened. When only the package fails,
  // the icon's handle is closed with the returned PlanFiles. A failure of 0 means that both are
  // open.
  if (!files.icon) {
    files.failure = IDS_SHARE_ICON_OPEN_FAILED;
    return files;
  }
  files.package = Open(package, "rb");
  if (!files.package) files.failure = IDS_SHARE_PACKAGE_OPEN_FAILED;
  return files;
}

}  // namespace

// The lookup compares names exactly and walks the whole array. A new command needs a row here, a
// handler and a matching array size in the header: a size above the number of rows would leave
// null names for the lookup to compare with.
const CWebShareHtmlWnd::Command CWebShareHtmlWnd::kCommands[19] = {
    {u"userInitContent", &CWebShareHtmlWnd::OnInitContent},
    {u"userUpdatePresetDownloadList", &CWebShareHtmlWnd::OnUpdatePresetDownloadList},
    {u"userUpdateContent", &CWebShareHtmlWnd::OnUpdateContent},
    {u"userCreateAccount", &CWebShareHtmlWnd::OnCreateAccount},
    {u"userChangeAccount", &CWebShareHtmlWnd::OnChangeAccount},
    {u"userLoginAccount", &CWebShareHtmlWnd::OnLoginAccount},
    {u"userForgetPassword", &CWebShareHtmlWnd::OnForgetPassword},
    {u"userLogoutAccount", &CWebShareHtmlWnd::OnLogoutAccount},
    {u"userUploadProject", &CWebShareHtmlWnd::OnUploadProject},
    {u"userUpdateProject", &CWebShareHtmlWnd::OnUpdateProject},
    {u"userPrepareUpdateProject", &CWebShareHtmlWnd::OnPrepareUpdateProject},
    {u"userSearchProject", &CWebShareHtmlWnd::OnSearchProject},
    {u"userSearchProjectByFilter", &CWebShareHtmlWnd::OnSearchProjectByFilter},
    {u"userUploadCurrentProject", &CWebShareHtmlWnd::OnUploadCurrentProject},
    {u"userDownloadProject", &CWebShareHtmlWnd::OnDownloadProject},
    {u"userRemoveProject", &CWebShareHtmlWnd::OnRemoveProject},
    {u"userQueryAllFeaturedItems", &CWebShareHtmlWnd::OnQueryAllFeaturedItems},
    {u"userQueryAllTopDownloadItems", &CWebShareHtmlWnd::OnQueryAllTopDownloadItems},
    {u"userQueryAllLatestUpdatedItems", &CWebShareHtmlWnd::OnQueryAllLatestUpdatedItems},
};

CWebShareHtmlWnd::CWebShareHtmlWnd(QWidget* owner, const std::u16string& portalAddress)
    : m_owner(owner), m_api(portalAddress) {
  // The hub gets this object as a raw pointer. The id it returns serves to unregister and to
  // recognise this window's own messages.
  m_listener = GetPrjMsgHub().Register(&CWebShareHtmlWnd::OnHubMessage, this);
}

// Without this the hub would keep calling OnHubMessage with a pointer to a destroyed window.
CWebShareHtmlWnd::~CWebShareHtmlWnd() { GetPrjMsgHub().Unregister(m_listener); }

int32_t CWebShareHtmlWnd::OnHubMessage(int32_t sender, int32_t code, utHubParam_C, void* user) {
  auto* self = static_cast<CWebShareHtmlWnd*>(user);
  // The page's texts are fixed when its file is written, so a language change needs a new page.
  // Before the engine exists there is nothing to rewrite.
  if (sender != self->m_listener && code == kHubLanguageChanged && self->HasEngine()) self->WritePage();
  return 0;
}

QWidget* CWebShareHtmlWnd::Create(int32_t engine, QWidget* parent) {
  // A new engine window starts with no upload under way: neither a plan recorded earlier nor a
  // wait for a login carries over.
  m_pending = nullptr;
  m_resume = false;
  return oxWebBrowser::Create(engine, parent);
}

// Boxes belong to the engine control once it exists, before that to the widget given at
// construction.
QWidget* CWebShareHtmlWnd::DialogParent() const { return GetControl() ? GetControl() : m_owner; }

void CWebShareHtmlWnd::WritePage() {
  WorkspaceMgr& mgr = WorkspaceMgr::Instance();
  const utWString_C productPath = MapProductPath(mgr.GetInstallFolder());
  utWString_C folder = mgr.GetWorkspaceFolder();
  // The length is tested before mapping, so an unset workspace folder falls back to the product
  // folder. The page's texts are built from the product path in either case.
  folder = folder.GetLength() == 0 ? productPath : MapProductPath(folder);
  folder.Append(NextSharePageFileName());
  const QString path = Q(folder);
  // The path is recorded only when the page was shown. OnPageCommand compares with it, so after a
  // failed write the page shown before is still the one whose commands count.
  if (ShowHtml(QString::fromStdU16String(SharePageText(productPath, GetPageLanguageIndex())), path))
    m_pageFile = path;
}

bool CWebShareHtmlWnd::OnReloadPage() {
  WritePage();
  return true;
}

bool CWebShareHtmlWnd::OnPageCommand(const QString& text, int32_t* handled) {
  const ShareCommand_S command = SplitShareCommand(text.toStdU16String());
  if (command.lead != u"cmd") return false;
  // Set before the remaining checks: a "cmd" navigation counts as handled even when it comes from
  // another page or names an unknown command and the result is false. Other navigations leave the
  // value untouched.
  if (handled) *handled = 1;
  // Handlers log in, upload and delete, so none runs unless the page shown is the one WritePage
  // last wrote.
  if (!IsOwnPage(*this, m_pageFile)) return false;
  for (const Command& row : kCommands) {
    if (command.name != row.name) continue;
    const std::unique_ptr<utJsonValue_C> arg = PageCommandObject(command.argument);
    (this->*row.handler)(*arg);
    return true;
  }
  return false;
}

void CWebShareHtmlWnd::Call(const char16_t* function, const QStringList& args) {
  // Without an engine the call is dropped, not queued, so handlers need no check of their own.
  if (HasEngine()) CallScript(QString::fromStdU16String(function), args);
}

void CWebShareHtmlWnd::Message(uint32_t id, int32_t code, bool withCode) {
  // A request the user cancelled ends without its failure box.
  if (withCode && code == kCancelled) return;
  // With a code, the text is made from both the message and the portal's result; without one it is
  // the plain language string. A cancelled request is silent only in the first case, so callers
  // that pass no code must test for it themselves.
  const utWString_C text = withCode ? ShareFailureText(id, code) : LoadLangString(id);
  PlannerMessage(DialogParent(), Q(text), XMB::kOk | XMB::kIconExclamation);
}

void CWebShareHtmlWnd::SendList(const char16_t* function, const std::vector<CShareAPI::CProject>& list) {
  Call(function, {Q(ProjectListToJson(list))});
}

int CWebShareHtmlWnd::Request(const std::function<int(CShareAPI&)>& call) {
  // A request asked for while another runs is refused with the code for a cancelled one, so it
  // ends without a failure box. For the same reason a handler must not start a request from inside
  // the function it passes here.
  if (m_requesting) return kCancelled;
  m_requesting = true;
  // The call works on this copy, so that m_api is not changed while the progress window is up.
  // Anything the call alters, such as the login, is lost if the user cancels.
  CShareAPI portal = m_api;
  const utWString_C title = LoadLangString(IDS_SHARE_CONTACTING);
  CPDlgThread progress;
  progress.SetTitle(title.GetStr());
  progress.SetText(1, title.GetStr());
  progress.SetCancelText(LoadLangString(IDS_CANCEL).GetStr());
  const int result = progress.Run([&call, &portal] { return call(portal); });
  progress.Close();
  // Reset before the test for Cancel, or one cancelled request would block those that follow.
  m_requesting = false;
  if (progress.IsCancelled()) return kCancelled;
  // Taken over for portal failures too, since only a cancel returns earlier. Callers rely on it:
  // OnLoginAccount reads the user from m_api right after its request.
  m_api = portal;
  return result;
}

int CWebShareHtmlWnd::Search(const std::u16string& tags, const std::u16string& name, int sort,
                             int32_t location, int32_t mode, int pageSize, bool withTotal,
                             const char16_t* function) {
  std::vector<CShareAPI::CProject> list;
  const int result = Request([&](CShareAPI& portal) {
    int count = 0;
    int total = 0;
    // A null pointer in place of the total means that the caller did not ask for it. The list is
    // the only result passed on to the page.
    return portal.SearchProjects(tags, name, u"", sort, location, mode, count, list, 0, pageSize,
                                 withTotal ? &total : nullptr);
  });
  // On a failure the page's function is not called and no message is shown. The code goes back to
  // the caller, which decides whether to report it.
  if (result == CShareAPI::kOk) SendList(function, list);
  return result;
}

CPlanProject* CWebShareHtmlWnd::PendingUpload() const {
  // A plan removed from the list is no longer published.
  const auto held = std::find_if(g_planProjects.begin(), g_planProjects.end(),
                                 [this](const auto& plan) { return plan.get() == m_pending; });
  // The plan is looked up by comparing addresses only, so a pointer to a deleted plan is not
  // followed. With nothing pending the result is null either way.
  return held == g_planProjects.end() ? nullptr : m_pending;
}

bool CWebShareHtmlWnd::PrepareUpload(CPlanProject* project) {
  if (!project) return false;
  // Recorded before the login check, because the login path comes back to this plan through
  // ResumeUpload. A later call replaces the plan recorded before.
  m_pending = project;
  const QString name = Q(project->GetName());
  if (m_api.IsLoggedIn()) {
    Call(u"appPrepareUploadProjectData", {name});
  } else {
    Message(IDS_SHARE_LOGIN_FIRST, 0, false);
    Call(u"appShowLoginDlg", {name});
    // Tells ResumeUpload that a login or a new account should go on with this plan. Without it a
    // successful login would end there and the upload form would not open.
    m_resume = true;
  }
  return true;
}

void CWebShareHtmlWnd::ResumeUpload() {
  if (!m_resume) return;
  CPlanProject* pending = PendingUpload();
  if (!pending) return;
  // Cleared before the call, since PrepareUpload sets it again if the client is still logged out.
  // Clearing it afterwards would lose that.
  m_resume = false;
  PrepareUpload(pending);
}

void CWebShareHtmlWnd::StoreLogin(const std::u16string& email, const std::u16string& password) {
  CRegistrySetting::g_SetLoginEMail(utWString_C(email.c_str()));
  CRegistrySetting::g_SetEncodePass(utWString_C(password.c_str()));
}

void CWebShareHtmlWnd::RefreshMySharedProjects() {
  std::vector<CShareAPI::CProject> list;
  // This is a request of its own, so it has to come after the caller's request has returned;
  // inside one it would be refused as cancelled and the list would stay as it was.
  const int result = Request([&list](CShareAPI& portal) {
    int count = 0;
    return portal.GetMyProjects(count, list);
  });
  if (result == CShareAPI::kOk)
    SendList(u"appAppUpdateShareProjectList", list);
  else
    Message(IDS_SHARE_MY_LIST_FAILED, result, true);
}

void CWebShareHtmlWnd::OnInitContent(const utJsonValue_C&) {
  const utWString_C email = CRegistrySetting::g_GetLoginEMail();
  // The stored password stays in the program: a login with this address and no password uses it.
  if (email.GetLength() > 0) Call(u"appSetDefaultEMail", {Q(email), QString()});
}

void CWebShareHtmlWnd::OnUpdatePresetDownloadList(const utJsonValue_C&) {
  // Three requests run in turn, and a cancel in one of the first two stops the rest, so the user
  // need not cancel each. A portal failure only leaves out its own list. Sort 1 fills the top
  // downloads and sort 0 the latest updates, with a page size of 10.
  if (!SendEditorChoices(u"appUpdateFeatureDownloadList")) return;
  if (Search(u"", u"", 1, 0, 0, 10, false, u"appUpdateTopDownloadList") == kCancelled) return;
  Search(u"", u"", 0, 0, 0, 10, false, u"appUpdateLatestUpdatedList");
}

// Does nothing, but its row in the table makes OnPageCommand return true for the command.
void CWebShareHtmlWnd::OnUpdateContent(const utJsonValue_C&) {}

void CWebShareHtmlWnd::OnCreateAccount(const utJsonValue_C& arg) {
  const std::u16string email = Text(arg, u"EMail");
  const std::u16string password = Text(arg, u"Password");
  const std::u16string nickname = Text(arg, u"Nickname");
  const int32_t location = Integer(arg, u"Location");
  const int result = Request([&](CShareAPI& portal) { return portal.CreateUser(email, password, nickname, location); });
  if (result != CShareAPI::kOk) return;
  // The user is read from m_api after the request, which has by then copied the client back.
  Call(u"appCreateUserDone", {Q(UserInfoToJson(m_api.User()))});
  StoreLogin(email, password);
  ResumeUpload();
}

void CWebShareHtmlWnd::OnChangeAccount(const utJsonValue_C& arg) {
  // Starts from the account as it is, so an empty field keeps its value: a form with only a
  // nickname changes the name and leaves password and location alone.
  CShareAPI::CUser wanted = m_api.User();
  const std::u16string password = Text(arg, u"Password");
  if (!password.empty()) wanted.password = password;
  const std::u16string name = Text(arg, u"Nickname");
  if (!name.empty()) wanted.name = name;
  // A form without a location keeps the account's.
  if (Member(arg, u"Location")) wanted.location = Integer(arg, u"Location");
  // The update gets its own copy of the user, so a refused or cancelled change leaves m_api's user
  // as it was before the form.
  const int result = Request([&wanted](CShareAPI& portal) { return portal.UpdateUser(wanted); });
  if (result != CShareAPI::kOk) {
    Message(IDS_SHARE_USER_UPDATE_FAILED, result, true);
    return;
  }
  // Stored only once the portal took it, so that the stored password stays the portal's.
  if (!password.empty()) CRegistrySetting::g_SetEncodePass(utWString_C(password.c_str()));
  Call(u"appChangeUserDone", {Q(UserInfoToJson(m_api.User()))});
}

void CWebShareHtmlWnd::OnLoginAccount(const utJsonValue_C& arg) {
  const std::u16string email = Text(arg, u"EMail");
  std::u16string password = Text(arg, u"Password");
  // The page never holds the stored password: the stored address with none typed uses it.
  if (password.empty() && !email.empty() && email == Units(CRegistrySetting::g_GetLoginEMail()))
    password = Units(CRegistrySetting::g_GetEncodePass());
  const int result = Request([&](CShareAPI& portal) { return portal.Login(email, password); });
  if (result != CShareAPI::kOk) {
    Message(IDS_SHARE_LOGIN_FAILED, result, true);
    return;
  }
  Call(u"appUserLoginOK", {Q(UserInfoToJson(m_api.User()))});
  RefreshMySharedProjects();
  // Stores the password that worked, whether typed or taken from the settings. It comes after the
  // portal accepted the login, so a mistyped password does not replace the stored one.
  StoreLogin(email, password);
  // Comes last because it can open the upload form, which should follow the login answer and the
  // refreshed list.
  ResumeUpload();
}

void CWebShareHtmlWnd::OnForgetPassword(const utJsonValue_C& arg) {
  const std::u16string email = Text(arg, u"EMail");
  const int result = Request([&email](CShareAPI& portal) { return portal.ForgetPassword(email); });
  // The success text goes without a code, as there is no failure to explain.
  if (result == CShareAPI::kOk)
    Message(IDS_SHARE_MAIL_SENT, 0, false);
  else
    Message(IDS_SHARE_MAIL_FAILED, result, true);
}

void CWebShareHtmlWnd::OnLogoutAccount(const utJsonValue_C&) {
  // Called directly on the window's client, without Request and its progress window. The stored
  // address and password are not touched here.
  m_api.Logout();
  Call(u"appUserLogoutOK");
}

void CWebShareHtmlWnd::AddChosenFile(const QString& path) {
  m_chosenFiles.insert(path);
  Call(u"appSetChosenIcon", {QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
}

// An empty result means that the user has already been told why, so callers just return.
std::filesystem::path CWebShareHtmlWnd::ChosenIcon(const std::u16string& address) {
  // No picture chosen is not a file that failed to open: the user is told what to do.
  if (address.empty()) {
    Message(IDS_SHARE_CHOOSE_ICON, 0, false);
    return {};
  }
  // An address that is not a local file gives an empty path here and is refused below, as is a
  // local file that was not chosen.
  const QString path = QUrl(Q(address)).toLocalFile();
  if (path.isEmpty() || !m_chosenFiles.contains(path)) {
    Message(IDS_SHARE_ICON_OPEN_FAILED, 0, false);
    return {};
  }
  return std::filesystem::path(path.toStdU16String());
}

void CWebShareHtmlWnd::TookPortalRecord(CPlanProject& project, const CShareAPI::CProject& record) {
  // The id ties the local plan to its portal record: FindPlanProjectByWebID later finds the plan
  // by it for an update. The program is marked modified because the id and time are now part of
  // the plan.
  project.SetWebID(utWString_C(record.id.c_str()));
  project.SetWebLastUpdateTime(record.update_at);
  CCarvelloApp::Instance().SetModified(true);
}

void CWebShareHtmlWnd::OnUploadProject(const utJsonValue_C& arg) {
  // Looked up anew, since the plan may have been removed from the list while the form was open.
  // The command then ends without a message.
  CPlanProject* pending = PendingUpload();
  if (!pending) return;
  // Checked before the export, so a missing or refused picture does not cost the user the wait for
  // the package.
  const std::filesystem::path iconPath = ChosenIcon(Text(arg, u"ProjectIcon"));
  if (iconPath.empty()) return;
  PlanPackage package;
  {
    WaitCursor wait;
    package = ExportPlanProjectPackage(*pending);
  }
  CShareAPI::CProject record;
  FillPlanForm(arg, record);
  record.mode = Integer(arg, u"Category");
  PlanFiles files = OpenPlanFiles(iconPath, package.file);
  if (files.failure) {
    Message(files.failure, 0, false);
    return;
  }
  // The call closes both files unless it refuses at once (logged out or no name).
  bool takesFiles = false;
  const int result = Request([&](CShareAPI& portal) {
    // Noted inside the call, on the client copy it really uses. If Request refuses to start, this
    // line does not run, the flag stays false and PlanFiles closes both files itself.
    takesFiles = portal.IsLoggedIn() && !record.name.empty();
    return portal.UploadProject(record, files.icon.get(), files.package.get());
  });
  // Releasing the handles keeps PlanFiles from closing them a second time after the call has done
  // so.
  if (takesFiles) {
    (void)files.icon.release();
    (void)files.package.release();
  }
  if (result != CShareAPI::kOk) {
    Message(IDS_SHARE_UPLOAD_FAILED, result, true);
    return;
  }
  // The record's id and update time come from the upload call, as the form fields set neither.
  // This must therefore follow the check of the result.
  TookPortalRecord(*pending, record);
  Call(u"appUploadProjectDone");
  RefreshMySharedProjects();
}

void CWebShareHtmlWnd::OnUpdateProject(const utJsonValue_C& arg) {
  const std::u16string id = Text(arg, u"projectID");
  // The change is sent from the local plan, so a project on the portal without a counterpart in
  // the plan list cannot be updated from here.
  CPlanProject* local = FindPlanProjectByWebID(g_planProjects, utWString_C(id.c_str()));
  if (!local) {
    Message(IDS_SHARE_NO_LOCAL_PROJECT, 0, false);
    return;
  }
  const std::filesystem::path iconPath = ChosenIcon(Text(arg, u"ProjectIcon"));
  if (iconPath.empty()) return;
  PlanPackage package;
  {
    WaitCursor wait;
    package = ExportPlanProjectPackage(*local);
  }
  CShareAPI::CProject record;
  // Fetches the portal's record first and then lays the form's fields over it, so what the form
  // does not carry, such as the mode, is sent back unchanged.
  int result = Query(id, record);
  if (result != CShareAPI::kOk) {
    Message(IDS_SHARE_QUERY_FAILED, result, true);
    return;
  }
  FillPlanForm(arg, record);
  const PlanFiles files = OpenPlanFiles(iconPath, package.file);
  if (files.failure) {
    Message(files.failure, 0, false);
    return;
  }
  result = Request([&](CShareAPI& portal) {
    return portal.UpdateProject(record, files.icon.get(), files.package.get());
  });
  if (result != CShareAPI::kOk) {
    Message(IDS_SHARE_UPDATE_FAILED, result, true);
    return;
  }
  TookPortalRecord(*local, record);
  RefreshMySharedProjects();
  Call(u"appUpdateProjectDone");
}

void CWebShareHtmlWnd::OnPrepareUpdateProject(const utJsonValue_C& arg) {
  const std::u16string id = Text(arg, u"projectID");
  // Only tests that the plan exists, before any portal call. OnUpdateProject looks it up again,
  // because the list can change while the form is open.
  if (!FindPlanProjectByWebID(g_planProjects, utWString_C(id.c_str()))) {
    Message(IDS_SHARE_NO_LOCAL_PROJECT, 0, false);
    return;
  }
  CShareAPI::CProject record;
  int result = Query(id, record);
  if (result != CShareAPI::kOk) {
    Message(IDS_SHARE_QUERY_FAILED, result, true);
    return;
  }
  // The previous form's icon goes now.
  m_formIcon = std::make_unique<CTempFolder>();
  // The member owns the folder, not this method, because the picture must still be there when the
  // page shows it and when the form is sent back.
  const std::filesystem::path download = MakeTempFileName(*m_formIcon, "png");
  File file = Open(download, "w+b");
  if (!file) {
    Message(IDS_SHARE_TEMP_ICON_FAILED, 0, false);
    return;
  }
  result = Request([&record, &file](CShareAPI& portal) { return portal.DownloadIcon(record.iconAddress, file.get()); });
  // Closing writes out the buffered bytes, so it comes before the file is renamed or its folder is
  // dropped.
  file.reset();
  if (result != CShareAPI::kOk) {
    // What came of the icon goes with its folder.
    m_formIcon.reset();
    // This message goes without the portal's code, so Message would not filter out a cancel; the
    // test here does.
    if (result != kCancelled) Message(IDS_SHARE_ICON_DOWNLOAD_FAILED, 0, false);
    return;
  }
  const std::filesystem::path picture = MakeTempFileName(*m_formIcon, "jpg");
  std::error_code error;
  // The file gets its final name only after the download came in whole. The page and the set of
  // chosen files both use the new name.
  std::filesystem::rename(download, picture, error);
  if (error || picture.empty()) return;
  const QString address = QUrl::fromLocalFile(Q(picture.u16string())).toString(QUrl::FullyEncoded);
  // The form may send the picture back as the project's icon.
  m_chosenFiles.insert(Q(picture.u16string()));
  // The form starts from the portal's record of the project, which the change is sent over.
  Call(u"appShowUpdateProjectForm", {Q(id), address, Q(ProjectToJson(record))});
}

void CWebShareHtmlWnd::OnSearchProject(const utJsonValue_C& arg) {
  // Searches by name alone: no tags, and 0 for location and mode. Both search commands fill the
  // same list in the page. A cancel reaches Message with its code and stays silent there.
  const int result = Search(u"", Text(arg, u"searchByName"), 1, 0, 0, 10, true, u"appShowSearchResultList");
  if (result != CShareAPI::kOk) Message(IDS_SHARE_LIST_FAILED, result, true);
}

void CWebShareHtmlWnd::OnSearchProjectByFilter(const utJsonValue_C& arg) {
  // A filter the page leaves out reads as an empty text or 0, the same values that OnSearchProject
  // passes.
  const int result = Search(Text(arg, u"searchTags"), u"", 1, Integer(arg, u"searchLocation"),
                            Integer(arg, u"searchCategory"), 10, true, u"appShowSearchResultList");
  if (result != CShareAPI::kOk) Message(IDS_SHARE_LIST_FAILED, result, true);
}

// With no current plan the pointer is null, and PrepareUpload returns false without a message.
void CWebShareHtmlWnd::OnUploadCurrentProject(const utJsonValue_C&) { PrepareUpload(g_pCurrentPlanProject); }

void CWebShareHtmlWnd::OnDownloadProject(const utJsonValue_C& arg) {
  if (!m_api.IsLoggedIn()) {
    Message(IDS_SHARE_LOGIN_FIRST, 0, false);
    Call(u"appShowLoginDlg");
    return;
  }
  CShareAPI::CProject record;
  // The page gives only the project's id and name. The package address comes from the record
  // fetched here, which also supplies the id and time stored in the plan at the end.
  int result = Query(Text(arg, u"projectID"), record);
  if (result != CShareAPI::kOk) {
    Message(IDS_SHARE_DOWNLOAD_QUERY_FAILED, result, true);
    return;
  }
  CTempFolder folder;
  const std::filesystem::path path = MakeTempFileName(folder, "gpz");
  File file = Open(path, "w+b");
  if (!file) {
    Message(IDS_SHARE_PACKAGE_CREATE_FAILED, 0, false);
    return;
  }
  // The queried record's address, which the client checks against the portal's base.
  result = Request([&record, &file](CShareAPI& portal) { return portal.DownloadProject(record.packageAddress, file.get()); });
  // The import opens the package by its path, so the buffered bytes must be in the file before
  // then.
  file.reset();
  if (result != CShareAPI::kOk) {
    Message(IDS_SHARE_DOWNLOAD_FAILED, result, true);
    return;
  }
  CMainFrame* frame = CCarvelloApp::Instance().MainFrame();
  if (!frame) return;
  // The import reaches the working copy once it came in whole.
  const EditCommitter::Hold importing;
  // Both values are taken before NewProject changes them. The first shows whether a plan was
  // really made, and both are needed to undo it if the import fails.
  CPlanProject* const previous = g_pCurrentPlanProject;
  const bool wasModified = CCarvelloApp::Instance().IsModified();
  frame->TreePane()->Tree()->NewProject();
  CPlanProject* project = g_pCurrentPlanProject;
  // If the current plan is missing or still the old one, no plan was made. Going on would import
  // the download into the plan the user was working on.
  if (!project || project == previous) return;
  project->SetName(utWString_C(Text(arg, u"projectName").c_str()));
  bool imported;
  std::u16string failure;
  {
    WaitCursor wait;
    imported = ImportPlanPackage(path, *project, &failure);
  }
  if (!imported) {
    // The plan made for the download goes again, and the plans are as unchanged as before.
    frame->TreePane()->Tree()->TakeBackNewProject(previous, wasModified);
    PlannerMessage(DialogParent(), LangText(IDS_SHARE_IMPORT_FAILED) + u'\n' + Q(failure),
                   XMB::kOk | XMB::kIconExclamation);
    return;
  }
  Call(u"appDownloadProjectDone");
  // The new plan takes the portal's id, so this project can be updated from here later. It is done
  // only after the import succeeded, as a failed one takes the plan back.
  TookPortalRecord(*project, record);
  frame->SelectRightPage(CMainFrame::kMapPage);
  GetPrjMsgHub().Broadcast(-1, kHubRefresh);
}

void CWebShareHtmlWnd::OnRemoveProject(const utJsonValue_C& arg) {
  const std::u16string id = Text(arg, u"projectID");
  // The portal keeps no copy: nothing goes before the user said so.
  const std::u16string name = Text(arg, u"projectName");
  // The question shows the project's name, or its id when the page sent none, so that it does not
  // ask about nothing.
  const QString question = LangText(IDS_SHARE_REMOVE_ASK, {(name.empty() ? id : name).c_str()});
  if (!PlannerAskDefaultNo(DialogParent(), question)) return;
  const int result = Request([&id](CShareAPI& portal) { return portal.DeleteProject(id); });
  if (result == CShareAPI::kOk)
    RefreshMySharedProjects();
  else
    Message(IDS_SHARE_REMOVE_FAILED, result, true);
}

bool CWebShareHtmlWnd::SendEditorChoices(const char16_t* function) {
  std::vector<CShareAPI::CProject> list;
  const int result = Request([&list](CShareAPI& portal) {
    int count = 0;
    return portal.GetEditorChoices(count, list);
  });
  if (result == CShareAPI::kOk) SendList(function, list);
  // True also after a portal failure: only a cancel should stop OnUpdatePresetDownloadList from
  // fetching its other lists.
  return result != kCancelled;
}

int CWebShareHtmlWnd::Query(const std::u16string& id, CShareAPI::CProject& record) {
  // Reports nothing itself, because each caller has its own message for a failed query.
  return Request([&id, &record](CShareAPI& portal) { return portal.QueryProject(id, record); });
}

void CWebShareHtmlWnd::OnQueryAllFeaturedItems(const utJsonValue_C&) {
  // The result is not needed, as no further list follows this one.
  SendEditorChoices(u"appShowAllFeatureDownloadList");
}

void CWebShareHtmlWnd::OnQueryAllTopDownloadItems(const utJsonValue_C&) {
  // The same search as for the short top list, but with a page size of 5000 instead of 10 and a
  // different page function.
  Search(u"", u"", 1, 0, 0, 5000, false, u"appShowAllTopDownloadList");
}

void CWebShareHtmlWnd::OnQueryAllLatestUpdatedItems(const utJsonValue_C&) {
  // Sort 0 picks the latest updates, as in the short list. A failure is not reported, and the
  // page's function is then not called.
  Search(u"", u"", 0, 0, 0, 5000, false, u"appShowAllLatestUpdatedItemList");
}
