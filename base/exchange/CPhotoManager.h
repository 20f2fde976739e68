#pragma once

#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "utList.h"

#include "CMediaFile.h"
#include "CPhoto.h"
#include "FileReplace.h"
#include "PhotoCopyRuns.h"
#include "utMsgHub.h"

class vrkProject_C;

// Progress of a long photo operation: percent 0 to 100, a text and the caller's data; false stops.
using PhotoProgress_F = std::function<bool(int32_t percent, const char16_t* text)>;

// The owner of the photos and media items of the open project: two lists sorted by time on
// demand, a path map, a private work folder for thumbnails, the binding of photos to track points
// and POIs by time, and time shifts.
class CPhotoManager {
 public:
  // Finds the icon of a name in the project's icon pool, importing it when missing; the name to
  // use, or empty when there is none.
  using IconLookup_F = std::function<std::u16string(const std::u16string& name)>;

  // Hands a block to the manager's thread, which runs it between its events.
  using HandOver_F = std::function<void(std::function<void()> block)>;
  // The part of a photo operation that touches nothing of the manager, its photos or the project:
  // the photo files' reads, writes and copies and the thumbnails' writes. It reports its progress
  // (false once it is to stop), hands what it read over, and answers whether it did its whole job.
  using PhotoWork_F = std::function<bool(const PhotoProgress_F& progress, const HandOver_F& handOver)>;
  // Runs such a part, for example on a worker behind a progress window with Cancel, and gives its
  // answer; every block handed over has run when it returns. The manager takes what the part needs
  // before and applies what it did after it, on its own thread. Empty: the part runs on the
  // calling thread, each block at once. (The suite's store run does not serve here: a photo part
  // reports progress, stops at a Cancel and hands its reads over while it goes on.)
  using PhotoRun_F = std::function<bool(const PhotoWork_F& work)>;

  // Opens a document with the desktop's program for it; false when none could be started.
  using OpenDocument_F = std::function<bool(const std::u16string& path)>;
  // Shows an error text to the user.
  using Message_F = std::function<void(const std::u16string& text)>;
  // The file names of the photos a run left unchanged because their files were made read-only.
  using ReadOnlyNames = std::vector<std::u16string>;

  // The process-wide manager, made on first use and destroyed at exit (with its work folder).
  static CPhotoManager& GetInstance();

  CPhotoManager();
  virtual ~CPhotoManager();
  CPhotoManager(const CPhotoManager&) = delete;
  CPhotoManager& operator=(const CPhotoManager&) = delete;

  // The open project, its Place Mark type and the icon pool the binding works with.
  void SetProject(vrkProject_C* project, vrkType_C* placeMarkType) {
    m_project = project;
    m_placeMarkType = placeMarkType;
    // The icon's name is the project pool's.
    m_iconName.clear();
  }
  void SetIconLookup(IconLookup_F lookup) { m_iconLookup = std::move(lookup); }
  void SetMessageHook(Message_F hook) { m_message = std::move(hook); }
  void SetOpenDocument(OpenDocument_F open) { m_openDocument = std::move(open); }
  // The folder of the program's icon pool, packed as "icon" into KMZ packages.
  void SetSystemIconFolder(const std::u16string& folder) { m_systemIconFolder = folder; }
  // Copies the open project's own icons into a folder; false when a copy failed.
  using IconCopy_F = std::function<bool(const std::u16string& folder)>;
  // The project's own icons join the pool's in KMZ packages, over a pool icon of the same name.
  void SetProjectIconCopy(IconCopy_F copy) { m_projectIconCopy = std::move(copy); }
  // Where the pieces of a merged track begin, for the KMZ's line strings.
  void SetPieceStarts(std::function<std::vector<bool>(const vrkLine_C*)> pieceStarts) {
    m_pieceStarts = std::move(pieceStarts);
  }
  // Listens to the project hub (code 12 with first word 1 re-binds); null stops listening.
  void SetProjectHub(utMsgHub_C* hub);

  // How every read of photo files into the lists, and the writes of their thumbnails, run.
  void SetPhotoRun(PhotoRun_F run) { m_photoRun = std::move(run); }

  // Adds the photo and media files of a folder (and of its sub-folders when recursive), entries
  // by name, through the photo run; the progress sees the program-wide photo count and each path.
  // False when the read was stopped (the files read so far are added).
  bool LoadPhotos(const std::u16string& folder, bool recursive);

  // A file read apart from the manager: a photo (with its thumbnail) or a media item, of no
  // project yet.
  struct DecodedFile {
    std::unique_ptr<CPhoto> photo;
    std::unique_ptr<CMediaFile> media;
  };
  using Decoded_F = std::function<void(DecodedFile file)>;
  // Any thread: reads the photo and media files of a folder (and of its sub-folders when
  // recursive, entries by name; the progress sees the program-wide photo count and each path) and
  // their thumbnails, and hands each one to `decoded`, touching nothing of the manager, so that the
  // manager's thread goes on reading the lists meanwhile. The time biases are the manager's, read on its
  // thread.
  void DecodeFolder(const std::u16string& folder, bool recursive, int32_t cameraTimeBias,
                    int32_t displayTimeBias, const PhotoProgress_F& progress, const Decoded_F& decoded) const;
  // Any thread: reads files as DecodeFolder does.
  void DecodeFiles(const std::vector<std::u16string>& paths, int32_t cameraTimeBias, int32_t displayTimeBias,
                   const PhotoProgress_F& progress, const Decoded_F& decoded) const;
  // Puts a decoded file into its list and its record into the project, unless the path is listed
  // already; the photo, or null. Its thumbnail goes into the work folder, through the photo run,
  // once the read that took it has ended.
  CPhoto* Adopt(DecodedFile file);
  // After a load into a manager that was empty before (wasEmpty): the lists are sorted and the
  // earliest photo is the current one.
  void EndLoad(bool wasEmpty);
  // Removes the photo (or item) and its file record; an automatic POI left without files goes,
  // told on the hub for a photo and silently for a media item.
  void RemovePhoto(CPhoto* photo);
  void RemoveMedia(CMediaFile* item);
  // Rebuilds both lists from the project's file records, the photos read through the photo run. A
  // photo whose file is not found, or whose read was stopped, keeps its record and binding and is
  // listed as missing; an unreadable file loses its record. False when the read was stopped.
  bool ReloadFromProject();
  CPhoto* GetCurrentPhoto() const { return m_currentPhoto; }
  void SetCurrentPhoto(CPhoto* photo) { m_currentPhoto = photo; }
  CMediaFile* GetCurrentMedia() const { return m_currentMedia; }
  void SetCurrentMedia(CMediaFile* item) { m_currentMedia = item; }
  int32_t ListCameras(std::vector<std::u16string>& list) const;
  // Writes each changed position into its photo file (through `run`); failures are told
  // through the message hook. Photos made read-only are left unchanged; their file names are
  // returned.
  ReadOnlyNames SaveGPSData(const PhotoProgress_F& progress, const PhotoRun_F& run = {});
  // Stamps every photo file; read-only ones are left unchanged and their file names returned, and a
  // photo whose stamp failed stays unchanged and is named through the message hook.
  ReadOnlyNames StampAllPhotos(bool withTime, bool withPosition, const PhotoProgress_F& progress);
  // Rotates the photo's working image and renews its thumbnail (written through the photo run); the
  // trip keeps its quarter turns, which a reload turns it by again.
  bool RotatePhoto(CPhoto* photo, int32_t code);

  // Adds files as photos, else as media items, through the photo run; `listed` sees the photo of
  // each path that is one, already listed or added, on the manager's thread. False when the read
  // was stopped (the files read so far are added).
  bool AddPhotoFiles(const std::vector<std::u16string>& paths,
                     const std::function<void(CPhoto*)>& listed = {});
  // One file as AddPhotoFiles adds it; the photo, or null.
  CPhoto* AddPhotoFile(const std::u16string& path);
  void AddMediaFile(const std::u16string& path);
  CPhoto* FindPhoto(const std::u16string& path) const;
  void ClearPhotos();
  void ClearMedia();
  void ClearAll();

  int32_t GetPhotoCount() const { return static_cast<int32_t>(m_photos.size()); }
  int32_t GetMediaCount() const { return static_cast<int32_t>(m_media.size()); }
  // The lists in ascending time order (sorted first when needed).
  const std::vector<std::unique_ptr<CPhoto>>& Photos();
  const std::vector<std::unique_ptr<CMediaFile>>& Media();
  void SortByTime();

  void SetMatchTolerance(int32_t minutes) { m_matchTolerance = minutes; }
  void SetMatchRadius(int32_t metres) { m_matchRadius = metres; }
  void SetCameraTimeBias(int32_t minutes);
  void SetDisplayTimeBias(int32_t minutes);
  int32_t GetDisplayTimeBias() const { return m_displayTimeBias; }
  int32_t GetMatchTolerance() const { return m_matchTolerance; }
  int32_t GetCameraTimeBias() const { return m_cameraTimeBias; }
  std::u16string GetWorkFolder() const;
  int32_t GetPhotosOfObject(const vrkObj_C* object, std::vector<CPhoto*>& list) const;
  void GetPhotosByCamera(std::vector<CPhoto*>& list, const std::u16string& model) const;

  // Binding by time: matches every photo and media item to a timed track point and gives each
  // one a POI there (or at its own position). Only what the new match moves changes: a file whose
  // POI it would find again keeps it (and follows its new point), an automatic POI that no file
  // would find again goes, and the other files are placed anew.
  void RebindPhotos();
  void PlacePhoto(CPhoto& photo);
  void PlaceMedia(CMediaFile& item);
  void SetPhotoIcon(vrkVStyle_C* style, bool media);

  // KMZ packages of the whole project or of chosen tracks and photos: "track.kml" with the photos
  // scaled to size under "photo/" and the icon pool and the project's own icons under "icon/". The view mode
  // writes only the KML, opens it with the desktop's KML viewer and copies the photos beside it in the
  // background. The KML is written on the calling thread; the photos' copies and the archive are made through
  // `run`. A failed archive's file and reason go to saved when given.
  bool BuildKMZ(const std::u16string& path, uint32_t size, const PhotoProgress_F& progress, bool view);
  bool ExportKMZ(const std::u16string& path, utList_C<vrkLine_C*>& tracks, const std::vector<CPhoto*>& photos,
                 uint32_t size, const PhotoProgress_F& progress, bool view, const PhotoRun_F& run = {},
                 FileReplaceResult* saved = nullptr);
  bool ViewInGoogleEarth(uint32_t size);
  // What makes the view mode's background copies; by default the scaled copy of the photo file.
  void SetPhotoCopy(PhotoCopyRuns::Copy_F copy) { m_copies.SetCopy(std::move(copy)); }
  // Ends the background copies (the program's exit): they stop at once, events go on meanwhile.
  void StopPhotoCopies() { m_copies.Stop(); }
  int32_t RunningPhotoCopies() const { return m_copies.Running(); }
  // The copy that the disk refused (full, over a size limit, read-only): the file it was making and
  // the system's reason.
  struct CopyFailure_S {
    std::u16string file;
    std::error_code error;
  };
  // Scaled copies (and thumbnails) of the photos into a folder; false when the callback stopped or
  // the disk refused a copy, which ends the run and is given in `failure`. The photos' comments go
  // into their records and what to copy is read on the calling thread; the copies are made through
  // `run`, and the photos whose pictures could not be read are told in one message after them.
  bool ExportPhotoFiles(const std::u16string& folder, uint32_t size, const std::vector<CPhoto*>& photos,
                        const PhotoProgress_F& progress, bool thumbnails, uint32_t thumbnailSize,
                        const PhotoRun_F& run = {}, CopyFailure_S* failure = nullptr);
  // The bound POIs of the photos, then every POI of the project that the binding did not make.
  int32_t GetPhotoObjects(const std::vector<CPhoto*>& photos, utList_C<vrkPOI_C*>& list) const;

  // Time shifts by a span of days, hours, minutes and seconds, written into each photo file; false
  // when the span is 0. The files are written through `run`. Failures are told through the
  // callback and do not stop the run. Photos made read-only keep their time; their file names go
  // to readOnly when given.
  bool ShiftAllTimes(bool forward, int32_t days, int32_t hours, int32_t minutes, int32_t seconds,
                     const PhotoProgress_F& progress, const PhotoRun_F& run = {},
                     ReadOnlyNames* readOnly = nullptr);
  bool ShiftPhotoTimes(const std::vector<CPhoto*>& photos, bool forward, int32_t days, int32_t hours,
                       int32_t minutes, int32_t seconds, const PhotoProgress_F& progress,
                       const PhotoRun_F& run = {}, ReadOnlyNames* readOnly = nullptr);

 private:
  struct KmzRun;
  bool PrepareKMZ(KmzRun& run, const PhotoProgress_F& progress);
  // Makes the work folder anew when it has gone from the disk (a cleaner of the temporary folder
  // took it), so that the exports after it still have their folder; false when none can be made.
  bool RenewGoneWorkFolder();
  // Packs (or, in view mode, shows) a run whose KML is written; the photos' copies and the archive
  // are made through `photoRun`.
  bool FinishKMZ(KmzRun& run, const std::u16string& path, const std::vector<CPhoto*>& photos, uint32_t size,
                 const PhotoProgress_F& progress, bool view, const PhotoRun_F& photoRun,
                 FileReplaceResult* saved);
  // The work through the run, or on the calling thread when there is none; its answer.
  static bool RunPhotoWork(const PhotoRun_F& run, const PhotoWork_F& work);
  // A part that neither reports through the run nor hands anything over, through the run.
  static bool Offloaded(const PhotoRun_F& run, const std::function<bool()>& part);
  // Any thread: how the write of one photo file went; a file made read-only is not tried.
  struct FileWrite {
    bool readOnly = false;
    bool written = false;
  };
  static FileWrite WriteUnlessReadOnly(const std::u16string& path, const std::function<bool()>& write);
  void StoreComments();
  static void CountAddedPhoto();
  static int32_t OnProjectNotify(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void HandOutTimeBiases();
  // Queues the thumbnail of a photo with a file record (which names its file) for the work folder.
  void QueueThumbnail(CPhoto& photo);
  // Writes the queued thumbnails through the photo run. One that cannot be written is left out,
  // as the map pages do without it.
  void WriteQueuedThumbnails();
  // Any thread: one file read as DecodeFolder reads it; neither member set when it is neither.
  DecodedFile DecodeFile(const std::u16string& path, int32_t cameraTimeBias, int32_t displayTimeBias) const;
  // Any thread: the progress of a read at entry `index` of `count`; false when it is to stop.
  static bool ReportEntry(int32_t index, int32_t count, const std::u16string& path,
                          const PhotoProgress_F& progress);
  // Runs a read (decode, handing each file read on) through the photo run; the manager takes each
  // file on its thread (take), then the thumbnails of the photos taken are written through the
  // same run. False when the read was stopped.
  bool ReadThrough(const std::function<void(const PhotoProgress_F&, const Decoded_F&)>& decode,
                   const Decoded_F& take);
  // A photo read for one of the project's file records (none: its read was stopped) joins the list
  // as ReloadFromProject says.
  void TakeStored(vrkFile_C* record, std::unique_ptr<CPhoto> photo);
  // Progress of a walk over all photos; false when the callback stops it.
  bool Report(int32_t done, const CPhoto& photo, const PhotoProgress_F& progress) const;
  // Deletes the POI when it is automatic and no file is attached to it any more; true when deleted.
  bool DropOrphanPOI(vrkPOI_C* poi);
  // Drops a POI that no file is bound to any more and tells the hub of its id (code 12 kind 4).
  void DropOrphanPOIAndTell(vrkPOI_C* poi);
  // Shifts the photos, reporting progress; false when the callback stopped the run.
  static bool ShiftList(const std::vector<CPhoto*>& photos, int64_t span, const PhotoProgress_F& progress,
                        const PhotoRun_F& run, ReadOnlyNames* readOnly);
  // Sets every photo's and media item's matched track point (none when no timed point is within
  // the tolerance); false without an open project.
  bool MatchByTime();
  // A new automatic POI at the position, attached to the point's line when there is a point.
  vrkPOI_C* NewPlacedPOI(const std::u16string& name, double latitude, double longitude, double altitude,
                         vrkWayPoint_C* point, bool media);
  // The POI of the project nearest to the position within the match radius, or null.
  vrkPOI_C* FindNearPOI(double latitude, double longitude) const;
  // The photo (or media item) is bound to the POI, which is the one its place would find again.
  bool StaysAt(const CPhoto& photo, const vrkObj_C* poi) const;
  bool StaysAt(const CMediaFile& item, const vrkPOI_C* poi) const;

  std::vector<std::unique_ptr<CPhoto>> m_photos;
  std::vector<std::unique_ptr<CMediaFile>> m_media;
  bool m_unsorted = false;
  std::u16string m_iconName;
  int32_t m_matchTolerance = 120;
  int32_t m_cameraTimeBias = 0;
  int32_t m_displayTimeBias = 0;
  std::unique_ptr<QTemporaryDir> m_workFolder;
  std::unordered_map<std::u16string, CPhoto*> m_pathMap;
  int32_t m_matchRadius = 50;
  vrkProject_C* m_project = nullptr;
  vrkType_C* m_placeMarkType = nullptr;
  IconLookup_F m_iconLookup;
  Message_F m_message;
  CPhoto* m_currentPhoto = nullptr;
  CMediaFile* m_currentMedia = nullptr;
  utMsgHub_C* m_hub = nullptr;
  int32_t m_listenerId = 0;
  OpenDocument_F m_openDocument;
  std::u16string m_systemIconFolder;
  IconCopy_F m_projectIconCopy;
  std::function<std::vector<bool>(const vrkLine_C*)> m_pieceStarts;
  PhotoCopyRuns m_copies;
  PhotoRun_F m_photoRun;
  // A thumbnail image and the work-folder file it goes to.
  struct ThumbnailWrite {
    QImage image;
    std::u16string path;
  };
  std::vector<ThumbnailWrite> m_thumbnailWrites;
};
