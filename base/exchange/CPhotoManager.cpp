/*
 * Keeps the lists of photos and media items, runs photo file work through a caller's runner or
 * directly, and looks after the temporary work folder. The lists own their entries, while the path
 * map and current-item pointers only refer to them, so clearing resets both together. Adding a
 * media item marks the lists unsorted, and the next access through Photos or Media sorts both by
 * time.
 */
#include "CPhotoManager.h"

#include <algorithm>
#include <filesystem>

#include <QFileInfo>

#include "FileReplace.h"
#include "RunTempDir.h"

CPhotoManager::CPhotoManager()
    : m_workFolder(std::make_unique<QTemporaryDir>(RunTempDirPattern())),
      m_copies([](const std::u16string& source, const std::u16string& target, uint32_t size,
                  const std::atomic<bool>& stop) { return SaveScaledPhotoCopy(source, target, size, nullptr, &stop); }) {}

CPhotoManager::~CPhotoManager() {
  // Listening ends before the lists are emptied, so that no hub message reaches a half-cleared
  // manager.
  SetProjectHub(nullptr);
  ClearAll();
}

bool CPhotoManager::RunPhotoWork(const PhotoRun_F& run, const PhotoWork_F& work) {
  if (run) return run(work);
  // Without a runner the work gets an empty progress function, which it must test first, since
  // calling an empty std::function throws.
  return work({}, [](const std::function<void()>& block) { block(); });
}

bool CPhotoManager::Offloaded(const PhotoRun_F& run, const std::function<bool()>& part) {
  return RunPhotoWork(run, [&part](const PhotoProgress_F&, const HandOver_F&) { return part(); });
}

CPhotoManager::FileWrite CPhotoManager::WriteUnlessReadOnly(const std::u16string& path,
                                                            const std::function<bool()>& write) {
  FileWrite outcome;
  outcome.readOnly = IsReadOnlyFile(std::filesystem::path(path));
  // A read-only file leaves the write uncalled; both flags false means it was tried and failed.
  outcome.written = !outcome.readOnly && write();
  return outcome;
}

void CPhotoManager::AddMediaFile(const std::u16string& path) {
  auto item = std::make_unique<CMediaFile>(path, m_cameraTimeBias, m_displayTimeBias, nullptr, m_project);
  if (!IsMediaFile(*item)) return;
  // The raw pointer stays valid after the move below, which passes on ownership but leaves the
  // item where it is.
  if (!m_currentMedia) m_currentMedia = item.get();
  m_media.push_back(std::move(item));
  m_unsorted = true;
}

CPhoto* CPhotoManager::FindPhoto(const std::u16string& path) const {
  auto it = m_pathMap.find(path);
  return it == m_pathMap.end() ? nullptr : it->second;
}

void CPhotoManager::ClearPhotos() {
  m_currentPhoto = nullptr;
  m_pathMap.clear();
  m_photos.clear();
  m_unsorted = false;
}

void CPhotoManager::ClearMedia() {
  m_currentMedia = nullptr;
  m_media.clear();
  m_unsorted = false;
}

void CPhotoManager::ClearAll() {
  ClearPhotos();
  ClearMedia();
}

const std::vector<std::unique_ptr<CPhoto>>& CPhotoManager::Photos() {
  SortByTime();
  return m_photos;
}

const std::vector<std::unique_ptr<CMediaFile>>& CPhotoManager::Media() {
  SortByTime();
  return m_media;
}

void CPhotoManager::SortByTime() {
  if (!m_unsorted) return;
  m_unsorted = false;
  // A stable sort keeps items of equal time in the order they were added.
  std::stable_sort(m_media.begin(), m_media.end(),
                   [](const auto& a, const auto& b) { return a->GetTime() < b->GetTime(); });
  std::stable_sort(m_photos.begin(), m_photos.end(),
                   [](const auto& a, const auto& b) { return a->GetShotTime() < b->GetShotTime(); });
}

void CPhotoManager::SetCameraTimeBias(int32_t minutes) {
  m_cameraTimeBias = minutes;
  HandOutTimeBiases();
}

void CPhotoManager::SetDisplayTimeBias(int32_t minutes) {
  m_displayTimeBias = minutes;
  HandOutTimeBiases();
}

void CPhotoManager::HandOutTimeBiases() {
  for (auto& photo : m_photos) photo->SetTimeBiases(m_cameraTimeBias, m_displayTimeBias);
  for (auto& item : m_media) item->SetTimeBiases(m_cameraTimeBias, m_displayTimeBias);
}

bool CPhotoManager::RenewGoneWorkFolder() {
  // A QTemporaryDir stays valid after its folder is deleted from outside, hence the look at the
  // disk. The new folder has another path, so one fetched earlier no longer serves.
  if (!m_workFolder->isValid() || !QFileInfo::exists(m_workFolder->path()))
    m_workFolder = std::make_unique<QTemporaryDir>(RunTempDirPattern());
  return m_workFolder->isValid();
}

std::u16string CPhotoManager::GetWorkFolder() const {
  return m_workFolder->isValid() ? m_workFolder->path().toStdU16String() : std::u16string();
}

int32_t CPhotoManager::GetPhotosOfObject(const vrkObj_C* object, std::vector<CPhoto*>& list) const {
  for (const auto& photo : m_photos) {
    // A null object matches nothing, not even photos bound to none.
    if (object && photo->GetBoundObject() == object) list.push_back(photo.get());
  }
  // Counts entries already in the list too: 2 before and 3 found give 5.
  return static_cast<int32_t>(list.size());
}

void CPhotoManager::GetPhotosByCamera(std::vector<CPhoto*>& list, const std::u16string& model) const {
  for (const auto& photo : m_photos) {
    if (photo->GetCameraModel() == model) list.push_back(photo.get());
  }
}
