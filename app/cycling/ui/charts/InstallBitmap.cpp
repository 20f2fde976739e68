/*
 * Builds the path of a file in the install folder's "bitmap" subfolder; an empty folder gives a
 * relative path.
 */
#include "InstallBitmap.h"

#include "LangText.h"
#include "WorkspaceMgr.h"

QString InstallBitmapPath(const char16_t* name) {
  QString path = LangQString(WorkspaceMgr::Instance().GetInstallFolder());
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path + QStringLiteral("bitmap/") + QString::fromUtf16(name);
}
