#include "ExifToolRunner.h"

#include <QProcess>
#include <mutex>

namespace {

std::mutex g_programLock;
QString g_program;

}  // namespace

void SetExifToolProgram(const QString& program) {
  std::lock_guard<std::mutex> lock(g_programLock);
  g_program = program;
}

QString GetExifToolProgram() {
  std::lock_guard<std::mutex> lock(g_programLock);
  return g_program.isEmpty() ? QStringLiteral("exiftool") : g_program;
}

ExifToolResult_S RunExifTool(const QStringList& arguments, const QString& workFolder, int timeoutMs) {
  ExifToolResult_S result;
  QProcess process;
  process.setWorkingDirectory(workFolder);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(GetExifToolProgram(), arguments, QIODevice::ReadOnly);
  if (!process.waitForStarted(timeoutMs)) return result;
  result.started = true;
  if (!process.waitForFinished(timeoutMs)) {
    result.timedOut = true;
    process.kill();
    process.waitForFinished(5000);
    return result;
  }
  result.output = process.readAllStandardOutput();
  if (process.exitStatus() == QProcess::NormalExit) result.exitCode = process.exitCode();
  return result;
}
