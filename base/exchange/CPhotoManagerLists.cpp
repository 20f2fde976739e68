/*
 * Builds and keeps the lists of photos and other media, ties them to the project's file records
 * and placemarks, and writes positions, stamps and rotations back to the files. Loading has two
 * halves joined by ReadThrough: a decode step makes unattached items from disk, and a take step
 * puts them into the lists and the project. m_photos owns the photos, while m_pathMap and
 * m_currentPhoto point into it, so adding and removing keep the three in step. Thumbnails are
 * queued as photos are taken and written together when the read ends.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <atomic>
#include <filesystem>
#include <optional>

#include "CPhotoManager.h"
#include "CancelScope.h"
#include "ExifReadRecord.h"
#include "FileReplace.h"
#include "PhotoBindMarks.h"
#include "utProgramHubs.h"
#include "duGeometry.h"
#include "vrkFileRecord.h"
#include "vrkLinkOps.h"
#include "vrkObjOps.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"

namespace {

// Photos added since the program started.
std::atomic<int32_t> g_photosAdded{0};

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// Destroys item by erasing its owner from the list. If it was the current one, the next entry
// becomes current, else the previous one, else null: removing c from a, b, c selects b. An item
// not in the list changes nothing. The neighbour is picked before the erase, which invalidates the
// iterator.
template <typename T>
void Unlink(std::vector<std::unique_ptr<T>>& list, T* item, T*& current) {
  auto it = std::find_if(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; });
  if (it == list.end()) return;
  if (current == item) {
    current = it + 1 != list.end() ? (it + 1)->get() : (it != list.begin() ? (it - 1)->get() : nullptr);
  }
  list.erase(it);
}

// The rotation codes that turn a photo by whole quarters clockwise (13 one, 14 two, 15 three) and
// back; flips keep no turns.
constexpr int32_t kQuarterTurnCodes[] = {0, 13, 14, 15};
// Code 14 gives 2 turns; a code outside 13 to 15 gives 0, so a flip adds nothing to the stored
// turns.
int32_t QuarterTurnsOf(int32_t code) { return code >= 13 && code <= 15 ? code - 12 : 0; }

// Walks the tags that link to the record and takes the first one that starts at a placemark; tags
// without one are passed over. Null means no placemark holds the file.
vrkPOI_C* FirstOwnerPOI(vrkProject_C& project, const vrkFile_C* record) {
  utList_C<vrkTag_C*> tags;
  project.GetStore()->GetByLink(tags, kVrkFTag, 0, 0, kVrkFileD, record->GetID());
  for (utListNode_S* pos = tags.GetHeadPosition(); pos;) {
    if (vrkPOI_C* poi = utList_C<vrkTag_C*>::GetNext(pos)->GetStartPOI()) return poi;
  }
  return nullptr;
}

// The height of the track point the placemark sits at; unset for a placemark off the tracks.
double TrackAltitude(const vrkPOI_C* poi) {
  utList_C<vrkVP_C*> vps;
  vrkPOI::GetVPs(poi, vps);
  // Only the first linked track point counts; without one, or without a way point behind it, the
  // altitude stays unset.
  const vrkVP_C* vp = vps.GetHeadOrNull();
  const vrkWayPoint_C* point = vp ? vrkVP::GetWayPoint(vp) : nullptr;
  return point ? point->alt : kUnsetCoordinate;
}

// A photo read back from the project is where the binding put it: at its own matched track point
// (placemarks are shared within the match radius), at its own GPS position, or at the placemark
// it was bound to by hand.
void PositionAsBound(CPhoto& photo) {
  if (photo.GetBoundObject() == nullptr || photo.GetBoundObject()->GetTypeCode() != kVrkPOI) return;
  const auto* poi = static_cast<const vrkPOI_C*>(photo.GetBoundObject());
  // A binding by hand overrules both the matched point and the photo's own GPS position, so those
  // are looked at only for the other bindings.
  if (!IsManualBound(poi)) {
    if (const vrkWayPoint_C* point = photo.GetMatchedPoint()) {
      photo.SetPosition(point->lat, point->lon, point->alt);
      return;
    }
    // The position read from the file is already in the photo and stays as it is.
    if (photo.HasExifPosition()) return;
  }
  photo.SetPosition(poi->lat, poi->lon, TrackAltitude(poi));
}

}  // namespace

void CPhotoManager::CountAddedPhoto() { ++g_photosAdded; }

CPhotoManager& CPhotoManager::GetInstance() {
  static CPhotoManager manager;
  return manager;
}

// Leaves the old hub with the id it gave before taking the new one, since the id belongs to that
// hub. A null hub just detaches the manager, with the id back at 0.
void CPhotoManager::SetProjectHub(utMsgHub_C* hub) {
  if (m_hub) m_hub->Unregister(m_listenerId);
  m_hub = hub;
  m_listenerId = hub ? hub->Register(&CPhotoManager::OnProjectNotify, this) : 0;
}

// The hub calls this with the manager that SetProjectHub registered as user. Only an added line
// leads to a new binding, as its track points may match photos; other notices are ignored.
int32_t CPhotoManager::OnProjectNotify(int32_t, int32_t code, utHubParam_C param, void* user) {
  if (code == kPrjHubObjectChanged && param.Read(kPrjHubObjectChanged).kind == kObjectChangeLineAdded)
    static_cast<CPhotoManager*>(user)->RebindPhotos();
  return 0;
}

// Keeps the image and its target path until WriteQueuedThumbnails runs. Without a scaled name or a
// valid work folder nothing is queued. The photo has to be attached to its record first, because
// the name depends on it.
void CPhotoManager::QueueThumbnail(CPhoto& photo) {
  const std::u16string name = MakeScaledPhotoName(photo, u"p");
  if (!name.empty() && m_workFolder->isValid())
    m_thumbnailWrites.push_back({photo.GetThumbnail(CPhoto::kThumbnailHeight), GetWorkFolder() + u"/" + name});
}

void CPhotoManager::WriteQueuedThumbnails() {
  if (m_thumbnailWrites.empty()) return;
  // Taken whole: a read that starts while these are written queues its own.
  const std::vector<ThumbnailWrite> writes = std::move(m_thumbnailWrites);
  m_thumbnailWrites.clear();
  // The lambda refers to the local list, so the offloaded part has to end before this method
  // returns.
  Offloaded(m_photoRun, [&writes] {
    for (const ThumbnailWrite& write : writes) CPhoto::SaveThumbnail(write.image, write.path);
    return true;
  });
}

// Runs decode as photo work and passes each decoded file to take through handOver. Returns true
// only if the run reached its end, with neither the progress callback nor the cancel scope
// stopping it; files taken before a stop stay in the lists.
bool CPhotoManager::ReadThrough(const std::function<void(const PhotoProgress_F&, const Decoded_F&)>& decode,
                                const Decoded_F& take) {
  const bool ended = RunPhotoWork(m_photoRun, [&decode, &take](const PhotoProgress_F& progress,
                                                              const HandOver_F& handOver) {
    bool stopped = false;
    // Remembers a refusal: once progress has said stop, it isn't asked again and each later call
    // says stop too. That is how nested DecodeFolder calls unwind, as each level leaves only its
    // own loop.
    const PhotoProgress_F watched = [&progress, &stopped](int32_t percent, const char16_t* text) {
      stopped = stopped || (progress && !progress(percent, text));
      return !stopped;
    };
    decode(watched, [&take, &handOver](DecodedFile file) {
      // DecodedFile can only be moved, so a shared holder makes the closure copyable. take is held
      // by reference, so the closure has to run before ReadThrough returns.
      auto held = std::make_shared<DecodedFile>(std::move(file));
      handOver([held, &take] { take(std::move(*held)); });
    });
    return !stopped && !CancelScope::Cancelled();
  });
  // The photos have their records now, which name their thumbnails' files.
  WriteQueuedThumbnails();
  return ended;
}

// Adds the folder's files to what is already listed. The time biases are copied first, so that
// decoding works from its own values and not from the members. EndLoad runs after a stopped read
// as well, because some files may have been taken by then.
bool CPhotoManager::LoadPhotos(const std::u16string& folder, bool recursive) {
  const bool wasEmpty = m_photos.empty();
  const int32_t cameraTimeBias = m_cameraTimeBias;
  const int32_t displayTimeBias = m_displayTimeBias;
  const bool ended = ReadThrough(
      [&](const PhotoProgress_F& progress, const Decoded_F& decoded) {
        DecodeFolder(folder, recursive, cameraTimeBias, displayTimeBias, progress, decoded);
      },
      [this](DecodedFile file) { Adopt(std::move(file)); });
  EndLoad(wasEmpty);
  return ended;
}

// Reports the photos already in the list at once, without reading them again, and reads only the
// rest. A path that turns out to be media or no usable file gets no call to listed. Returns false
// only if the read was stopped.
bool CPhotoManager::AddPhotoFiles(const std::vector<std::u16string>& paths,
                                  const std::function<void(CPhoto*)>& listed) {
  std::vector<std::u16string> unknown;
  for (const std::u16string& path : paths) {
    if (CPhoto* known = FindPhoto(path)) {
      if (listed) listed(known);
    } else {
      unknown.push_back(path);
    }
  }
  if (unknown.empty()) return true;
  const int32_t cameraTimeBias = m_cameraTimeBias;
  const int32_t displayTimeBias = m_displayTimeBias;
  return ReadThrough(
      [&](const PhotoProgress_F& progress, const Decoded_F& decoded) {
        DecodeFiles(unknown, cameraTimeBias, displayTimeBias, progress, decoded);
      },
      [this, &listed](DecodedFile file) {
        // A path named twice is listed by its first read.
        const std::u16string path = file.photo ? file.photo->GetSourcePath() : std::u16string();
        CPhoto* photo = Adopt(std::move(file));
        if (!photo && !path.empty()) photo = FindPhoto(path);
        if (photo && listed) listed(photo);
      });
}

// Returns the photo already listed under the path or the new one, and null if the path gave no
// photo, which includes a media file that was added to the media list.
CPhoto* CPhotoManager::AddPhotoFile(const std::u16string& path) {
  CPhoto* added = nullptr;
  AddPhotoFiles({path}, [&added](CPhoto* photo) { added = photo; });
  return added;
}

// Reports before the entry is read, so the percentage counts finished entries: entry 3 of 8 gives
// 37, and 100 isn't reached here. count must not be 0; the callers ask only from inside their
// loops. The added count is atomic because decoding reads it while Adopt raises it.
bool CPhotoManager::ReportEntry(int32_t index, int32_t count, const std::u16string& path,
                                const PhotoProgress_F& progress) {
  if (!progress) return true;
  const std::u16string text = QStringLiteral("%1 %2").arg(g_photosAdded.load()).arg(Q(path)).toStdU16String();
  return progress(index * 100 / count, text.c_str());
}

// Goes through the entries in name order, hidden and system ones included, and descends where it
// meets a folder. The percentage is that of the folder being read, so it starts again in each
// subfolder.
void CPhotoManager::DecodeFolder(const std::u16string& folder, bool recursive, int32_t cameraTimeBias,
                                 int32_t displayTimeBias, const PhotoProgress_F& progress,
                                 const Decoded_F& decoded) const {
  QDir dir(Q(folder));
  const QFileInfoList entries = dir.entryInfoList(
      QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  const int32_t n = static_cast<int32_t>(entries.size());
  for (int32_t i = 0; i < n; ++i) {
    const std::u16string path = entries[i].absoluteFilePath().toStdU16String();
    if (!ReportEntry(i, n, path, progress)) break;
    if (entries[i].isDir()) {
      // Linked folders aren't entered: a link back to a parent would make the descent endless.
      if (recursive && !entries[i].isSymLink())
        DecodeFolder(path, recursive, cameraTimeBias, displayTimeBias, progress, decoded);
      continue;
    }
    DecodedFile file = DecodeFile(path, cameraTimeBias, displayTimeBias);
    if (file.photo || file.media) decoded(std::move(file));
  }
}

void CPhotoManager::DecodeFiles(const std::vector<std::u16string>& paths, int32_t cameraTimeBias,
                                int32_t displayTimeBias, const PhotoProgress_F& progress,
                                const Decoded_F& decoded) const {
  const int32_t n = static_cast<int32_t>(paths.size());
  for (int32_t i = 0; i < n && ReportEntry(i, n, paths[i], progress); ++i) {
    DecodedFile file = DecodeFile(paths[i], cameraTimeBias, displayTimeBias);
    if (file.photo || file.media) decoded(std::move(file));
  }
}

// Tries the file as a photo first and as media second; at most one of the two is set in the
// result, and neither if the file is of no use. The item gets no project or record here, as Adopt
// or TakeStored attaches it later.
CPhotoManager::DecodedFile CPhotoManager::DecodeFile(const std::u16string& path, int32_t cameraTimeBias,
                                                     int32_t displayTimeBias) const {
  DecodedFile file;
  file.photo = std::make_unique<CPhoto>(path, cameraTimeBias, displayTimeBias, nullptr, nullptr);
  if (file.photo->IsValid()) {
    // Made here, written once the photo has its record (which names the file).
    file.photo->GetThumbnail(CPhoto::kThumbnailHeight);
    return file;
  }
  file.photo.reset();
  file.media = std::make_unique<CMediaFile>(path, cameraTimeBias, displayTimeBias, nullptr, nullptr);
  if (!IsMediaFile(*file.media)) file.media.reset();
  return file;
}

// Takes over a decoded file and returns the new photo, or null for media, for an empty result and
// for a photo whose path is already listed, which is then dropped. The first item taken becomes
// the current one.
CPhoto* CPhotoManager::Adopt(DecodedFile file) {
  if (file.media) {
    file.media->AttachToProject(m_project);
    if (!m_currentMedia) m_currentMedia = file.media.get();
    m_media.push_back(std::move(file.media));
    m_unsorted = true;
    return nullptr;
  }
  if (!file.photo || FindPhoto(file.photo->GetSourcePath())) return nullptr;
  CPhoto* added = file.photo.get();
  CountAddedPhoto();
  added->AttachToProject(m_project);
  QueueThumbnail(*added);
  // The map holds a plain pointer. It stays good while m_photos grows, because only the owning
  // pointers move, not the photos.
  m_pathMap[added->GetSourcePath()] = added;
  m_photos.push_back(std::move(file.photo));
  if (!m_currentPhoto) m_currentPhoto = added;
  m_unsorted = true;
  return added;
}

// Only a load into an empty list sorts at once and selects the earliest photo. Otherwise the
// user's current photo stays, and the sorting is left to the m_unsorted flag.
void CPhotoManager::EndLoad(bool wasEmpty) {
  m_unsorted = true;
  if (wasEmpty) {
    SortByTime();
    m_currentPhoto = m_photos.empty() ? nullptr : m_photos.front().get();
  }
}

// The order matters: the placemark, the record and the path are read while the photo lives, then
// Unlink destroys it. The record goes before the placemark is checked, since a placemark that
// still has files isn't dropped.
void CPhotoManager::RemovePhoto(CPhoto* photo) {
  if (!photo) return;
  auto* poi = photo->GetBoundObject() && photo->GetBoundObject()->GetTypeCode() == kVrkPOI
                  ? static_cast<vrkPOI_C*>(photo->GetBoundObject())
                  : nullptr;
  vrkFile_C* record = photo->GetFileRecord();
  m_pathMap.erase(photo->GetSourcePath());
  Unlink(m_photos, photo, m_currentPhoto);
  if (record) vrkFile::Delete(record);
  DropOrphanPOIAndTell(poi);
}

// Same order as in RemovePhoto: what is needed from the item is read before Unlink destroys it.
void CPhotoManager::RemoveMedia(CMediaFile* item) {
  if (!item) return;
  vrkPOI_C* poi = item->GetBoundPOI();
  vrkFile_C* record = item->GetFileRecord();
  Unlink(m_media, item, m_currentMedia);
  if (record) vrkFile::Delete(record);
  if (poi) DropOrphanPOI(poi);
}

void CPhotoManager::DropOrphanPOIAndTell(vrkPOI_C* poi) {
  if (!poi) return;
  // Taken before the deletion, because the notice names the placemark by its id alone and carries
  // no object.
  const int32_t id = poi->GetID();
  if (DropOrphanPOI(poi) && m_hub) {
    utHubObjectChange_S change{kObjectChangePlaceMarkRemoved, nullptr, id};
    m_hub->Broadcast(m_listenerId, kPrjHubObjectChanged, change);
  }
}

// Deletes a placemark only if it was made by the automatic binding and no file is left at it; one
// placed by hand stays even when empty. Returns whether it was deleted.
bool CPhotoManager::DropOrphanPOI(vrkPOI_C* poi) {
  utList_C<vrkFile_C*> files;
  if (poi->IsDeleted() || vrkPOI::GetFiles(poi, files, 0) > 0 || !IsAutoBound(poi)) return false;
  return DeletePOI(poi);
}

// Rebuilds both lists from the project's records, dropping what was listed before, even if no
// project is open. A stopped read still gives an entry for each photo record, and the return value
// then is false.
bool CPhotoManager::ReloadFromProject() {
  ClearPhotos();
  ClearMedia();
  if (!m_project || !m_project->IsOpen()) return true;
  // What the read needs of each record, taken here.
  struct Stored {
    vrkFile_C* record;
    std::u16string path;
    int32_t turns;
  };
  std::vector<Stored> stored;
  utList_C<vrkFile_C*> records;
  m_project->GetFileRecords(records, vrkMediaKind::kPhoto);
  for (utListNode_S* pos = records.GetHeadPosition(); pos;) {
    vrkFile_C* record = utList_C<vrkFile_C*>::GetNext(pos);
    // What the tool read when the photo was added is taken while its file is unchanged.
    ExifReadRecord::Recall(record);
    stored.push_back(
        {record, record->description ? record->description : u"", vrkObj::GetQuarterTurns(record)});
  }
  const int32_t cameraTimeBias = m_cameraTimeBias;
  const int32_t displayTimeBias = m_displayTimeBias;
  // Index of the next record to be taken. It fits the decoded files because the decode step hands
  // over exactly one for each record, in order, even if the photo is invalid.
  size_t taken = 0;
  const bool ended = ReadThrough(
      [&stored, cameraTimeBias, displayTimeBias](const PhotoProgress_F& progress, const Decoded_F& decoded) {
        const int32_t n = static_cast<int32_t>(stored.size());
        // The trip's photos live in its working copy: the progress names the photo, not that folder.
        for (int32_t i = 0; i < n && ReportEntry(i, n, std::filesystem::path(stored[i].path).filename().u16string(),
                                                 progress);
             ++i) {
          DecodedFile file;
          file.photo =
              std::make_unique<CPhoto>(stored[i].path, cameraTimeBias, displayTimeBias, nullptr, nullptr);
          if (file.photo->IsValid()) {
            // turns picks from a table of four and so has to be 0 to 3: 2 gives code 14. Turning
            // comes before the thumbnail is made, so that the thumbnail shows the turned photo.
            if (stored[i].turns != 0) file.photo->Rotate(kQuarterTurnCodes[stored[i].turns]);
            file.photo->GetThumbnail(CPhoto::kThumbnailHeight);
          }
          decoded(std::move(file));
        }
      },
      [this, &stored, &taken](DecodedFile file) {
        TakeStored(stored[taken++].record, std::move(file.photo));
      });
  // Records that a stopped read didn't get to are entered as unread photos, so stopping loses none
  // of them.
  for (; taken < stored.size(); ++taken) TakeStored(stored[taken].record, nullptr);
  records.RemoveAll();
  m_project->GetFileRecords(records, vrkMediaKind::kOtherMedia);
  for (utListNode_S* pos = records.GetHeadPosition(); pos;) {
    vrkFile_C* record = utList_C<vrkFile_C*>::GetNext(pos);
    std::u16string path = record->description ? record->description : u"";
    auto item = std::make_unique<CMediaFile>(path, m_cameraTimeBias, m_displayTimeBias, record, m_project);
    if (!IsMediaFile(*item)) {
      // The item was built on the record, so it goes first.
      item.reset();
      vrkFile::Delete(record);
      continue;
    }
    if (vrkPOI_C* poi = FirstOwnerPOI(*m_project, record)) {
      item->SetBoundPOI(poi);
      item->SetPosition(poi->lat, poi->lon, poi->alt);
    }
    m_media.push_back(std::move(item));
  }
  m_unsorted = true;
  // Comes before the loop below, which places photos by their matched track points and needs the
  // matching done.
  MatchByTime();
  for (auto& photo : m_photos) PositionAsBound(*photo);
  // Chosen only now, when the list has its final order.
  m_currentPhoto = m_photos.empty() ? nullptr : m_photos.front().get();
  m_currentMedia = m_media.empty() ? nullptr : m_media.front().get();
  return ended;
}

// Enters one stored photo by what became of its file. Null means it was never read, and it is
// listed as unread; a valid photo is attached to its record; if the file is gone, the photo is
// kept as missing. If the file exists but isn't a valid photo, its record is deleted and nothing
// is listed.
void CPhotoManager::TakeStored(vrkFile_C* record, std::unique_ptr<CPhoto> photo) {
  const std::u16string path = record->description ? record->description : u"";
  if (!photo) {
    photo = CPhoto::Unread(path, record, m_project);
  } else if (photo->IsValid()) {
    photo->AttachToProject(m_project, record);
  } else if (!QFileInfo::exists(Q(path))) {
    photo->AttachToProject(m_project);
    photo->KeepAsMissing(record);
  } else {
    vrkFile::Delete(record);
    return;
  }
  // Set for all cases, since an unread photo was made without the biases.
  photo->SetTimeBiases(m_cameraTimeBias, m_displayTimeBias);
  if (record->userText) photo->SetComment(record->userText);
  if (vrkPOI_C* poi = FirstOwnerPOI(*m_project, record)) photo->BindToObject(poi, false, nullptr);
  if (photo->IsValid()) QueueThumbnail(*photo);
  m_pathMap[photo->GetSourcePath()] = photo.get();
  m_photos.push_back(std::move(photo));
}

// Adds to the caller's list without clearing it, leaving out empty and repeated models, and
// returns the size of the whole list, earlier entries included.
int32_t CPhotoManager::ListCameras(std::vector<std::u16string>& list) const {
  for (const auto& photo : m_photos) {
    const std::u16string& model = photo->GetCameraModel();
    if (!model.empty() && std::find(list.begin(), list.end(), model) == list.end()) list.push_back(model);
  }
  return static_cast<int32_t>(list.size());
}

// done counts the photo just handled, so the last one gives 100. Called only while walking
// m_photos, which therefore isn't empty.
bool CPhotoManager::Report(int32_t done, const CPhoto& photo, const PhotoProgress_F& progress) const {
  return !progress ||
         progress(done * 100 / static_cast<int32_t>(m_photos.size()), photo.GetFileName().c_str());
}

// Works in three steps: collect the tags, write the files through run, then update the photos from
// the outcomes. Returns the names of the files that were read-only; other failures go to m_message
// one by one.
CPhotoManager::ReadOnlyNames CPhotoManager::SaveGPSData(const PhotoProgress_F& progress,
                                                        const PhotoRun_F& run) {
  // What each file takes, read here; the part writes the files and notes how each went.
  struct Write {
    CPhoto* photo;
    std::u16string name;
    std::optional<CPhoto::GpsTags> tags;
    FileWrite outcome;
  };
  std::vector<Write> writes;
  for (const auto& photo : m_photos) {
    // A missing photo, or one with no position to write, gets no tags; it still counts in the
    // progress.
    writes.push_back({photo.get(), photo->GetFileName(),
                      photo->IsMissing() ? std::nullopt : photo->GpsTagsToWrite()});
  }
  size_t done = 0;
  Offloaded(run, [&] {
    for (Write& write : writes) {
      if (write.tags) write.outcome = WriteUnlessReadOnly(write.tags->path, [&] { return CPhoto::WriteGpsTags(*write.tags); });
      // A write that a stop (Cancel, a close) cut short left its file as it was: not a failure.
      if (write.tags && !write.outcome.written && CancelScope::Cancelled()) break;
      ++done;
      if (progress && !progress(static_cast<int32_t>(done * 100 / writes.size()), write.name.c_str())) break;
    }
    return true;
  });
  ReadOnlyNames readOnly;
  // Only the first done entries were handled. What a stop left out is neither marked as written
  // nor reported as failed.
  for (size_t i = 0; i < done; ++i) {
    const Write& write = writes[i];
    if (!write.tags) continue;
    if (write.outcome.readOnly) {
      readOnly.push_back(write.name);
    } else if (write.outcome.written) {
      write.photo->GpsTagsWritten();
    } else if (m_message) {
      m_message(QStringLiteral("Can not save GPS data to %1").arg(Q(write.name)).toStdU16String());
    }
  }
  return readOnly;
}

// Draws the time, the position or both into the photo files themselves, one after the other,
// without a separate run. Missing photos are skipped but counted. A refused progress call ends the
// loop, and the files stamped so far stay stamped.
CPhotoManager::ReadOnlyNames CPhotoManager::StampAllPhotos(bool withTime, bool withPosition,
                                                           const PhotoProgress_F& progress) {
  ReadOnlyNames readOnly;
  int32_t done = 0;
  for (const auto& photo : m_photos) {
    if (!photo->IsMissing()) {
      const FileWrite stamp =
          WriteUnlessReadOnly(photo->GetSourcePath(), [&] { return photo->DrawPositionOverlay(withTime, withPosition); });
      if (stamp.readOnly) {
        readOnly.push_back(photo->GetFileName());
      } else if (!stamp.written && m_message) {
        // The photo stays as it was.
        m_message(QStringLiteral("Can not stamp %1").arg(Q(photo->GetFileName())).toStdU16String());
      }
    }
    if (!Report(++done, *photo, progress)) break;
  }
  return readOnly;
}

// Turns the photo and adds the turns to those in its record, from which ReloadFromProject restores
// them. If the photo can't be turned, record and thumbnail stay as they were.
bool CPhotoManager::RotatePhoto(CPhoto* photo, int32_t code) {
  if (!photo || !photo->Rotate(code)) return false;
  if (vrkFile_C* record = photo->GetFileRecord())
    vrkObj::SetQuarterTurns(record, vrkObj::GetQuarterTurns(record) + QuarterTurnsOf(code));
  std::u16string name = MakeScaledPhotoName(*photo, u"p");
  if (!name.empty()) {
    // The old thumbnail is removed first, so that no picture with the former orientation stays
    // behind if the new one isn't written.
    QFile::remove(Q(GetWorkFolder() + u"/" + name));
    QueueThumbnail(*photo);
    WriteQueuedThumbnails();
  }
  return true;
}
