/*
 * Forms the page folder by appending "web/" directly, so the program's folder has to end in a
 * separator.
 */
#include "WebFolder.h"

#include "utProgramFolder.h"

QString WebFolder() {
  const QString program = QString::fromUtf16(utGetProgramFolder());
  return program.isEmpty() ? QString() : program + QStringLiteral("web/");
}
