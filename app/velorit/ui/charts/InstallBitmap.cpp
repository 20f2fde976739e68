/*
 * Builds picture paths below the install folder and loads the pictures, putting the report of a
 * failure off to the event loop.
 */
#include "velorit/ui/charts/InstallBitmap.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "LangText.h"
#include "WorkspaceMgr.h"
#include "XMessageBox.h"

QString InstallBitmapPath(const char16_t* name) {
  QString path = LangQString(WorkspaceMgr::Instance().GetInstallFolder());
  // An empty install folder gets no slash, so the path becomes the relative "bitmap/name" and not
  // one from the root.
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path + QStringLiteral("bitmap/") + QString::fromUtf16(name);
}

bool LoadInstallPicture(QImage& image, const char16_t* name, QWidget* owner) {
  const QString path = InstallBitmapPath(name);
  if (image.load(path, "PNG")) return true;
  image = QImage();
  // Loading runs inside a paint; a modal box there would paint again from its own event loop.
  const QPointer<QWidget> parent(owner);
  // With qApp as context the box still opens when the owner has gone; the QPointer then reads
  // null.
  QTimer::singleShot(0, qApp, [parent, path] {
    const QString text = QStringLiteral("Fail to load %1").arg(path);
    XMessageBox(parent, reinterpret_cast<const char16_t*>(text.utf16()), u"Velorit", XMB::kOk);
  });
  return false;
}
