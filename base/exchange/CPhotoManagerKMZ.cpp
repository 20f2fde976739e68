/*
 * Writes tracks and photos out as a KMZ archive, as a loose KML folder for a viewer, or as plain
 * photo copies. BuildKMZ and ExportKMZ share their steps: PrepareKMZ makes a temporary folder with
 * the icons, an exporter writes track.kml into it, and FinishKMZ either opens that file or adds
 * scaled photos and packs the folder. ExportPhotoFiles copies straight into the caller's folder.
 * The long copying goes to Offloaded as a lambda over data gathered beforehand, and failures are
 * reported after it returns.
 */
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUrl>
#include <algorithm>
#include <cerrno>

#include "CPhotoManager.h"
#include "CancelScope.h"
#include "FileReplace.h"
#include "PhotoBindMarks.h"
#include "ProjExportOption.h"
#include "ZipFile.h"
#include "ZipFileReplace.h"
#include "vrkFileRecord.h"
#include "vrkProjExportKML.h"
#include "vrkProject.h"
#include "vrkProjectExporter.h"

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// Copies the icon pool folder with its sub-folders; the top-level "image" folder stays out.
bool CopyIconFolder(const QString& from, const QString& to) {
  // Having no icon folder is not a failure; there is just nothing to copy.
  if (from.isEmpty() || !QDir(from).exists()) return true;
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  const QDir base(from);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString relative = base.relativeFilePath(path);
    // The first part of the path decides, whatever its letter case: Image/a.png is left out,
    // flags/image/a.png is copied.
    if (relative.section(QLatin1Char('/'), 0, 0).compare(QStringLiteral("image"), Qt::CaseInsensitive) == 0)
      continue;
    const QString target = to + QLatin1Char('/') + relative;
    if (it.fileInfo().isDir()) {
      if (!QDir().mkpath(target)) return false;
    } else if (!QDir().mkpath(QFileInfo(target).path()) ||
               !ReplaceFileWithCopy(std::filesystem::path(path.toStdU16String()),
                                    std::filesystem::path(target.toStdU16String()))) {
      return false;
    }
  }
  return true;
}

// Adds a folder entry and every file and folder below it, named relative to root with "/"; false
// also once the thread's CancelScope is set, looked at before each entry.
bool AddTree(ZipFile_S* zip, const QString& root, const QString& name) {
  if (CancelScope::Cancelled() || ZipAddFolder(zip, name.toStdU16String().c_str()) != kZipOk) return false;
  QStringList entries;
  QDirIterator it(root + QLatin1Char('/') + name,
                  QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) entries << it.next();
  // Sorting makes the entry order independent of the file system and puts a folder ahead of its
  // contents, since its path is their shorter prefix.
  entries.sort();
  const QDir base(root);
  for (const QString& path : entries) {
    if (CancelScope::Cancelled()) return false;
    const std::u16string entry = base.relativeFilePath(path).toStdU16String();
    int result = QFileInfo(path).isDir() ? ZipAddFolder(zip, entry.c_str())
                                         : ZipAddFile(zip, entry.c_str(), path.toStdU16String().c_str());
    if (result != kZipOk) return false;
  }
  return true;
}

// Without a callback the run goes on. A callback that returns false asks to stop, which the copy
// loops heed and the other steps do not.
bool Tell(const PhotoProgress_F& progress, int32_t percent, const QString& text) {
  return !progress || progress(percent, text.toStdU16String().c_str());
}

}  // namespace

struct CPhotoManager::KmzRun {
  // Owns the temporary folder: when the run goes out of scope, after a failure too, the folder is
  // removed with its contents unless setAutoRemove(false) was called.
  std::unique_ptr<QTemporaryDir> folder;
  QString kml, photo, icon;
};

void CPhotoManager::StoreComments() {
  for (const auto& photo : m_photos) {
    if (photo->GetFileRecord()) vrkFile::SetText(photo->GetFileRecord(), photo->GetComment().c_str());
  }
}

bool CPhotoManager::PrepareKMZ(KmzRun& run, const PhotoProgress_F& progress) {
  // The run's folder is created inside the work folder, so that one has to exist first.
  if (!RenewGoneWorkFolder()) return false;
  run.folder = std::make_unique<QTemporaryDir>(m_workFolder->filePath(QStringLiteral("kmz-XXXXXX")));
  if (!run.folder->isValid()) return false;
  run.kml = run.folder->filePath(QStringLiteral("track.kml"));
  run.photo = run.folder->filePath(QStringLiteral("photo"));
  run.icon = run.folder->filePath(QStringLiteral("icon"));
  if (!QDir().mkpath(run.photo)) return false;
  Tell(progress, 5, QStringLiteral("Preparing kml file"));
  // Puts the comments into the file records before either exporter runs.
  StoreComments();
  Tell(progress, 10, QStringLiteral("Packing icons"));
  return QDir().mkpath(run.icon) && CopyIconFolder(Q(m_systemIconFolder), run.icon) &&
         (!m_projectIconCopy || m_projectIconCopy(run.icon.toStdU16String()));
}

bool CPhotoManager::FinishKMZ(KmzRun& run, const std::u16string& path, const std::vector<CPhoto*>& photos,
                              uint32_t size, const PhotoProgress_F& progress, bool view,
                              const PhotoRun_F& photoRun, FileReplaceResult* saved) {
  // A view writes no archive and leaves `path` and `saved` unused. Its true result means that the
  // document was opened, not that the photo copies are finished.
  if (view) {
    const std::u16string kml = run.kml.toStdU16String();
    bool opened =
        m_openDocument ? m_openDocument(kml) : QDesktopServices::openUrl(QUrl::fromLocalFile(run.kml));
    if (!opened) {
      if (m_message)
        m_message(QStringLiteral("No program of this computer opened %1 to show it.")
                      .arg(run.kml)
                      .toStdU16String());
      return false;
    }
    // The viewer reads the folder: it stays until the work folder goes at exit.
    run.folder->setAutoRemove(false);
    std::vector<std::pair<std::u16string, std::u16string>> copies;
    for (const auto& photo : m_photos) {
      std::u16string name = MakeScaledPhotoName(*photo, u"p");
      if (!name.empty() && !photo->IsMissing()) {
        copies.emplace_back(photo->GetWorkingPath(), run.photo.toStdU16String() + u"/" + name);
      }
    }
    // A copy run still going for an earlier view stops; nothing waits for it.
    m_copies.Start(std::move(copies), size);
    return true;
  }

  // The photos' files and entries, read here; the part copies them and notes which failed.
  struct Entry {
    std::u16string source;
    std::u16string target;
    std::u16string name;
    // False until a copy succeeds, so the report below has to stop at `done`: entries after a
    // cancel were never tried.
    bool copied = false;
  };
  std::vector<Entry> entries;
  for (CPhoto* photo : photos) {
    const std::u16string name = MakeScaledPhotoName(*photo, u"p");
    if (!name.empty())
      entries.push_back({photo->GetWorkingPath(), run.photo.toStdU16String() + u"/" + name, photo->GetFileName()});
  }
  const int32_t count = static_cast<int32_t>(photos.size());
  const std::u16string root = run.folder->path().toStdU16String();
  const std::u16string kml = run.kml.toStdU16String();
  size_t done = 0;
  // The lambda refers to locals of this method, so it has to be finished when Offloaded returns.
  // It works on the gathered strings and leaves the CPhoto objects and m_message to the code
  // outside.
  const bool packed = Offloaded(photoRun, [&] {
    for (Entry& entry : entries) {
      // A failed copy does not end the run; the archive is packed without that photo.
      entry.copied = SaveScaledPhotoCopy(entry.source, entry.target, size);
      ++done;
      // Copying moves from 10 to at most 95 percent: with 4 photos, the second gives 10 + 2 * 85 /
      // 4 = 52. An empty photo list never reaches this division.
      if (!Tell(progress, 10 + static_cast<int32_t>(done) * 85 / count,
                QStringLiteral("Packing %1").arg(Q(entry.name)))) {
        return false;
      }
    }
    // The archive replaces a file of that name whole; a failed or cancelled one leaves it as it
    // was and removes what it wrote.
    const FileReplaceResult archive = ReplaceFileWithZip(std::filesystem::path(path), [&](ZipFile_S* zip) {
      // The entries are stored, with their real sizes and CRC in the local headers.
      const bool added = ZipAddFile(zip, u"track.kml", kml.c_str()) == kZipOk &&
                         AddTree(zip, Q(root), QStringLiteral("photo")) &&
                         AddTree(zip, Q(root), QStringLiteral("icon"));
      // A cancel noticed in AddTree also arrives here as a write failure, which makes the
      // replacement give the archive up.
      return added ? kZipOk : kZipWriteFailed;
    });
    // Stays untouched when the run was stopped during the photo copies, as no archive was begun
    // then.
    if (saved) *saved = archive;
    return static_cast<bool>(archive);
  });
  for (size_t i = 0; i < done; ++i) {
    if (!entries[i].copied && m_message)
      m_message(QStringLiteral("Can not pack %1").arg(Q(entries[i].name)).toStdU16String());
  }
  if (!packed) return false;
  Tell(progress, 98, QStringLiteral("Cleaning temp files"));
  run.folder.reset();
  Tell(progress, 100, QStringLiteral("Done"));
  return true;
}

bool CPhotoManager::BuildKMZ(const std::u16string& path, uint32_t size, const PhotoProgress_F& progress,
                             bool view) {
  KmzRun run;
  if (!PrepareKMZ(run, progress) || !m_project || !m_project->IsOpen()) return false;
  // The folder names are relative, because track.kml lies beside photo and icon both on disk and
  // in the archive.
  if (!vrkProjectExporter_C(*m_project).ExportKML(run.kml.toStdU16String().c_str(), u"photo", u"icon"))
    return false;
  SortByTime();
  std::vector<CPhoto*> photos;
  for (const auto& photo : m_photos) photos.push_back(photo.get());
  return FinishKMZ(run, path, photos, size, progress, view, {}, nullptr);
}

bool CPhotoManager::ExportKMZ(const std::u16string& path, utList_C<vrkLine_C*>& tracks,
                              const std::vector<CPhoto*>& photos, uint32_t size,
                              const PhotoProgress_F& progress, bool view, const PhotoRun_F& photoRun,
                              FileReplaceResult* saved) {
  KmzRun run;
  if (!PrepareKMZ(run, progress) || !m_project || !m_project->IsOpen()) return false;
  // The exporter gets the files and POIs that go with the chosen photos, whereas BuildKMZ hands
  // its exporter the project alone.
  utList_C<vrkFile_C*> files;
  for (CPhoto* photo : photos) {
    if (photo->GetFileRecord()) files.AddTail(photo->GetFileRecord());
  }
  utList_C<vrkPOI_C*> pois;
  GetPhotoObjects(photos, pois);
  ProjExportOption_S options(0);
  options.outputPath.Assign(run.kml.toStdU16String().c_str());
  options.photoFolder.Assign(u"photo");
  options.iconFolder.Assign(u"icon");
  options.pieceStarts = m_pieceStarts;
  vrkProjExportKML_C exporter(m_project, &options, &tracks, &pois, &files);
  if (!exporter.Export()) return false;
  return FinishKMZ(run, path, photos, size, progress, view, photoRun, saved);
}

bool CPhotoManager::ViewInGoogleEarth(uint32_t size) {
  RenewGoneWorkFolder();
  const QString folder = Q(GetWorkFolder()) + QStringLiteral("/GoogleEarth");
  QDir().mkpath(folder);
  QString name = folder + QStringLiteral("/t.kmz");
  // With t.kmz and t1.kmz present, the loop settles on t2.kmz.
  for (int counter = 1; QFileInfo::exists(name); ++counter)
    name = folder + QStringLiteral("/t%1.kmz").arg(counter);
  return BuildKMZ(name.toStdU16String(), size, nullptr, true);
}

bool CPhotoManager::ExportPhotoFiles(const std::u16string& folder, uint32_t size,
                                     const std::vector<CPhoto*>& photos, const PhotoProgress_F& progress,
                                     bool thumbnails, uint32_t thumbnailSize, const PhotoRun_F& photoRun,
                                     CopyFailure_S* failure) {
  StoreComments();
  // What each copy takes, read here; the part makes the copies and notes which failed. A photo
  // without a file record has no source and is passed over.
  struct Copy {
    std::u16string name;
    std::u16string source;
    std::u16string picture;
    std::u16string thumbnail;
    // Stays true for a photo without a source, which is therefore not reported as failed.
    bool copied = true;
  };
  std::vector<Copy> copies;
  for (CPhoto* photo : photos) {
    Copy copy{photo->GetFileName()};
    if (photo->GetFileRecord()) {
      copy.source = photo->GetWorkingPath();
      copy.picture = folder + u"/" + MakeScaledPhotoName(*photo, u"p");
      if (thumbnails) copy.thumbnail = folder + u"/" + MakeScaledPhotoName(*photo, u"t");
    }
    copies.push_back(std::move(copy));
  }
  const int32_t count = static_cast<int32_t>(copies.size());
  size_t done = 0;
  CopyFailure_S refused;
  // One copy; a disk that refuses it refuses the copies after it as well, and ends the run.
  const auto save = [&refused](const Copy& copy, const std::u16string& target, uint32_t scale) {
    std::error_code written;
    if (SaveScaledPhotoCopy(copy.source, target, scale, &written)) return true;
    // The system's own code is mapped to its portable condition, so that it can be compared with
    // the errno values below. A failure outside that list counts against one photo, and the run
    // goes on.
    const std::error_condition reason = written.default_error_condition();
    const int code = reason.value();
    if (reason.category() == std::generic_category() &&
        (code == ENOSPC || code == EFBIG || code == EDQUOT || code == EROFS))
      refused = {target, written};
    return false;
  };
  const bool whole = Offloaded(photoRun, [&] {
    for (Copy& copy : copies) {
      // Reported before the copy is made: three photos give 33, 66 and 100, the last while its
      // copy is still to come.
      if (!Tell(progress, static_cast<int32_t>(done + 1) * 100 / count,
                QStringLiteral("Preparing %1").arg(Q(copy.name)))) {
        return false;
      }
      if (!copy.source.empty()) {
        copy.copied = save(copy, copy.picture, size);
        if (copy.copied && !copy.thumbnail.empty()) copy.copied = save(copy, copy.thumbnail, thumbnailSize);
      }
      // A file name in `refused` is the sign of a refusal; it ends the run before this photo is
      // counted as done.
      if (!refused.file.empty()) return false;
      ++done;
    }
    return true;
  });
  if (!refused.file.empty()) {
    // The caller learns of a refusal through `failure`; the list of single failures is not shown
    // then.
    if (failure) *failure = refused;
    return false;
  }
  QStringList unread;
  for (size_t i = 0; i < done; ++i)
    if (!copies[i].copied) unread << Q(copies[i].name);
  if (!unread.isEmpty() && m_message)
    m_message(QStringLiteral("Can not copy %1").arg(unread.join(QStringLiteral(", "))).toStdU16String());
  // Still true when single photos failed, which m_message alone tells. False at this point means
  // that the progress callback stopped the run.
  return whole;
}

// Appends the POIs bound to the given photos, then those of the project without the automatic
// mark, so an automatic POI that belongs to other photos alone is not added. Two photos sharing a
// POI add it once.
int32_t CPhotoManager::GetPhotoObjects(const std::vector<CPhoto*>& photos, utList_C<vrkPOI_C*>& list) const {
  for (CPhoto* photo : photos) {
    vrkObj_C* bound = photo->GetBoundObject();
    if (bound && bound->GetTypeCode() == kVrkPOI && !list.Contains(bound)) list.AddTail(bound);
  }
  if (m_project && m_project->IsOpen()) {
    utList_C<vrkPOI_C*> all;
    m_project->GetPOIs(all, nullptr, duGeoRect_C());
    for (utListNode_S* pos = all.GetHeadPosition(); pos;) {
      vrkPOI_C* poi = utList_C<vrkPOI_C*>::GetNext(pos);
      if (!IsAutoBound(poi) && !list.Contains(poi)) list.AddTail(poi);
    }
  }
  return list.GetCount();
}
