#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "utMsgHub.h"
#include "utWString.h"

class CMediaFile;
class CPhoto;
class QTabWidget;
struct vrkObj_C;

// Base of the photo pages of the main frame's right-hand tab bar. Each page listens to the
// project hub (never to its own messages) and works lazily: while its tab is not the selected
// one, work that changes what it shows only sets a pending flag, and the page catches up when it
// gets the focus or its tab becomes current. The photos themselves and the current photo belong
// to the photo manager.
class CPhotoPageWnd : public QWidget {
  Q_OBJECT

 public:
  // Shows a message box (XMessageBox style bits) and gives the button pressed (XMB::kId...).
  using Ask_F = std::function<int(const utWString_C& text, uint32_t style)>;

  explicit CPhotoPageWnd(QWidget* parent = nullptr);
  ~CPhotoPageWnd() override;
  CPhotoPageWnd(const CPhotoPageWnd&) = delete;
  CPhotoPageWnd& operator=(const CPhotoPageWnd&) = delete;

  // The tab bar that hosts the page and the page's tab there; without one the page is always
  // active.
  void SetHost(QTabWidget* tabBar, int tabIndex);
  bool IsPageActive() const;
  int32_t HubId() const { return m_hubId; }
  void SetAsk(Ask_F ask) { m_ask = std::move(ask); }

  // Pages of photos show the photo; pages of other items keep what they show.
  virtual void ShowPhoto(CPhoto* /*photo*/, bool /*force*/) {}
  virtual void Refresh(bool force) = 0;

  bool IsRefreshPending() const { return m_pendingRefresh; }
  bool IsShowPending() const { return m_pendingShow; }

  // The photo a code 8 selection asks the page to show: the current photo for its own placemark,
  // else the photo of the selected object; null for no object or an object without a photo.
  static CPhoto* PhotoOfSelection(utHubParam_C param);
  // Whether the photo manager still holds the photo.
  static bool IsHeld(const CPhoto* photo);
  // The current photo, or the first one when there is none.
  static CPhoto* CurrentOrFirstPhoto();

 protected:
  // A message of another listener. By default trip, photo list, object, option and time-zone
  // changes refresh the page, a picked photo is shown, and so is the photo of a selected object
  // (not for the current photo's own placemark).
  virtual void OnHubMessage(int32_t code, utHubParam_C param);
  // Whether work may change what the page shows now.
  bool IsGateOpen(bool force) const { return force || m_hostBar == nullptr || IsPageActive(); }
  // True (the refresh, or the show, left pending) while the gate is closed; else the work is no
  // longer pending and runs now.
  bool DeferRefresh(bool force) { return (m_pendingRefresh = !IsGateOpen(force)); }
  bool DeferShow(bool force) { return (m_pendingShow = !IsGateOpen(force)); }
  // Runs the pending refresh, then the pending show.
  void CatchUp();
  // Shows the manager's current item: the photo pages their current photo.
  virtual void ShowCurrent(bool force);
  int AskUser(const utWString_C& text, uint32_t style) const;
  // The delete question naming each thing that goes, No the default; true for Yes.
  bool AskDeleteNamed(const std::vector<utWString_C>& names) const;

  void focusInEvent(QFocusEvent* event) override;

 private:
  static int32_t OnHub(int32_t sender, int32_t code, utHubParam_C param, void* user);

  int32_t m_hubId = 0;
  QTabWidget* m_hostBar = nullptr;
  int m_hostIndex = -1;
  bool m_pendingRefresh = true;
  bool m_pendingShow = true;
  Ask_F m_ask;
};
