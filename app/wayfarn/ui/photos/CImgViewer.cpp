#include "wayfarn/ui/photos/CImgViewer.h"

#include <QPainter>

#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/ui/photos/PaintFrame.h"
#include "wayfarn/PictureFit.h"

CImgViewer::CImgViewer(QWidget* parent) : QWidget(parent), m_clrBack(palette().color(QPalette::Window)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CImgViewer::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const CPhoto* photo = CPhotoManager::GetInstance().GetCurrentPhoto();
  if (photo == nullptr) {
    painter.fillRect(rect(), palette().color(QPalette::Window));
    return;
  }
  const QImage image = photo->GetCachedImage();
  painter.fillRect(rect(), m_clrBack);
  const PictureFit_S fit = FitPicture(size(), image.size());
  if (fit.IsEmpty()) return;
  PaintFrame(painter, fit.picture, fit.border, Qt::white);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(fit.picture, image);
}
