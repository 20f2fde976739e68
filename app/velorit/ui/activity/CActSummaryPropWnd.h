#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

#include "velorit/ui/activity/ActivityDialogHooks.h"
#include "CWebBrowser2.h"
#include "utMsgHub.h"
#include "utWString.h"

class CSportTrack;
class PageFileView;

// What the summary window asks of the dialog that holds it: show another page (an equal index does
// nothing), ending in the window's ShowPage.
class SummaryPageOwner_V {
 public:
  virtual ~SummaryPageOwner_V() = default;
  virtual void SetPage(int pageIndex) = 0;
};

// The HTML pane of the activity summary dialog: page 0 Summary, 1 Time, 2 Distance, 3 Speed and
// 4 Elevation of one activity (or the placeholders of none), each written into the next of its
// kind's five files in the workspace folder and shown from there (PageFileView). The tab links ("switch:...") and
// the Edit buttons ("cmd:editInfo", "cmd:editEquip") are caught before navigation and cancelled;
// 307 and 308 rebuild the page shown.
class CActSummaryPropWnd : public CWebBrowser2 {
 public:
  static constexpr int kPageCount = 5;

  // The owner may be null; then no link is acted on.
  explicit CActSummaryPropWnd(SummaryPageOwner_V* owner, QWidget* parent = nullptr);
  ~CActSummaryPropWnd() override;

  // Stores the activity (may be null) and the index and builds that page in the distance unit of
  // the settings; an index outside 0..4 builds nothing and leaves the page shown. A page whose file
  // cannot be written or loaded is shown from memory.
  void ShowPage(CSportTrack* track, int pageIndex);

  // Each acts on its own addresses only, compared whole and case-sensitively, and then sets the
  // cancel flag; true when it acted.
  bool HandleSwitchLink(const QString& address, bool* cancel);
  bool HandleEditInfoLink(const QString& address, bool* cancel);
  bool HandleEditEquipLink(const QString& address, bool* cancel);

  int PageIndex() const { return m_page; }
  CSportTrack* Track() const { return m_track; }
  int32_t ListenerId() const { return m_listener; }
  // The file address of the last page written, empty before the first and while the page is shown
  // from memory.
  const QString& LastPageAddress() const;

  // The number the next page file of a kind (0..4) takes; the counters are shared by every window.
  static int32_t NextFileNumber(int pageIndex);
  static void ResetFileCounters();

  // The folder of the pages' pictures, a local path ending in "/"; by default the "images" folder
  // of the program's web folder.
  void SetImageFolder(const QString& folder) { m_imageFolder = folder; }

 private:
  bool HandleEditLink(const QString& address, bool* cancel, const QString& command,
                      ActivityDialogRunner ActivityDialogHooks_S::*runner);
  void OnBeforeNavigate(const QUrl& url, bool mainFrame, bool* cancel);
  static int32_t OnAppMessage(int32_t sender, int32_t code, utHubParam_C param, void* self);

  SummaryPageOwner_V* m_owner;
  int m_page = -1;
  CSportTrack* m_track = nullptr;
  QString m_imageFolder;
  PageFileView* m_view;
  int32_t m_listener = 0;
};
