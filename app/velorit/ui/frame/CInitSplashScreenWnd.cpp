/*
 * Shows a frameless splash picture with one line of status text while the program starts.
 * PrepareArtwork can decode the picture on another thread beforehand; the constructor takes that
 * result, or loads the picture itself when nothing was prepared. Painting is forced at once,
 * without waiting for the event loop.
 */
#include "velorit/ui/frame/CInitSplashScreenWnd.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <future>

namespace {

constexpr const char* kArtwork = ":/velorit/splash.png";

std::future<QImage>& PreparedArtwork() {
  static std::future<QImage> artwork;
  return artwork;
}

QPixmap TakeArtwork() {
  std::future<QImage>& prepared = PreparedArtwork();
  // get() waits for a decode still running and leaves the future invalid, so a later window loads
  // the picture directly.
  return QPixmap::fromImage(prepared.valid() ? prepared.get() : QImage(QString::fromLatin1(kArtwork)));
}

}  // namespace

void CInitSplashScreenWnd::PrepareArtwork() {
  // Decodes to a QImage, because a QPixmap belongs to the GUI thread; TakeArtwork converts it
  // there.
  PreparedArtwork() = std::async(std::launch::async, [] { return QImage(QString::fromLatin1(kArtwork)); });
}

CInitSplashScreenWnd::CInitSplashScreenWnd(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(TakeArtwork()) {
  setObjectName(QStringLiteral("InitSplashScreenWnd"));
  setWindowTitle(QStringLiteral("initializing ..."));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::WaitCursor);
  setFixedSize(m_picture.size());
  QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, width(), height());
  move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  show();
  raise();
  repaint();
}

void CInitSplashScreenWnd::SetStatusText(const QString& text) {
  if (text == m_status) return;
  m_status = text;
  if (isVisible()) repaint();
}

void CInitSplashScreenWnd::DestroyWindow() { hide(); }

void CInitSplashScreenWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_picture);
  if (m_status.isEmpty()) return;
  // Reaches 16 pixels past each side, so the text stays centred on the window.
  const QRect band(-16, height() - 76, width() + 32, 64);
  painter.setPen(Qt::black);
  painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(m_status, Qt::ElideRight, band.width()));
}

void CInitSplashScreenWnd::closeEvent(QCloseEvent* event) { event->ignore(); }
