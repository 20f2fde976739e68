#pragma once

#include <atomic>
#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "vrkObj.h"

class QTemporaryDir;
class vrkProject_C;

// One photo file of the open project: its paths, shot time and position from the file's EXIF
// data, the camera and exposure data, its file record (kind 5), the binding members the photo
// manager fills, a comment and a thumbnail. Writes to the photo file always go through a checked
// new file that is renamed over it, so a failure leaves the photo as it was.
class CPhoto {
 public:
  // Reads the file; a photo whose EXIF data cannot be read stays invalid and gets no record. With
  // no record given one is made in the project (when there is one). A given record whose file is
  // not found is kept: the photo is then missing.
  CPhoto(const std::u16string& path, int32_t cameraTimeBias, int32_t displayTimeBias, vrkFile_C* record,
         vrkProject_C* project);
  virtual ~CPhoto();
  CPhoto(const CPhoto&) = delete;
  CPhoto& operator=(const CPhoto&) = delete;
  // A valid photo read with no project gets its record in this one (the thread of the project):
  // the record given, else a new one.
  void AttachToProject(vrkProject_C* project, vrkFile_C* record = nullptr);
  // A photo of the project left unread (its read was stopped): missing, with the record given.
  static std::unique_ptr<CPhoto> Unread(const std::u16string& path, vrkFile_C* record, vrkProject_C* project);
  // A photo that could not be read keeps the record given and is missing: its bindings stay, and
  // it is left alone until the file is read again (the thread of the project).
  void KeepAsMissing(vrkFile_C* record);

  // EXIF reading: the metadata of the file, and when that has no shot time exiftool's text.
  bool LoadExif(const std::u16string& path);
  bool ReadExif(const std::u16string& path);
  bool ExtractExif(const std::u16string& path);

  // Shot time write-back: time + span (100 ns units) into the file; the member changes only when
  // the file was replaced.
  bool SetShotTime(int64_t span);
  bool SetShotTimeByTool(int64_t span);
  bool SetShotTimeByProperty(int64_t span);
  // Position write-back of a changed position; true when there is nothing to write.
  bool WriteGPSTags();
  bool WriteGPSByTool();
  bool WriteGPSByProperty();

  // The same write-backs in three steps, so that another thread writes the file: what to write,
  // taken on the photo's thread (none when the time leaves the calendar or there is no changed
  // position); the write, on any thread, touching nothing of the photo (exiftool, else exiv2 unless
  // the thread's CancelScope is set; true when the file was replaced); and the photo told on its
  // thread once the file holds it.
  struct ShotTimeWrite {
    std::u16string path;
    uint64_t time;
    // "YYYY:MM:DD hh:mm:ss"
    std::string text;
  };
  std::optional<ShotTimeWrite> ShotTimeShiftedBy(int64_t span) const;
  static bool WriteShotTime(const ShotTimeWrite& write);
  void ShotTimeWritten(uint64_t time) { m_shotTime = time; }
  struct GpsTags {
    std::u16string path;
    double latitude;
    double longitude;
    double altitude;
    // The matched track point's log time (UTC, 100-ns units) for GPSDateStamp and GPSTimeStamp;
    // none for a position without one, which clears those tags: an older fix's time does not
    // stay under a new position.
    std::optional<uint64_t> time;
  };
  std::optional<GpsTags> GpsTagsToWrite() const;
  static bool WriteGpsTags(const GpsTags& tags);
  void GpsTagsWritten();

  // Image side. The thumbnail is made once, at the height first asked, and kept.
  QImage GetThumbnail(int32_t height);
  static constexpr int32_t kThumbnailHeight = 120;
  // The thumbnail kept so far; null until one was made.
  const QImage& KeptThumbnail() const { return m_thumbnail; }
  // A thumbnail of the image file at that height, kept nowhere (any thread); null when the file
  // cannot be read.
  static QImage MakeThumbnail(const std::u16string& path, int32_t height);
  // Any thread: writes a thumbnail as a JPEG file; false when there is none or it cannot be saved.
  static bool SaveThumbnail(const QImage& thumbnail, const std::u16string& path);
  // A JPEG or TIFF copy whose longer side is at most size, with the photo's EXIF data; size 0
  // copies the file. The copy replaces a file at path whole; a failure leaves path as it was.
  bool SaveScaledImage(const std::u16string& path, uint32_t size) const;
  // Rotation for display (13 clockwise, 14 half turn, 15 counter-clockwise, 16 and 17 flips): a
  // rotated copy in the photo's private folder becomes the working file; the photo file is not
  // touched. Lossless for JPEG, else re-encoded with the tags copied by exiftool.
  bool Rotate(int32_t code);
  bool RotateByEncoder(int32_t code);
  bool RotateByKit(int32_t code);
  void AutoRotate();
  // Draws date, time and position into the photo file. The unstamped file is kept once as
  // "<photo>_original"; a later stamp keeps that first original.
  bool DrawPositionOverlay(bool withTime, bool withPosition);
  // The process-wide cached image of this photo's working file (one photo at a time), decoded
  // first when it is not there.
  QImage GetCachedImage() const;
  // The same when it is there; null otherwise. Never decodes.
  QImage CachedImageIfReady() const;
  static void ReleaseCachedImage();
  // A decode of a photo's working file into the cache, for any thread: made on the photo's thread,
  // which it reads from there; Run decodes without holding the cache and puts the picture in only
  // when the cache was not released meanwhile (a rotation, the photo's end).
  class CacheDecode {
   public:
    explicit CacheDecode(const CPhoto& photo);
    // The decoded picture, also when the cache did not take it.
    QImage Run();

   private:
    const CPhoto* m_photo;
    std::u16string m_path;
    uint64_t m_generation;
  };

  void SetName(const std::u16string& name) { m_fileName = name; }
  bool SetComment(const std::u16string& text);
  const std::u16string& GetComment() const { return m_comment; }
  void SetPosition(double latitude, double longitude, double altitude);
  bool GetPosition(double& latitude, double& longitude, double& altitude) const;
  // Shot time + camera time bias: UTC as compared with track times; 0 without a shot time.
  uint64_t GetCorrectedTime() const;
  // Display time and date in the system locale's short formats; empty without a shot time.
  std::u16string GetTimeText() const;
  std::u16string GetDateText() const;
  void SetSharedIDs(const char16_t* id, const char16_t* source, const char16_t* thumb);
  bool GetSharedIDs(std::u16string& id, std::u16string& source, std::u16string& thumb) const;

  // Binding members.
  // Binds to the object (none unbinds) through the file record's only tag link; a manual binding
  // also marks the object when the Place Mark type is given.
  void BindToObject(vrkObj_C* object, bool manual, vrkType_C* placeMarkType);
  vrkObj_C* GetBoundObject() const { return m_boundObject; }
  bool IsManualBinding() const { return m_manualBinding; }
  vrkWayPoint_C* GetMatchedPoint() const { return m_matchedPoint; }
  void SetMatchedPoint(vrkWayPoint_C* point) { m_matchedPoint = point; }
  const std::u16string& GetKeptPOIName() const { return m_keptPOIName; }
  const std::u16string& GetKeptPOIDescription() const { return m_keptPOIDescription; }
  void SetKeptPOITexts(const std::u16string& name, const std::u16string& description) {
    m_keptPOIName = name;
    m_keptPOIDescription = description;
  }

  const std::u16string& GetWorkingPath() const { return m_workingPath; }
  const std::u16string& GetSourcePath() const { return m_sourcePath; }
  const std::u16string& GetFileName() const { return m_fileName; }
  bool HasShotTime() const { return m_hasShotTime; }
  uint64_t GetShotTime() const { return m_shotTime; }
  bool HasExifPosition() const { return m_exifPosition; }
  bool IsPositionChanged() const { return m_positionChanged; }
  // A position set here that the photo file does not hold yet.
  bool HasPositionToWrite() const { return m_hasPosition && m_positionChanged; }
  vrkFile_C* GetFileRecord() const { return m_fileRecord; }
  int32_t GetOrientation() const { return m_orientation; }
  const std::u16string& GetCameraMake() const { return m_cameraMake; }
  const std::u16string& GetCameraModel() const { return m_cameraModel; }
  bool IsFlashFired() const { return m_flashFired; }
  double GetFocalLength() const { return m_focalLength; }
  int32_t GetExposureCode() const { return m_exposureCode; }
  double GetFNumber() const { return m_fNumber; }
  int32_t GetISOSpeed() const { return m_isoSpeed; }
  double GetExposureCompensation() const { return m_exposureCompensation; }
  int32_t GetCameraTimeBias() const { return m_cameraTimeBias; }
  void SetTimeBiases(int32_t camera, int32_t display) {
    m_cameraTimeBias = camera;
    m_displayTimeBias = display;
  }
  int32_t GetDisplayTimeBias() const { return m_displayTimeBias; }
  bool IsValid() const { return m_valid; }
  // A photo of the project whose file is not there now (an unmounted drive): it keeps its record
  // and bindings and is left alone until the file is back.
  bool IsMissing() const { return m_missing; }

  // The photo of a file record, while the photo lives.
  static CPhoto* FromFileRecord(const vrkFile_C* record);

 private:
  // Reads nothing (see Unread).
  CPhoto(const std::u16string& path, vrkProject_C* project);
  static bool WriteShotTimeByTool(const ShotTimeWrite& write);
  static bool WriteShotTimeByProperty(const ShotTimeWrite& write);
  static bool WriteGpsTagsByTool(const GpsTags& tags);
  static bool WriteGpsTagsByProperty(const GpsTags& tags);
  // A write made with `into`, then told to the photo.
  bool ApplyShotTime(const std::optional<ShotTimeWrite>& write, bool (*into)(const ShotTimeWrite&));
  bool ApplyGpsTags(bool (*into)(const GpsTags&));

  std::u16string m_workingPath;
  std::u16string m_fileName;
  std::u16string m_sourcePath;
  bool m_hasShotTime = false;
  uint64_t m_shotTime = 0;
  double m_latitude = 0.0;
  double m_longitude = 0.0;
  double m_altitude = 0.0;
  vrkObj_C* m_boundObject = nullptr;
  bool m_hasPosition = false;
  bool m_exifPosition = false;
  bool m_positionChanged = false;
  vrkFile_C* m_fileRecord = nullptr;
  vrkProject_C* m_project = nullptr;
  int32_t m_orientation = 0;
  std::u16string m_cameraMake;
  std::u16string m_cameraModel;
  bool m_flashFired = false;
  double m_focalLength = 0.0;
  int32_t m_exposureCode = 0;
  double m_fNumber = 0.0;
  int32_t m_isoSpeed = 0;
  double m_exposureCompensation = 0.0;
  int32_t m_cameraTimeBias = 0;
  int32_t m_displayTimeBias = 0;
  std::u16string m_comment;
  bool m_valid = false;
  bool m_missing = false;
  QImage m_thumbnail;
  vrkWayPoint_C* m_matchedPoint = nullptr;
  bool m_manualBinding = false;
  std::u16string m_keptPOIName;
  std::u16string m_keptPOIDescription;
  std::shared_ptr<QTemporaryDir> m_rotationFolder;
};

// The scaled copy of a JPEG or TIFF file (see CPhoto::SaveScaledImage); safe on any thread. The
// copy replaces a file at the path whole or not at all; when writing it failed, the write's reason
// goes to writeError (left alone for a picture that could not be read). Once stop (when given) is
// set, the copy ends at its next step, an unscaled one at its next block, with false and no file.
bool SaveScaledPhotoCopy(const std::u16string& source, const std::u16string& path, uint32_t size,
                         std::error_code* writeError = nullptr, const std::atomic<bool>* stop = nullptr);
// "<prefix><record id>.jpg"; empty without a file record.
std::u16string MakeScaledPhotoName(const CPhoto& photo, const std::u16string& prefix);
// The base path with ".r" before its extension.
std::u16string MakeRotatedName(const std::u16string& basePath);

// The photo of the first photo file record attached to a POI, or null.
CPhoto* GetObjectPhotoFile(const vrkObj_C* object);
