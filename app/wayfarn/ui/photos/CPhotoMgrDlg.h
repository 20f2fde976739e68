#pragma once

#include <QTimer>
#include <functional>
#include <string>

#include "wayfarn/ui/photos/CPhotoPageWnd.h"
#include "PendingEdits.h"
#include "utMsgHub.h"

class CImgViewer;
class CPhotoListWnd;
class QLabel;
class QPlainTextEdit;
class QToolButton;

// The "Photo View" page: the current photo large, the thumbnail strip above it, the photo's name
// and shot time, its comment, buttons to step to the previous or next photo, to rotate it and to
// remove it, and a container at its top right for the shared map view. A typed comment is stored
// 2 s after the last change (or when the box loses the focus), and always into the photo it was
// typed for before the page shows another photo.
class CPhotoMgrDlg : public CPhotoPageWnd {
  Q_OBJECT

 public:
  explicit CPhotoMgrDlg(QWidget* parent = nullptr);

  void ShowPhoto(CPhoto* photo, bool force) override;
  void Refresh(bool force) override;
  void ClearView();
  void UpdateLocalizedTexts();
  void UpdateButtons();
  // Removes the current photo (the frame's remove-photo command).
  void SetRemovePhoto(std::function<void()> remove) { m_removePhoto = std::move(remove); }

  QTabWidget* MapContainer() const { return m_mapContainer; }
  CImgViewer* Viewer() const { return m_viewer; }
  CPhotoListWnd* Strip() const { return m_strip; }
  QPlainTextEdit* CommentBox() const { return m_comment; }
  QLabel* NameLabel() const { return m_name; }
  QLabel* TimeLabel() const { return m_time; }
  QToolButton* PreviousButton() const { return m_previous; }
  QToolButton* NextButton() const { return m_next; }
  QToolButton* RotateLeftButton() const { return m_rotateLeft; }
  QToolButton* RotateRightButton() const { return m_rotateRight; }
  QToolButton* RemoveButton() const { return m_remove; }
  const QTimer& CommentTimer() const { return m_commentTimer; }

  // The GDI+-style rotation codes the photo manager takes.
  static constexpr int32_t kRotateLeft = 15;
  static constexpr int32_t kRotateRight = 13;
  static constexpr int kCommentDelayMs = 2000;

 protected:
  void OnHubMessage(int32_t code, utHubParam_C param) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Stores a changed comment into the photo it was typed for, when the manager still holds it;
  // true when stored.
  bool StoreTypedComment();
  void OnCommentTimer();
  // The typed comment into its photo now, told as an edit of its place mark.
  void ApplyTypedComment();
  void OnStripClicked(int step);
  void Step(int step);
  void Rotate(int32_t code);
  // The photo steps away in the time order, or null past either end.
  static CPhoto* Neighbour(const CPhoto* photo, int step);
  QToolButton* MakeButton(const char* icon);

  CPhotoListWnd* m_strip = nullptr;
  CImgViewer* m_viewer = nullptr;
  QTabWidget* m_mapContainer = nullptr;
  QLabel* m_commentCaption = nullptr;
  QPlainTextEdit* m_comment = nullptr;
  QToolButton* m_previous = nullptr;
  QToolButton* m_next = nullptr;
  QLabel* m_name = nullptr;
  QLabel* m_time = nullptr;
  QToolButton* m_rotateLeft = nullptr;
  QToolButton* m_rotateRight = nullptr;
  QToolButton* m_remove = nullptr;
  QTimer m_commentTimer;
  // The photo whose comment the box holds, and its source path (a photo made anew at the same
  // address is another photo).
  CPhoto* m_commentPhoto = nullptr;
  std::u16string m_commentPath;
  // The user changed the box's text since it was last set or stored.
  bool m_commentDirty = false;
  std::function<void()> m_removePhoto;
  // A save takes in the typed comment before it starts.
  PendingEdits::Member m_pendingComment{[this] { ApplyTypedComment(); },
                                        [this] {
                                          if (m_commentDirty) m_commentTimer.start();
                                        }};
};
