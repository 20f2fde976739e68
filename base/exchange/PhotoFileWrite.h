#pragma once

#include <QString>
#include <memory>

class QTemporaryDir;

// Safe rewriting of a photo file: every change is made on a new file beside the photo (named with
// the photo's extension, for the tools), which is checked and then put in the photo's place whole
// (ReplaceFile). Until then the photo is untouched; after a failure the new file is removed. A
// photo its owner made read-only is never rewritten. New files that a killed run left beside the
// photos (older than this run) are removed at the first write into their folder.
class PhotoFileWrite_C {
 public:
  // Starts with a copy of the photo beside it (a fresh name, same folder, same permissions); none
  // for a read-only photo.
  explicit PhotoFileWrite_C(const QString& photoPath);
  ~PhotoFileWrite_C();
  PhotoFileWrite_C(const PhotoFileWrite_C&) = delete;
  PhotoFileWrite_C& operator=(const PhotoFileWrite_C&) = delete;

  // False when the copy could not be made.
  bool IsReady() const { return !m_newPath.isEmpty(); }
  // The file to change; its name keeps the photo's extension.
  const QString& NewPath() const { return m_newPath; }
  // Checks that the new file is a readable image with its metadata and puts it in the photo's place.
  bool Commit();

 private:
  QString m_photoPath;
  QString m_newPath;
};

// A fresh private folder (mkdtemp) with a copy of a file in it, removed with the object.
class PhotoTempCopy_C {
 public:
  explicit PhotoTempCopy_C(const QString& sourcePath);
  ~PhotoTempCopy_C();
  PhotoTempCopy_C(const PhotoTempCopy_C&) = delete;
  PhotoTempCopy_C& operator=(const PhotoTempCopy_C&) = delete;

  bool IsReady() const { return !m_copyPath.isEmpty(); }
  QString Folder() const;
  const QString& CopyPath() const { return m_copyPath; }

 private:
  std::unique_ptr<QTemporaryDir> m_folder;
  QString m_copyPath;
};

// True when exiv2 can open the file and read its metadata.
bool IsReadablePhotoFile(const QString& path);
