/*
 * Holds the open trip's modified flag and title, and does the asking and telling around the trip
 * commands. The commands leave the work to TripMgr, turn its error codes into messages, and on
 * success bring the flag, and where needed the views, up to date. Those that change which trips
 * exist or which is open can announce it on the project hub under m_hubId. The same id lets OnHub
 * skip the document's own messages, while changes sent by others mark the trip modified.
 */
#include "wayfarn/ui/shell/CmyPOIDoc.h"

#include <QApplication>
#include <filesystem>
#include <string_view>

#include "CPDlgThread.h"
#include "CPhotoManager.h"
#include "DeleteQuestion.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/DescriptionMove.h"
#include "wayfarn/DestinationMgr.h"
#include "PendingEdits.h"
#include "wayfarn/TravelStartup.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "XMessageBox.h"
#include "wayfarn/commands/gpsCmdObj.h"
#include "utProgramHubs.h"
#include "utStrPairList.h"

namespace {

// Exact comparison, case included, up to the terminating zero.
bool SameText(const utWString_C& a, const utWString_C& b) {
  return std::u16string_view(a.GetStr()) == std::u16string_view(b.GetStr());
}

// One row of the table that ProjectErrorText searches from the top; the first row with the code
// wins.
struct ErrorText_S {
  int32_t code;
  uint32_t stringId;
};

// The string of each workspace error code; texts without %s show no name.
constexpr ErrorText_S kErrorTexts[] = {
    {1, IDS_ERR_COPY_FILE},
    {2, IDS_ERR_CREATE_FOLDER},
    {3, IDS_ERR_CREATE_FILE},
    {4, IDS_ERR_CREATE_MAP},
    {5, IDS_ERR_DELETE_FILE},
    {6, IDS_ERR_DELETE_MAP},
    {7, IDS_ERR_DELETE_PROJECT},
    {8, IDS_ERR_DELETE_TEMPLATE},
    {9, IDS_ERR_BAD_NAME},
    {10, IDS_ERR_ICON_EXISTS},
    {11, IDS_ERR_NOT_FOLDER},
    {12, IDS_ERR_NO_RAPI},
    {13, IDS_ERR_MOVE_FILE},
    {14, IDS_ERR_NO_PROJECT},
    {15, IDS_ERR_OPEN_PROJECT},
    {16, IDS_ERR_PROJECT_EXISTS},
    {17, IDS_ERR_NO_SUCH_PROJECT},
    {18, IDS_ERR_RENAME_PROJECT},
    {19, IDS_ERR_RENAME_FOLDER},
    {20, IDS_ERR_SAVE_PROJECT},
    {21, IDS_ERR_NO_TEMPLATE},
    {22, IDS_TEMPLATE_EXISTS},
    {23, IDS_ERR_NO_DEVICE},
    {24, IDS_ERR_NO_DATA},
    {TripMgr::kInUse, IDS_ERR_TRIP_IN_USE},
    {TripMgr::kLockRefused, IDS_ERR_TRIP_LOCK_REFUSED},
    {kTripNotArchive, IDS_ERR_NOT_TRIP_FILE},
    {kTripDamaged, IDS_ERR_TRIP_DAMAGED},
    {kTripRefused, IDS_ERR_TRIP_REFUSED},
    {kTripTooLarge, IDS_ERR_TRIP_TOO_LARGE},
    {kTripNoRoom, IDS_ERR_TRIP_NO_ROOM},
};

}  // namespace

CmyPOIDoc::CmyPOIDoc(Ask ask) : m_ask(std::move(ask)) {
  m_hubId = GetPrjMsgHub().Register(&CmyPOIDoc::OnHub, this);
  m_title = LoadLangString(IDS_UNTITLED);
  TripMgr::Instance().Edits().SetTell([this](const utWString_C& failure) {
    AskUser(FormatLangString(LoadLangString(IDS_ERR_KEEP_CHANGES).GetStr(), {failure}),
            XMB::kIconStop | XMB::kOk);
  });
}

// The failure callback and the hub registration both hold a plain pointer to this document, so
// both are withdrawn before it goes.
CmyPOIDoc::~CmyPOIDoc() {
  TripMgr::Instance().Edits().SetTell({});
  GetPrjMsgHub().Unregister(m_hubId);
}

// With m_ask set no box is opened and its answer is returned unchanged. Otherwise the owner is the
// given widget, then the active window, then the main window. The check box bits are masked off so
// that callers can compare the result directly with an id such as XMB::kIdYes.
int CmyPOIDoc::AskUser(const utWString_C& text, uint32_t style, QWidget* owner) const {
  if (m_ask) return m_ask(text, style);
  if (!owner) owner = QApplication::activeWindow();
  if (!owner) owner = m_mainWindow;
  return static_cast<int>(XMessageBox(owner, text.GetStr(), kWayfarnAppName, style) &
                          ~XMB::kCheckBoxMask);
}

// Unlike AskUser, this makes No the default on both routes, so that a hasty Enter does not delete
// a trip.
bool CmyPOIDoc::AskBeforeDeleting(const utWString_C& question) const {
  if (m_ask) return m_ask(question, XMB::kIconQuestion | XMB::kYesNo | XMB::kDefaultButton2) == XMB::kIdYes;
  QWidget* owner = QApplication::activeWindow();
  return AskDefaultNo(owner ? owner : m_mainWindow.data(), kWayfarnAppName, question);
}

// The title is rebuilt on each call, even when the flag stays the same, so this is also how a new
// trip name reaches the caption after an open or a rename. With a trip "Alps" open, true gives
// "Alps*" and false "Alps"; with no trip open the untitled text is shown without a mark.
void CmyPOIDoc::SetModifiedFlag(bool modified) {
  m_modified = modified;
  // A confirmed edit reaches the working copy at once, for the next start should this run be killed.
  TripMgr::Instance().Edits().FollowModified(modified);
  utWString_C title = TripMgr::Instance().GetProjectName();
  if (title.IsEmpty()) {
    title = LoadLangString(IDS_UNTITLED);
  } else if (modified) {
    title.Append(u"*");
  }
  SetTitle(title);
}

// Caption() reads m_title, so the title is stored before the signal is sent.
void CmyPOIDoc::SetTitle(const utWString_C& title) {
  m_title = title;
  emit titleChanged(Caption());
}

QString CmyPOIDoc::Caption() const {
  return QString::fromUtf16(m_title.GetStr(), m_title.GetLength()) + QStringLiteral(" - ") +
         QString::fromUtf16(kWayfarnAppName);
}

// Turns a TripMgr code into the result the commands return: kOk is silent and true; any other code
// goes to ShowProjectError and gives false.
bool CmyPOIDoc::Report(int32_t error, const utWString_C& name) {
  if (error == TripMgr::kOk) return true;
  // A refused lock is told by its file.
  ShowProjectError(error,
                   error == TripMgr::kLockRefused ? TripMgr::Instance().TripLockFile(name) : name);
  return false;
}

// Does not ask about unsaved changes in the open trip, as OpenProject does; SaveIfModified can
// settle them beforehand. The flag matters only without a template, where it is passed on to
// TripMgr and brings up the replace question if the name is taken.
bool CmyPOIDoc::CreateProject(const utWString_C& name, const utWString_C& templateName, bool flag) {
  TripMgr& workspace = TripMgr::Instance();
  // Replacing deletes the trip of that name: only when the user says so.
  if (flag && templateName.IsEmpty() && workspace.ProjectExists(name) &&
      !AskBeforeDeleting(FormatLangString(LoadLangString(IDS_REPLACE_TRIP).GetStr(), {name}))) {
    return false;
  }
  WaitCursor wait;
  int32_t error = TripMgr::kOk;
  utWString_C used = name;
  vrkProject_C* project = templateName.IsEmpty() ? workspace.CreateProject(used, error, flag)
                                                 : workspace.NewProjectFromTemplate(used, templateName, error);
  // Without this a null project that came with no error code would pass Report as a success.
  if (!project && error == TripMgr::kOk) error = TripMgr::kCreateFailed;
  if (!Report(error, used)) return false;
  RefreshProjectViews(true);
  SetModifiedFlag(false);
  TripChangedMsg::Send(m_hubId);
  return true;
}

// Settles the open trip's changes first, then opens the named one, with one second try after a
// rebuild from its logs. The views are refreshed before the hub and projectOpened tell others
// about the new trip.
bool CmyPOIDoc::OpenProject(const utWString_C& name) {
  // Cancel in the save prompt keeps the open trip as it is.
  if (!SaveModified()) return false;
  WaitCursor wait;
  TripMgr& workspace = TripMgr::Instance();
  int32_t error = TripMgr::kOk;
  vrkProject_C* project = workspace.OpenProject(name, error);
  if (!project && error == TripMgr::kOk) error = TripMgr::kOpenFailed;
  // Such a trip is not damaged: neither its logs nor the general failure would say what is wrong.
  if (error == TripMgr::kOpenFailed && workspace.HoldsForeignDatabase(name)) {
    AskUser(FormatLangString(LoadLangString(IDS_TRIP_DATABASE_REFUSED).GetStr(), {name}), XMB::kIconStop | XMB::kOk);
    return false;
  }
  std::vector<utWString_C> logs;
  // The rebuild is offered only for the general open failure and only when the trip has logs. If
  // the user declines, error is still kOpenFailed and Report tells it below.
  if (error == TripMgr::kOpenFailed && workspace.ListProjectLogs(name, logs) && !logs.empty() &&
      AskUser(LoadLangString(IDS_RECOVER_FROM_BIN_ASK),
              XMB::kIconQuestion | XMB::kOkCancel) == XMB::kIdOk) {
    gpsCmdObj_C::Instance().RebuildFromBinFiles(name, logs);
    error = TripMgr::kOk;
    // The second open decides whether the rebuild helped, so error is reset before it.
    project = workspace.OpenProject(name, error);
    if (!project && error == TripMgr::kOk) error = TripMgr::kOpenFailed;
  }
  if (!Report(error, name)) return false;
  RefreshProjectViews(false);
  TripChangedMsg::Send(m_hubId);
  MoveDescriptions(workspace.GetActiveProject(), LoadLangString(IDS_DESCRIPTION));
  emit projectOpened();
  // Cleared last, so the trip starts unmodified whatever the steps above did to the flag, and the
  // title takes its name.
  SetModifiedFlag(false);
  return true;
}

// On failure the flag is left alone, so the trip still counts as modified, and the false result
// stops a caller such as SaveModified or RenameProject from going on.
bool CmyPOIDoc::SaveProject() {
  TripMgr& workspace = TripMgr::Instance();
  // The save's file work runs behind the progress window (the program's store run).
  const int32_t error = workspace.SaveProject();
  if (error != TripMgr::kOk) {
    // The stored trip stays as it was; the working copy keeps the changes.
    AskUser(FormatLangString(LoadLangString(IDS_ERR_SAVE_PROJECT).GetStr(), {workspace.GetSaveFailure()}),
            XMB::kIconStop | XMB::kOk);
    return false;
  }
  // An edit made while the save ran keeps the trip modified.
  if (!workspace.Edits().Pending()) SetModifiedFlag(false);
  return true;
}

bool CmyPOIDoc::SaveProjectAs(const utWString_C& newName) {
  WaitCursor wait;
  int32_t error = TripMgr::kOk;
  vrkProject_C* project = TripMgr::Instance().SaveProjectAs(newName, error);
  if (!project && error == TripMgr::kOk) error = TripMgr::kSaveFailed;
  // Handled ahead of Report because the text comes from GetSaveFailure, not from the error table.
  if (error == TripMgr::kLateEditsKept) {
    // The trip stays open with the edit that did not reach the copy, and stays modified.
    AskUser(TripMgr::Instance().GetSaveFailure(), XMB::kIconStop | XMB::kOk);
    return false;
  }
  if (!Report(error, newName)) return false;
  RefreshProjectViews(false);
  // An edit made while the copy ran is the new trip's, which stays modified.
  SetModifiedFlag(TripMgr::Instance().HasKeptWork());
  TripChangedMsg::Send(m_hubId);
  return true;
}

bool CmyPOIDoc::RenameProject(const utWString_C& oldName, const utWString_C& newName) {
  TripMgr& workspace = TripMgr::Instance();
  // Worked out before the rename, since the manager's current name can no longer be compared with
  // oldName afterwards. Renaming a trip that is not open leaves the views and the modified flag
  // alone.
  const bool active = SameText(oldName, workspace.GetProjectName());
  // A save that failed was told; the trip keeps its name and the working copy its changes.
  if (active && !SaveProject()) return false;
  WaitCursor wait;
  if (!Report(workspace.RenameProject(oldName, newName), oldName)) return false;
  if (active) {
    RefreshProjectViews(false);
    SetModifiedFlag(false);
  }
  TripChangedMsg::Send(m_hubId);
  return true;
}

// True means go on. No question is asked when no trip is open or when name is another trip; only
// removing the open one needs a Yes.
bool CmyPOIDoc::AskRemoveCurrent(const utWString_C& name) {
  const utWString_C activeName = TripMgr::Instance().GetProjectName();
  if (activeName.IsEmpty() || !SameText(name, activeName)) return true;
  return AskBeforeDeleting(FormatLangString(LoadLangString(IDS_REMOVE_CURRENT_TRIP).GetStr(), {activeName}));
}

bool CmyPOIDoc::DeleteProject(const utWString_C& name, bool notify) {
  TripMgr& workspace = TripMgr::Instance();
  const utWString_C activeName = workspace.GetProjectName();
  // Noted before the delete, because afterwards the manager may no longer name this trip as the
  // open one.
  const bool active = !activeName.IsEmpty() && SameText(name, activeName);
  if (!AskRemoveCurrent(name)) return false;
  WaitCursor wait;
  if (!Report(workspace.DeleteProject(name), name)) return false;
  if (active) SetModifiedFlag(false);
  // With notify false nothing is sent from here, and telling the hub is left to the caller.
  if (notify) TripChangedMsg::Send(m_hubId);
  return true;
}

// Returns the imported trip's name, or an empty string on failure. The flag adds the hooks that
// ask before replacing a trip and tell of a failed delete; the unpack and close hooks are set in
// either case. This method itself neither opens the trip nor sends a trip change.
utWString_C CmyPOIDoc::ImportArchive(const utWString_C& archivePath, bool flag) {
  // A file that is not there is said to be missing, not to be no trip file.
  std::error_code missing;
  // This overload gives false instead of throwing when the path cannot be examined, so such a path
  // is reported as missing too.
  if (!std::filesystem::exists(std::filesystem::path(std::u16string(archivePath.GetStr())), missing)) {
    AskUser(FormatLangString(LoadLangString(IDS_ERR_NO_TRIP_FILE).GetStr(), {archivePath}),
            XMB::kIconStop | XMB::kOk);
    return {};
  }
  WaitCursor wait;
  int32_t error = TripMgr::kOk;
  TripImportHooks_S hooks;
  if (flag) {
    hooks.askReplace = [this](const utWString_C& name) {
      return AskBeforeDeleting(FormatLangString(LoadLangString(IDS_REPLACE_PROJECT).GetStr(), {name}));
    };
    hooks.deleteFailed = [this](const utWString_C& name) {
      AskUser(FormatLangString(LoadLangString(IDS_ERR_DELETE_LOCKED).GetStr(), {name}), XMB::kIconInformation | XMB::kOk);
    };
  }
  // The archive is unpacked on a worker; the user's input waits meanwhile.
  hooks.unpack = CPDlgThread::StoreRun(LoadLangString(IDS_PM_IMPORT).GetStr());
  hooks.closeProject = [this](const utWString_C& name) {
    if (!AskRemoveCurrent(name)) return false;
    TripMgr& workspace = TripMgr::Instance();
    // AskRemoveCurrent is also true for a trip that is not open, so the name is checked again
    // before anything is closed.
    if (SameText(name, workspace.GetProjectName())) {
      workspace.CloseProject(true);
      SetModifiedFlag(false);
    }
    return true;
  };
  const utWString_C name = TripMgr::Instance().ImportArchive(archivePath, error, hooks, {});
  // The empty name marks the failure; if no code came with it, the general open failure is
  // reported so that the import does not end in silence.
  if (name.IsEmpty()) Report(error == TripMgr::kOk ? TripMgr::kOpenFailed : error, archivePath);
  return name;
}

bool CmyPOIDoc::ExportArchive(const utWString_C& projectName, const utWString_C& archivePath) {
  utWString_C reason;
  // The copy and the archive are made on a worker; the user's input waits meanwhile.
  const int32_t error =
      TripMgr::Instance().ExportArchive(projectName, archivePath, &reason,
                                             CPDlgThread::StoreRun(LoadLangString(IDS_PM_EXPORT).GetStr()));
  // Only a write failure has a text with two values, the path and the reason. Any other code, kOk
  // included, goes through Report.
  if (error != kTripWriteFailed) return Report(error, archivePath);
  AskUser(FormatLangString(LoadLangString(IDS_ERR_WRITE_TRIP).GetStr(), {archivePath, reason}),
          XMB::kIconStop | XMB::kOk);
  return false;
}

// Brings the destination and photo managers in line with the open trip, then signals; the signal
// comes last so that its receivers find both already updated. With no trip open the photo manager
// is given null for both arguments. The destination file is preloaded only if both the caller and
// the stored setting want it.
void CmyPOIDoc::RefreshProjectViews(bool withDestinationFile) {
  TripMgr& workspace = TripMgr::Instance();
  DestinationMgr::Instance().Init(CRegistrySetting::g_GetDefaultCategories(),
                                  withDestinationFile && CRegistrySetting::g_GetPreloadDestFile());
  CPhotoManager& photos = CPhotoManager::GetInstance();
  photos.SetProject(workspace.GetActiveProject(), workspace.GetActiveProject() ? workspace.GetPlaceMarkType() : nullptr);
  photos.ReloadFromProject();
  emit viewsRefreshed();
}

// True means the caller may go on: nothing was modified, the save succeeded, or the changes were
// given up. Cancel and a failed save both give false.
bool CmyPOIDoc::SaveModified() {
  // Text typed a moment ago is a change too.
  PendingEdits::FlushAll();
  if (!m_modified) return true;
  // The trip's name, without the title's modified mark "*".
  utWString_C shown = TripMgr::Instance().GetProjectName();
  if (shown.IsEmpty()) shown = LoadLangString(IDS_UNTITLED);
  const int answer = AskUser(FormatLangString(LoadLangString(IDS_SAVE_CHANGES).GetStr(), {shown}),
                             XMB::kIconExclamation | XMB::kYesNoCancel);
  if (answer == XMB::kIdCancel) return false;
  if (answer == XMB::kIdYes) return SaveProject();
  // No: the changes are given up, and no later start offers them.
  TripMgr::Instance().DropUnsavedWork();
  // m_modified is still set here; clearing it is left to the caller.
  return true;
}

// For callers that need the flag and the title's mark cleared as well, which SaveModified does not
// do after a No.
bool CmyPOIDoc::SaveIfModified() {
  if (!SaveModified()) return false;
  SetModifiedFlag(false);
  return true;
}

bool CmyPOIDoc::OpenDroppedFile(const QString& path) {
  if (!SaveModified()) return false;
  SetPathName(path);
  return true;
}

// Finds a free name by counting up: if the base is "Untitled" and both "Untitled" and "Untitled_1"
// exist, the result is "Untitled_2". The name is only looked up, not reserved.
utWString_C CmyPOIDoc::NewProjectName() const {
  const utWString_C base = LoadLangString(IDS_UNTITLED);
  utWString_C name = base;
  for (int32_t counter = 1; TripMgr::Instance().ProjectExists(name); ++counter) {
    name = FormatLangString(u"%s_%d", {base, counter});
  }
  return name;
}

// A code that is not in the table gives an empty text, which ShowProjectError takes as nothing to
// show.
utWString_C CmyPOIDoc::ProjectErrorText(int32_t code, const utWString_C& name) {
  for (const ErrorText_S& row : kErrorTexts) {
    if (row.code == code) return FormatLangString(LoadLangString(row.stringId).GetStr(), {name});
  }
  return {};
}

void CmyPOIDoc::ShowProjectError(int32_t code, const utWString_C& name) {
  const utWString_C text = ProjectErrorText(code, name);
  if (!text.IsEmpty()) AskUser(text, XMB::kIconStop | XMB::kOk);
}

// The hub calls this static function with the pointer given to Register. Messages carrying the
// document's own id are dropped, so its commands do not trigger its own handler.
int32_t CmyPOIDoc::OnHub(int32_t sender, int32_t code, utHubParam_C param, void* user) {
  CmyPOIDoc* document = static_cast<CmyPOIDoc*>(user);
  if (sender != document->m_hubId) document->OnHubMessage(code, param);
  return 0;
}

void CmyPOIDoc::OnHubMessage(int32_t code, utHubParam_C param) {
  switch (code) {
    case kHubContentChanged:
      // Only a content change that reads as 0 refreshes the views and marks the trip; other values
      // are ignored.
      if (ContentChangedMsg::Read(param) != 0) return;
      RefreshProjectViews(false);
      SetModifiedFlag(true);
      return;
    case kHubPhotosChanged:
      // Added photos need a reload, and only while a trip is open; the flag is set for the other
      // photo changes too.
      if (PhotosChangedMsg::Read(param) == kPhotosAdded && TripMgr::Instance().GetActiveProject()) RefreshProjectViews(false);
      SetModifiedFlag(true);
      return;
    // Both of these only mark the trip modified; no view is reloaded.
    case kHubMediaChanged:
    case kPrjHubObjectChanged:
      SetModifiedFlag(true);
      return;
    default:
      return;
  }
}
