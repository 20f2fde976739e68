#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "carvello/CShareAPI.h"
#include "CTempFolder.h"
#include "oxWebBrowser.h"
#include "utMsgHub.h"

class CPlanProject;
class QWidget;
class utJsonValue_C;

// The sharing page: writes the page file, answers the page's account, browsing and transfer
// commands through the portal client and hands plans over for publishing. Each portal request runs
// off this thread behind a progress window with Cancel, on a copy of the client; the window's
// client takes the copy's login state once the request came back uncancelled.
class CWebShareHtmlWnd : public oxWebBrowser {
 public:
  CWebShareHtmlWnd(QWidget* owner, const std::u16string& portalAddress);
  ~CWebShareHtmlWnd() override;

  QWidget* Create(int32_t engine, QWidget* parent) override;
  void WritePage();
  bool OnReloadPage() override;
  bool OnPageCommand(const QString& text, int32_t* handled) override;

  // Makes project the pending upload and asks the page for its form, or for a login first.
  bool PrepareUpload(CPlanProject* project);
  void RefreshMySharedProjects();
  // A picture the user chose in the page's file chooser: only such files go out as icons. The
  // page's form gets its address.
  void AddChosenFile(const QString& path);

  CShareAPI& Portal() { return m_api; }
  const QString& PageFile() const { return m_pageFile; }
  CPlanProject* PendingUpload() const;

 protected:
  virtual bool HasEngine() const { return GetControl() != nullptr; }

 private:
  using Handler = void (CWebShareHtmlWnd::*)(const utJsonValue_C&);
  struct Command {
    const char16_t* name;
    Handler handler;
  };
  static const Command kCommands[19];

  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);

  void OnInitContent(const utJsonValue_C& arg);
  void OnUpdatePresetDownloadList(const utJsonValue_C& arg);
  void OnUpdateContent(const utJsonValue_C& arg);
  void OnCreateAccount(const utJsonValue_C& arg);
  void OnChangeAccount(const utJsonValue_C& arg);
  void OnLoginAccount(const utJsonValue_C& arg);
  void OnForgetPassword(const utJsonValue_C& arg);
  void OnLogoutAccount(const utJsonValue_C& arg);
  void OnUploadProject(const utJsonValue_C& arg);
  void OnUpdateProject(const utJsonValue_C& arg);
  void OnPrepareUpdateProject(const utJsonValue_C& arg);
  void OnSearchProject(const utJsonValue_C& arg);
  void OnSearchProjectByFilter(const utJsonValue_C& arg);
  void OnUploadCurrentProject(const utJsonValue_C& arg);
  void OnDownloadProject(const utJsonValue_C& arg);
  void OnRemoveProject(const utJsonValue_C& arg);
  void OnQueryAllFeaturedItems(const utJsonValue_C& arg);
  void OnQueryAllTopDownloadItems(const utJsonValue_C& arg);
  void OnQueryAllLatestUpdatedItems(const utJsonValue_C& arg);

  // What a request gives when Cancel or a quit of the program ended it, or when it was asked while
  // another ran (one at a time); the portal's own codes are never negative.
  static constexpr int kCancelled = -1;
  int Request(const std::function<int(CShareAPI&)>& call);
  int Query(const std::u16string& id, CShareAPI::CProject& record);
  // Sends the editor's choices to function on success; false when the request was cancelled.
  bool SendEditorChoices(const char16_t* function);
  // The first page of the portal's search with the filters; sends the list to function on success.
  int Search(const std::u16string& tags, const std::u16string& name, int sort, int32_t location, int32_t mode,
             int pageSize, bool withTotal, const char16_t* function);
  void SendList(const char16_t* function, const std::vector<CShareAPI::CProject>& list);
  void ResumeUpload();
  void StoreLogin(const std::u16string& email, const std::u16string& password);
  // The icon file a form names, when it is a picture chosen in this page; else message 184.
  std::filesystem::path ChosenIcon(const std::u16string& address);
  void TookPortalRecord(CPlanProject& project, const CShareAPI::CProject& record);
  void Call(const char16_t* function, const QStringList& args = {});
  void Message(uint32_t id, int32_t code, bool withCode);
  QWidget* DialogParent() const;

  QWidget* m_owner;
  CShareAPI m_api;
  CPlanProject* m_pending = nullptr;
  bool m_resume = false;
  bool m_requesting = false;
  int32_t m_listener = 0;
  QString m_pageFile;
  QSet<QString> m_chosenFiles;
  // The change form's icon lives until the next form.
  std::unique_ptr<CTempFolder> m_formIcon;
};
