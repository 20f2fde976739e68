/*
 * Paints the current photo from its cached picture and never decodes on the GUI thread. A missing
 * picture starts a worker, a 15 ms timer polls the atomic result, and success triggers a repaint
 * that finds the picture in the cache. One worker runs at a time, guarded by m_decoding, which
 * only the GUI thread touches.
 */
#include "wayfarn/ui/photos/CImgViewer.h"

#include <QPainter>

#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/ui/photos/PaintFrame.h"
#include "wayfarn/PictureFit.h"

CImgViewer::CImgViewer(QWidget* parent) : QWidget(parent), m_clrBack(palette().color(QPalette::Window)) {
  // Qt no longer clears the widget, so each path through paintEvent() must fill the whole
  // rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_decodeWatch.setInterval(15);
  connect(&m_decodeWatch, &QTimer::timeout, this, &CImgViewer::TakeDecodeEnd);
}

CImgViewer::~CImgViewer() {
  if (m_decoder.joinable()) m_decoder.join();
}

void CImgViewer::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const CPhoto* photo = CPhotoManager::GetInstance().GetCurrentPhoto();
  if (photo == nullptr) {
    painter.fillRect(rect(), palette().color(QPalette::Window));
    return;
  }
  const QImage image = photo->CachedImageIfReady();
  painter.fillRect(rect(), m_clrBack);
  if (image.isNull()) {
    DecodeLater(*photo);
    return;
  }
  const PictureFit_S fit = FitPicture(size(), image.size());
  if (fit.IsEmpty()) return;
  PaintFrame(painter, fit.picture, fit.border, Qt::white);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(fit.picture, image);
}

void CImgViewer::DecodeLater(const CPhoto& photo) {
  if (m_decoding) return;
  // The decode before has ended: its last step was to hand its end to this thread.
  if (m_decoder.joinable()) m_decoder.join();
  m_decoding = true;
  // Reset before the thread starts, or the timer could take the previous result for the new one.
  m_decodeEnd.store(0);
  m_decoder = std::thread([this, decode = CPhoto::CacheDecode(photo)]() mutable {
    m_decodeEnd.store(decode.Run().isNull() ? 2 : 1);
  });
  m_decodeWatch.start();
}

void CImgViewer::TakeDecodeEnd() {
  const int end = m_decodeEnd.load();
  if (end == 0) return;
  m_decodeWatch.stop();
  // Returns almost at once, since storing the result is the worker's last step.
  m_decoder.join();
  m_decoding = false;
  // A photo that cannot be decoded is not asked again until the viewer paints anew.
  if (end == 1) update();
}
