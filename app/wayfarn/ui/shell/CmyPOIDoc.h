#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "wayfarn/TravelDocument_V.h"
#include "utMsgHub.h"
#include "wayfarn/TripMgr.h"
#include "utWString.h"

class QWidget;

// Wayfarn's one document: the bridge between the open trip of the workspace manager and the
// windows. Its title is the open trip's name ("*" when modified, "Untitled" without a trip), its
// save prompt guards every change of trip, it carries out the project operations of the project
// commands and shows each workspace failure in one error box.
class CmyPOIDoc : public QObject, public TripMgr::Document_V, public TravelDocument_V {
  Q_OBJECT

 public:
  // Shows a message box (XMessageBox style bits) and gives the button pressed (XMB::kId...).
  using Ask = std::function<int(const utWString_C& text, uint32_t style)>;

  // Without an ask function the document shows real message boxes over the active window.
  explicit CmyPOIDoc(Ask ask = {});
  ~CmyPOIDoc() override;
  CmyPOIDoc(const CmyPOIDoc&) = delete;
  CmyPOIDoc& operator=(const CmyPOIDoc&) = delete;

  bool IsModified() const override { return m_modified; }
  void SetModifiedFlag(bool modified) override;
  const utWString_C& GetTitle() const { return m_title; }
  // "title - Wayfarn V1".
  QString Caption() const;
  int32_t HubId() const { return m_hubId; }

  bool CreateProject(const utWString_C& name, const utWString_C& templateName, bool flag) override;
  bool OpenProject(const utWString_C& name) override;
  bool SaveProject() override;
  bool SaveProjectAs(const utWString_C& newName) override;
  // Renames a stored trip; the open trip's title follows only when it was the one renamed.
  bool RenameProject(const utWString_C& oldName, const utWString_C& newName);
  bool DeleteProject(const utWString_C& name, bool notify) override;
  utWString_C ImportArchive(const utWString_C& archivePath, bool flag) override;
  bool ExportArchive(const utWString_C& projectName, const utWString_C& archivePath) override;
  void RefreshProjectViews(bool withDestinationFile);

  // The save prompt: true when the change of trip may go on (saved, not saved, or not modified).
  bool SaveModified();
  // The prompt, then the flag cleared; false after Cancel.
  bool SaveIfModified();
  // The document's path name: the text given, kept as it is; no file is read from it.
  void SetPathName(const QString& path) { m_pathName = path; }
  const QString& GetPathName() const { return m_pathName; }
  // A file dropped on the main frame takes the document-open path: the save prompt, then the file
  // becomes the path name. Trips are opened by the project commands, not by this. False after
  // Cancel.
  bool OpenDroppedFile(const QString& path);
  // "Untitled", else the first free "Untitled_<n>" of the workspace.
  utWString_C NewProjectName() const;

  // The error box of a workspace or import error code with the name; a code without a text shows
  // nothing.
  void ShowProjectError(int32_t code, const utWString_C& name);
  // The text of that box; empty for a code without one.
  static utWString_C ProjectErrorText(int32_t code, const utWString_C& name);

  // The box belongs to the given window, else to the active one, else to the main window (the
  // boxes of the start, before any window is active, open over it).
  int AskUser(const utWString_C& text, uint32_t style, QWidget* owner = nullptr) const;
  // A question whose Yes deletes the user's data: No the default, also for Escape and the close box.
  bool AskBeforeDeleting(const utWString_C& question) const;
  void SetMainWindow(QWidget* window) { m_mainWindow = window; }

 signals:
  void titleChanged(const QString& caption);
  // A trip was opened: the frame shows its first page.
  void projectOpened();
  // The trip's views reload (photos, destinations, lists).
  void viewsRefreshed();

 private:
  static int32_t OnHub(int32_t sender, int32_t code, utHubParam_C param, void* user);
  // True unless the name is the open trip's and the user cancels its removal.
  bool AskRemoveCurrent(const utWString_C& name);
  void OnHubMessage(int32_t code, utHubParam_C param);
  void SetTitle(const utWString_C& title);
  bool Report(int32_t error, const utWString_C& name);

  Ask m_ask;
  QPointer<QWidget> m_mainWindow;
  bool m_modified = false;
  utWString_C m_title;
  QString m_pathName;
  int32_t m_hubId = 0;
};
