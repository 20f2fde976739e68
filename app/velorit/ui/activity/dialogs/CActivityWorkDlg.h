#pragma once

#include <QWidget>

#include <cstdint>

#include "utMsgHub.h"

class CSportTrack;
class CTabPageWnds;

// A window of the activity page's work area: it knows the work area and the index of the page it
// lies on, keeps the activity it shows, and puts a refresh off while its page is hidden; the
// pending refresh runs when the window is shown, gains the focus or is painted. Listens on the
// view hub, ignoring its own broadcasts, once the subclass calls Listen.
class CActivityWorkDlg : public QWidget {
 public:
  explicit CActivityWorkDlg(QWidget* parent);
  ~CActivityWorkDlg() override;

  void SetOwnerPage(CTabPageWnds* container, int index);
  // True when an owner is set and it shows the own page.
  bool IsActivePage() const;
  bool IsRefreshPending() const { return m_pending; }
  CSportTrack* GetTrack() const { return m_track; }
  int32_t ListenerId() const { return m_listener; }
  // A window made after the activity was picked takes it up as the hub's message would have
  // brought it; none changes nothing.
  void CatchUpActivity(CSportTrack* track);

 protected:
  // Registers OnHub on the view hub; the subclass calls it at the end of its constructor.
  void Listen();
  virtual void OnHub(int32_t code, utHubParam_C param) = 0;
  // Shows the current activity now.
  virtual void Refresh() = 0;
  // Stores the activity; true when it should be shown now (forced, no owner, or its page shown),
  // else the refresh is put off.
  bool TakeTrack(CSportTrack* track, bool force);
  void ClearPending() { m_pending = false; }

  void showEvent(QShowEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* self);
  void CatchUp();

  CTabPageWnds* m_owner = nullptr;
  int m_pageIndex = -1;
  bool m_pending = true;
  CSportTrack* m_track = nullptr;
  int32_t m_listener = 0;
};
