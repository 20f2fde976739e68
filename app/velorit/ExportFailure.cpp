/*
 * Builds the "path: reason" text for a failed export, with one overload for each source of the
 * reason.
 */
#include "velorit/ExportFailure.h"

#include "MapPageWriter.h"
#include "utFiles.h"

QString ExportFailureLine(const QString& path) {
  const utWString_C refusal = utWriteRefusal(path.toStdU16String().c_str());
  const QString reason = refusal.IsEmpty() ? QStringLiteral("the file was not written completely")
                                           : QString::fromStdU16String(refusal.GetStr());
  return path + QStringLiteral(": ") + reason;
}

QString ExportFailureLine(const QString& path, const std::error_code& error) {
  return path + QStringLiteral(": ") + QString::fromStdString(error.message());
}

QString ExportFailureLine(const MapPageFailure_S& failure) {
  if (failure.IsEmpty()) return QString();
  // An error_code tests true only when its value is not zero, so a failure recorded without a
  // system error takes its reason from utWriteRefusal instead.
  return failure.error ? ExportFailureLine(failure.path, failure.error) : ExportFailureLine(failure.path);
}
