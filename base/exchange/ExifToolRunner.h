#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs the exiftool program with an argument vector (never through a shell) in a working folder,
// waits at most a time-out and reports how it ended; the tool is killed once the calling thread's
// CancelScope is set. Callers put "--" before file names.
struct ExifToolResult_S {
  bool started = false;
  bool timedOut = false;
  bool cancelled = false;
  int exitCode = -1;
  QByteArray output;  // what the tool wrote to its standard output

  bool Ok() const { return started && !timedOut && !cancelled && exitCode == 0; }
};

inline constexpr int kExifToolTimeoutMs = 60000;

ExifToolResult_S RunExifTool(const QStringList& arguments, const QString& workFolder,
                             int timeoutMs = kExifToolTimeoutMs);

// exiftool writing one file in place, with a fresh private working folder: the arguments, then
// "--" and the file. True only when the tool reports that file updated.
bool RunExifToolUpdate(QStringList arguments, const QString& file);

// The program started by RunExifTool: "exiftool" found on PATH unless set to another file (an
// installed copy); an empty text restores the default.
void SetExifToolProgram(const QString& program);
QString GetExifToolProgram();
