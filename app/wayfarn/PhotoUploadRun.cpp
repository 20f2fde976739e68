/*
 * Takes the jobs in order through one cycle: ask whether to stop, write a scaled copy, hand it to
 * the upload hook, report the code and delete the copy. QTemporaryDir removes the whole folder
 * when the function returns, whichever way it leaves.
 */
#include "wayfarn/PhotoUploadRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CPhoto.h"
#include "RunTempDir.h"

namespace {

constexpr int kCopyFailed = 3;

}  // namespace

PhotoUploadResult_S RunPhotoUploads(const std::vector<PhotoUploadJob_S>& jobs, int largestEdge,
                                    const PhotoUploadHooks_S& hooks, const std::u16string& tempRoot) {
  PhotoUploadResult_S result;
  // An empty root would put the folder at the top of the file system.
  QTemporaryDir folder(RunTempDirPattern(QString::fromStdU16String(tempRoot)));
  if (tempRoot.empty() || !folder.isValid()) {
    result.noFolder = true;
    return result;
  }
  // A negative edge must not reach the cast, where -1 would become 4294967295.
  const uint32_t edge = largestEdge > 0 ? static_cast<uint32_t>(largestEdge) : 0;
  const int count = static_cast<int>(jobs.size());
  for (size_t index = 0; index < jobs.size(); ++index) {
    if (hooks.cancelled()) {
      result.cancelled = true;
      break;
    }
    const PhotoUploadJob_S& job = jobs[index];
    // Two photos may share a name, so the index keeps them apart: a.jpg twice gives 0/a.jpg and
    // 1/a.jpg.
    const QString own = folder.filePath(QString::number(index));
    const QString work = own + QLatin1Char('/') + QString::fromStdU16String(job.name);
    const std::u16string workFile = QDir::toNativeSeparators(work).toStdU16String();
    ++result.attempted;
    hooks.progress(static_cast<int>(index) + 1, count, workFile);
    // Stands when mkpath or the copy fails, as && then skips the upload.
    int code = kCopyFailed;
    if (QDir().mkpath(own) && SaveScaledPhotoCopy(job.source, workFile, edge))
      code = hooks.upload(index, workFile, job.info);
    // An upload that Cancel cut off is no failure to tell of.
    const bool cutOff = code != 0 && hooks.cancelled();
    if (cutOff) {
      result.cancelled = true;
    } else {
      if (code != 0) ++result.failed;
      hooks.done(index, code);
    }
    // The file goes first because rmdir takes only an empty folder.
    QFile::remove(work);
    QDir().rmdir(own);
    if (cutOff) break;
  }
  return result;
}
