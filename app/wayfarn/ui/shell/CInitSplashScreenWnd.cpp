/*
 * Shows a painted picture with a status line while the program starts. Artwork paints the picture
 * once, the constructor keeps it and sizes the window to it, and paintEvent lays the current text
 * over it. SetText drives the progress display by repainting.
 */
#include "wayfarn/ui/shell/CInitSplashScreenWnd.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

CInitSplashScreenWnd::CInitSplashScreenWnd(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_picture(Artwork()) {
  // paintEvent covers the whole window with the picture, so Qt need not erase the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::WaitCursor);
  setFixedSize(m_picture.size());
  QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  // rect().center() is half the window's size, so the subtraction puts the window's middle on the
  // middle of the free screen area.
  if (screen) move(screen->availableGeometry().center() - rect().center());
}

QPixmap CInitSplashScreenWnd::Artwork() {
  QPixmap picture(480, 300);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 300);
  sky.setColorAt(0, QColor(38, 104, 168));
  sky.setColorAt(1, QColor(170, 210, 235));
  painter.fillRect(picture.rect(), sky);
  QPainterPath hills;
  hills.moveTo(0, 230);
  hills.cubicTo(120, 170, 220, 250, 330, 200);
  hills.cubicTo(400, 170, 450, 190, 480, 180);
  hills.lineTo(480, 300);
  hills.lineTo(0, 300);
  painter.fillPath(hills, QColor(74, 140, 82));
  // A dotted track over the hills, ending at a pin.
  painter.setPen(QPen(Qt::white, 3, Qt::DotLine));
  painter.drawLine(60, 215, 380, 150);
  painter.setBrush(QColor(220, 60, 50));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(380, 140), 10, 10);
  painter.setPen(Qt::white);
  QFont title = painter.font();
  title.setPointSize(30);
  title.setBold(true);
  painter.setFont(title);
  painter.drawText(QRect(0, 40, 480, 60), Qt::AlignCenter, QStringLiteral("Wayfarn"));
  return picture;
}

void CInitSplashScreenWnd::SetText(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  // repaint() paints at once, where update() would wait for an event loop that may not be running
  // during start-up.
  if (isVisible()) repaint();
}

void CInitSplashScreenWnd::paintEvent(QPaintEvent* /*event*/) {
  ++m_paints;
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_picture);
  if (m_text.isEmpty()) return;
  // For the 480 by 300 picture the band is 448 wide and runs from y 224 to 288; longer text is cut
  // with an ellipsis.
  const QRect band(16, height() - 76, width() - 32, 64);
  painter.setPen(Qt::black);
  painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(m_text, Qt::ElideRight, band.width()));
}

// Refusing the event also makes close() from code fail, so the window goes away by being hidden or
// deleted.
void CInitSplashScreenWnd::closeEvent(QCloseEvent* event) { event->ignore(); }
