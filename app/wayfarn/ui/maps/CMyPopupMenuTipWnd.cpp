/*
 * Computes the outline of a tailed balloon, places it so that the tail points at an anchor, and
 * paints it. CalcBalloon does the geometry without touching a window; Show stores its result,
 * which then serves as window mask, paint outline and content area. Hide forgets the anchor, so
 * the next Show lays the balloon out afresh.
 */
#include "wayfarn/ui/maps/CMyPopupMenuTipWnd.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {

QPolygon RoundedBody(int w, int h) {
  QPainterPath path;
  path.addRoundedRect(QRectF(0, 0, w, h), CMyPopupMenuTipWnd::kMarginX / 2.0, CMyPopupMenuTipWnd::kMarginY / 2.0);
  return path.toFillPolygon().toPolygon();
}

}  // namespace

// With content 200x100, no icon and an anchor at (500, 400), the target is (506, 406), the body
// 224x120 and the window 224x170. Neither flag is set if the work area starts at 0, as 506 - 224
// and 406 - 120 - 20 stay positive. The window goes to (294, 246) and the tail tip at (212, 160)
// inside it lands on the target.
CMyPopupMenuTipWnd::Balloon_S CMyPopupMenuTipWnd::CalcBalloon(const QSize& content, const QRect& anchorRect,
                                                              const QRect& workArea, const QSize& icon) {
  Balloon_S balloon;
  const QRect anchor = anchorRect.normalized();
  const QPoint target(anchor.left() + kAnchorOffset / 2, anchor.top() + kAnchorOffset / 2);
  int w = content.width() + 2 * kMarginX;
  int h = content.height() + 2 * kMarginY;
  if (!icon.isEmpty()) {
    w += icon.width() + kIconGap;
    h = std::max(h, icon.height());
  }
  balloon.size = QSize(w, h + kTailHeight);
  if (target.x() - w < workArea.left()) balloon.flags |= kTipLeft;
  if (target.y() - h - 2 * kMarginY < workArea.top()) balloon.flags |= kTipTop;

  const bool left = balloon.flags & kTipLeft;
  const bool top = balloon.flags & kTipTop;
  const int edge = left ? kMarginX : w - kMarginX;
  const int root = left ? kMarginX + kTailWidth : w - kMarginX - kTailWidth;
  QPolygon tail;
  if (top)
    tail << QPoint(edge, kMarginY) << QPoint(edge, kMarginY - kTailHeight) << QPoint(root, kMarginY);
  else
    tail << QPoint(edge, h - kMarginY) << QPoint(edge, h - kMarginY + kTailHeight) << QPoint(root, h - kMarginY);
  QPolygon shape = RoundedBody(w, h).united(tail);
  // A top tail reaches up to y = 10 - 50 = -40, outside the window; moving everything down by 50
  // puts the tip at 10 and the body at 50.
  const int shift = top ? kTailHeight : 0;
  balloon.shape = shape.translated(0, shift);
  // The vertical margin is used on all four sides, so 200 pixels of content width get a pane of
  // 224 - 20 = 204.
  balloon.pane = QRect(kMarginY, kMarginY + shift, w - 2 * kMarginY, h - 2 * kMarginY);

  balloon.position = QPoint(target.x() + kMarginX - w, target.y() + kMarginY - balloon.size.height());
  // QRect::right() is the last pixel inside, hence the + 1. The tip is 12 pixels into the window,
  // so it lands 6 pixels left of the anchor's right edge; a top tail likewise lands 10 pixels
  // above its bottom edge.
  if (left) balloon.position.setX(anchor.right() + 1 - 18);
  if (top) balloon.position.setY(anchor.bottom() + 1 - 20);
  return balloon;
}

CMyPopupMenuTipWnd::CMyPopupMenuTipWnd(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  m_appState = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) Hide();
  });
}

// Cut here, before the QWidget base is torn down, so that a late state change cannot call Hide on
// a half-destroyed window.
CMyPopupMenuTipWnd::~CMyPopupMenuTipWnd() { disconnect(m_appState); }

bool CMyPopupMenuTipWnd::Show(QWidget* owner, const QRect& anchor) {
  // While the balloon stays visible at the same anchor nothing is recomputed; a new content size
  // or icon is laid out after Hide or at another anchor.
  if (isVisible() && anchor.normalized() == m_rcAnchor) return true;
  m_rcAnchor = anchor.normalized();
  QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  const QRect work = screen ? screen->availableGeometry() : QRect();
  const Balloon_S balloon = CalcBalloon(m_sizeContent, m_rcAnchor, work, m_icon.size());
  m_nTipFlags = balloon.flags;
  m_pane = balloon.pane;
  m_shape = balloon.shape;
  setGeometry(QRect(balloon.position, balloon.size));
  setMask(QRegion(m_shape));
  show();
  update();
  return true;
}

void CMyPopupMenuTipWnd::Hide() {
  hide();
  m_rcAnchor = QRect();
}

void CMyPopupMenuTipWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPalette& colours = palette();
  painter.setBrush(colours.color(QPalette::ToolTipBase));
  // The wide pen lays a 3-pixel band along the outline, and the second pass draws a 1-pixel line
  // along its middle without filling the body again.
  painter.setPen(QPen(colours.color(QPalette::Button), 3));
  painter.drawPolygon(m_shape);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(colours.color(QPalette::Shadow), 1));
  painter.drawPolygon(m_shape);
  if (!m_icon.isNull()) painter.drawPixmap(m_pane.topLeft(), m_icon);
}
