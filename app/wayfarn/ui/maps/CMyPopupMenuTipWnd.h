#pragma once

#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QWidget>

// A balloon beside a point of the screen: a rounded, tooltip-coloured, frameless top-most window
// with a tail whose tip lands on the point. It takes no focus and hides when the application turns
// inactive. Normally it lies above and left of the point with the tail at its bottom right; near
// the work area's left edge the tail goes to its left side, near the top edge to its top.
class CMyPopupMenuTipWnd : public QWidget {
  Q_OBJECT

 public:
  enum TipFlag : int { kTipLeft = 1, kTipTop = 2 };
  static constexpr int kMarginX = 12;
  static constexpr int kMarginY = 10;
  static constexpr int kTailWidth = 25;
  static constexpr int kTailHeight = 50;
  static constexpr int kIconGap = 5;
  static constexpr int kAnchorOffset = 12;

  // The shape and place of a balloon for a content size at an anchor rectangle.
  struct Balloon_S {
    QSize size;
    int flags = 0;
    QPoint position;
    QPolygon shape;  // in window pixels
    QRect pane;      // the body's content area in window pixels
  };
  static Balloon_S CalcBalloon(const QSize& content, const QRect& anchor, const QRect& workArea,
                               const QSize& icon = QSize());

  explicit CMyPopupMenuTipWnd(QWidget* parent = nullptr);
  ~CMyPopupMenuTipWnd() override;

  void SetIcon(const QPixmap& icon) { m_icon = icon; }
  void SetContentSize(const QSize& size) { m_sizeContent = size; }
  // Shows the balloon pointing at the anchor (screen pixels); an equal anchor keeps it in place.
  virtual bool Show(QWidget* owner, const QRect& anchor);
  virtual void Hide();

  const QRect& Anchor() const { return m_rcAnchor; }
  int TipFlags() const { return m_nTipFlags; }
  const QRect& PaneRect() const { return m_pane; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap m_icon;
  QSize m_sizeContent;
  QRect m_rcAnchor;
  int m_nTipFlags = 0;
  QRect m_pane;
  QPolygon m_shape;
  QMetaObject::Connection m_appState;
};
