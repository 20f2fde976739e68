/*
 * Starts the configured exiftool and hands back how the run ended. RunExifToolUpdate builds on
 * RunExifTool, adding the arguments for a write in place and a temporary folder that lasts as long
 * as the call. The program name is the shared state here: a mutex guards it, and each run copies
 * it at its start, so a change affects later runs and not one under way.
 */
#include "ExifToolRunner.h"

#include <QTemporaryDir>
#include <mutex>
#include <string>
#include <vector>

#include "CancelScope.h"
#include "RunProgram.h"
#include "RunTempDir.h"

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
  // posix_spawn, not QProcess: the photo runs call this on their worker, and QProcess's clone there
  // hides the worker's join from the thread checks.
  std::vector<std::string> argv{GetExifToolProgram().toStdString()};
  for (const QString& argument : arguments) argv.push_back(argument.toStdString());
  const platform::ProgramOutput run =
      platform::runProgramForOutput(argv, workFolder.toStdString(), timeoutMs, CancelScope::Current());
  ExifToolResult_S result;
  result.started = run.started;
  result.timedOut = run.timedOut;
  result.cancelled = run.cancelled;
  result.exitCode = run.exitCode;
  result.output = QByteArray::fromStdString(run.output);
  return result;
}

bool RunExifToolUpdate(QStringList arguments, const QString& file) {
  QTemporaryDir work(RunTempDirPattern());
  if (!work.isValid()) return false;
  arguments.prepend(QStringLiteral("-overwrite_original"));
  // The -- ends the options, so a file name that begins with a dash is still taken as a file.
  arguments << QStringLiteral("--") << file;
  const ExifToolResult_S run = RunExifTool(arguments, work.path());
  return run.Ok() && run.output.contains("1 image files updated");
}
