/*
 * Reads a photo's EXIF data and ties the photo to its file record and to the object it is bound
 * to. The constructor tries Exiv2 in-process and then an exiftool run on a private copy; only a
 * photo that one of them could read goes on to get a record and be rotated for display. A photo
 * whose file is gone keeps its given record and counts as missing. Both kinds enter a
 * mutex-guarded map from record to photo, which GetObjectPhotoFile uses to get from a POI to its
 * photo. The shot time is stored as the file gives it, and the biases are added on each query.
 */
#include "CPhoto.h"

#include <QFileInfo>
#include <QImageReader>
#include <exiv2/exiv2.hpp>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "ExifText.h"
#include "ExifReadCache.h"
#include "ExifReadRecord.h"
#include "ExifToolRunner.h"
#include "PhotoBindMarks.h"
#include "PhotoFileWrite.h"
#include "PhotoTimeText.h"
#include "vrkFileRecord.h"
#include "vrkObjOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"

namespace {

std::mutex g_recordLock;
// Owns neither side. AttachToProject and KeepAsMissing put photos in, and the destructor takes
// them out, so each access needs g_recordLock.
std::unordered_map<const vrkFile_C*, CPhoto*> g_recordPhotos;

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// The stored size of the picture (before any orientation); empty when it is no readable image.
QSize StoredSize(const std::u16string& path) {
  // The size comes from the image format's reader without decoding the whole picture, so it is
  // cheap enough to ask before each EXIF read.
  QImageReader reader(Q(path));
  reader.setAutoTransform(false);
  return reader.size();
}

// Null unless the tag is there, has exactly this type and holds at least one item, so callers can
// read the first item without a further check. The pointer leads into exif and is valid only while
// that data lives unchanged.
const Exiv2::Value* Typed(const Exiv2::ExifData& exif, const char* key, Exiv2::TypeId type) {
  auto it = exif.findKey(Exiv2::ExifKey(key));
  if (it == exif.end() || it->typeId() != type || it->count() == 0) return nullptr;
  return &it->value();
}

// Numerator / denominator of an unsigned rational item; false for a zero denominator.
bool URational(const Exiv2::Value* value, long index, double& out) {
  // A null value stays null through the cast, so the result of Typed can be passed in unchecked.
  // On false, out is left as it was.
  auto* rationals = dynamic_cast<const Exiv2::URationalValue*>(value);
  if (!rationals || index >= static_cast<long>(rationals->value_.size())) return false;
  const Exiv2::URational& r = rationals->value_[static_cast<size_t>(index)];
  if (r.second == 0) return false;
  out = static_cast<double>(r.first) / r.second;
  return true;
}

bool SRational(const Exiv2::Value* value, double& out) {
  auto* rationals = dynamic_cast<const Exiv2::RationalValue*>(value);
  if (!rationals || rationals->value_.empty() || rationals->value_[0].second == 0) return false;
  out = static_cast<double>(rationals->value_[0].first) / rationals->value_[0].second;
  return true;
}

// Degrees of a three-rational GPS coordinate; false when an item is missing or has a zero
// denominator: no position, where 0 or an infinite value would place the photo where it was not.
bool Degrees(const Exiv2::Value* value, double& out) {
  // Each item is a rational of its own: 48, 30 and 36 give 48 + 0.5 + 0.01 = 48.51. The sign is
  // not known here; ReadExif takes it from the reference tags.
  double d, m, s;
  if (!value || value->count() != 3 || !URational(value, 0, d) || !URational(value, 1, m) ||
      !URational(value, 2, s)) {
    return false;
  }
  out = d + m / 60.0 + s / 3600.0;
  return true;
}

// The number a text begins with, 0 without one; digits past the 32-bit range are left off.
int32_t LeadingNumber(const std::string& text) {
  int32_t value = 0;
  for (char c : text) {
    // The limit is 214748363: one more digit gives at most 2147483639, which still fits. "3200
    // (x)" gives 3200, "Auto" gives 0.
    if (c < '0' || c > '9' || value > (INT32_MAX - 9) / 10) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

CPhoto::CPhoto(const std::u16string& path, int32_t cameraTimeBias, int32_t displayTimeBias, vrkFile_C* record,
               vrkProject_C* project)
    : m_workingPath(path), m_sourcePath(path), m_project(project) {
  m_valid = LoadExif(m_workingPath);
  m_cameraTimeBias = cameraTimeBias;
  m_displayTimeBias = displayTimeBias;
  // Only a file that is really absent makes the photo missing. One that exists but cannot be read
  // stays invalid and does not take the given record.
  if (!m_valid && record && !QFileInfo::exists(Q(path))) {
    KeepAsMissing(record);
    return;
  }
  if (!m_valid) return;
  QFileInfo info(Q(m_workingPath));
  std::u16string name = info.exists() ? info.fileName().toStdU16String() : std::u16string();
  m_fileRecord = record;
  m_fileName = name;
  // Needs m_fileName and m_fileRecord set before it: the name goes into a new record, and a record
  // already there stops a second one from being made.
  AttachToProject(project);
  // Comes last because a rotation can make a copy the working file, while the name above has to be
  // that of the photo file.
  AutoRotate();
}

CPhoto::CPhoto(const std::u16string& path, vrkProject_C* project)
    : m_workingPath(path), m_sourcePath(path), m_project(project) {}

std::unique_ptr<CPhoto> CPhoto::Unread(const std::u16string& path, vrkFile_C* record, vrkProject_C* project) {
  // The constructor used here is private, which std::make_unique could not call.
  std::unique_ptr<CPhoto> photo(new CPhoto(path, project));
  photo->KeepAsMissing(record);
  return photo;
}

void CPhoto::KeepAsMissing(vrkFile_C* record) {
  m_valid = false;
  m_missing = true;
  m_fileRecord = record;
  // The record is read here, so it must not be null. Its name stands in for the file's, which was
  // not looked up.
  m_fileName = record->name ? record->name : u"";
  std::lock_guard<std::mutex> lock(g_recordLock);
  g_recordPhotos[m_fileRecord] = this;
}

void CPhoto::AttachToProject(vrkProject_C* project, vrkFile_C* record) {
  m_project = project;
  // An invalid photo remembers the project but gets no record and stays out of the map.
  if (!m_valid) return;
  // A record passed in replaces the one held; a new one is made only when there is neither.
  if (record) m_fileRecord = record;
  if (!m_fileRecord) {
    m_fileRecord = CreateFileRecord(project, m_fileName.c_str(), m_sourcePath.c_str(), vrkMediaKind::kPhoto,
                                    nullptr, nullptr);
    // The trip keeps the tool's read, which its next open takes instead of running the tool again.
    if (m_fileRecord) ExifReadRecord::Store(m_fileRecord);
  }
  // Creation can leave the record null, and the map must not get a null key. If another photo is
  // listed for this record, this one takes its place.
  if (m_fileRecord) {
    std::lock_guard<std::mutex> lock(g_recordLock);
    g_recordPhotos[m_fileRecord] = this;
  }
}

CPhoto::~CPhoto() {
  ReleaseCachedImage();
  std::lock_guard<std::mutex> lock(g_recordLock);
  auto it = g_recordPhotos.find(m_fileRecord);
  // A later photo may be listed for the same record by now, and its entry has to stay.
  if (it != g_recordPhotos.end() && it->second == this) g_recordPhotos.erase(it);
}

CPhoto* CPhoto::FromFileRecord(const vrkFile_C* record) {
  std::lock_guard<std::mutex> lock(g_recordLock);
  auto it = g_recordPhotos.find(record);
  return it == g_recordPhotos.end() ? nullptr : it->second;
}

// The tool runs only when the first read fails, be it for a missing shot time or for metadata that
// Exiv2 cannot parse. Values that a broken-off first read left behind do no harm: ExtractExif sets
// the same members again, and if it fails too the photo is invalid.
bool CPhoto::LoadExif(const std::u16string& path) { return ReadExif(path) || ExtractExif(path); }

bool CPhoto::ReadExif(const std::u16string& path) {
  m_workingPath = path;
  QSize size = StoredSize(path);
  if (size.width() <= 0 || size.height() <= 0) return false;
  // Exiv2 reports a damaged or unsupported file by throwing; the catch turns that into false, so
  // that LoadExif can go on to exiftool.
  try {
    auto image = Exiv2::ImageFactory::open(QFileInfo(Q(path)).absoluteFilePath().toStdString());
    if (!image.get()) return false;
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    const Exiv2::Value* value = Typed(exif, "Exif.Photo.DateTimeOriginal", Exiv2::asciiString);
    std::optional<uint64_t> time = value ? ParseExifDateTime(value->toString()) : std::nullopt;
    // Leaves before any EXIF member is set, so a photo without a readable shot time goes to
    // ExtractExif untouched.
    if (!time) return false;
    m_shotTime = *time;
    m_hasShotTime = true;

    double latitude = 0.0, longitude = 0.0;
    const Exiv2::Value* latitudeRef = Typed(exif, "Exif.GPSInfo.GPSLatitudeRef", Exiv2::asciiString);
    const Exiv2::Value* longitudeRef = Typed(exif, "Exif.GPSInfo.GPSLongitudeRef", Exiv2::asciiString);
    // The latitude needs its reference, as the hemisphere would otherwise be unknown; a missing
    // longitude reference leaves the longitude positive.
    if (latitudeRef && Degrees(Typed(exif, "Exif.GPSInfo.GPSLatitude", Exiv2::unsignedRational), latitude) &&
        Degrees(Typed(exif, "Exif.GPSInfo.GPSLongitude", Exiv2::unsignedRational), longitude)) {
      // rfind with position 0 looks at the first character only, so this asks whether the text
      // starts with S: 33.5 then becomes -33.5.
      m_latitude = latitudeRef->toString().rfind('S', 0) == 0 ? -latitude : latitude;
      m_longitude = longitudeRef && longitudeRef->toString().rfind('W', 0) == 0 ? -longitude : longitude;
      m_hasPosition = m_exifPosition = true;
    } else {
      m_hasPosition = m_exifPosition = false;
    }
    // Only a picture stored wider than high takes the tag. One stored 3000 x 4000 keeps
    // orientation 0, whatever its tag says.
    if (size.height() < size.width()) {
      if (const Exiv2::Value* v = Typed(exif, "Exif.Image.Orientation", Exiv2::unsignedShort)) {
        m_orientation = static_cast<int32_t>(v->toLong());
      }
    }
    if (const Exiv2::Value* v = Typed(exif, "Exif.Image.Make", Exiv2::asciiString)) {
      m_cameraMake = QString::fromLatin1(v->toString()).toStdU16String();
    }
    if (const Exiv2::Value* v = Typed(exif, "Exif.Image.Model", Exiv2::asciiString)) {
      m_cameraModel = QString::fromLatin1(v->toString()).toStdU16String();
    }
    if (const Exiv2::Value* v = Typed(exif, "Exif.Photo.Flash", Exiv2::unsignedShort)) {
      // Either of the two lowest bits counts as fired: 16 gives false, 25 gives true.
      m_flashFired = (v->toLong() & 3) != 0;
    }
    // Shared by the reads below. Each uses it only after its own success, so a missing tag leaves
    // that member at its default and no earlier number slips in.
    double number;
    if (URational(Typed(exif, "Exif.Photo.FocalLength", Exiv2::unsignedRational), 0, number))
      m_focalLength = number;
    if (URational(Typed(exif, "Exif.Photo.FNumber", Exiv2::unsignedRational), 0, number)) m_fNumber = number;
    if (SRational(Typed(exif, "Exif.Photo.ExposureBiasValue", Exiv2::signedRational), number))
      m_exposureCompensation = number;
    if (URational(Typed(exif, "Exif.Photo.ExposureTime", Exiv2::unsignedRational), 0, number)) {
      m_exposureCode = ExposureCode(number);
    }
    if (const Exiv2::Value* v = Typed(exif, "Exif.Photo.ISOSpeedRatings", Exiv2::unsignedShort)) {
      m_isoSpeed = static_cast<int32_t>(v->toLong());
    } else if (auto iso = Exiv2::isoSpeed(exif); iso != exif.end()) {
      // Cameras that keep the speed in their maker notes only (Canon): the library's reading of it.
      m_isoSpeed = LeadingNumber(iso->print(&exif));
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool CPhoto::ExtractExif(const std::u16string& path) {
  m_workingPath = path;
  QSize size = StoredSize(path);
  if (size.width() <= 0 || size.height() <= 0) return false;
  // Taken before the copy is made: if the file changes during the run, the result is kept under
  // the old stamp and not passed off as a read of the new content.
  const std::optional<ExifReadCache::Stamp_S> stamp = ExifReadCache::StampOf(path);
  // Two levels of optional. An empty outer one means nothing is known and the tool has to run; an
  // empty inner one means that the tool ran and gave nothing usable, so the run is not repeated
  // for the same stamp.
  std::optional<ExifReadCache::Read> kept =
      stamp ? ExifReadCache::Instance().Find(path, *stamp) : std::optional<ExifReadCache::Read>();
  if (!kept) {
    // A fresh private folder per call, gone when the read ends: the text read back can only be the
    // one written for this copy.
    PhotoTempCopy_C copy(Q(path));
    if (!copy.IsReady()) return false;
    // With -n exiftool gives plain numbers in place of formatted text, and with -w it writes its
    // output to a file with the extension exif beside the copy. That file has to be parsed within
    // this block, before the copy's folder goes.
    const ExifToolResult_S run = RunExifTool({QStringLiteral("-n"), QStringLiteral("-w"), QStringLiteral("exif"),
                                              QStringLiteral("--"), copy.CopyPath()},
                                             copy.Folder());
    ExifInfo_S parsed;
    ExifReadCache::Read read;
    if (run.Ok() && ParseExifText(copy.CopyPath().toStdU16String(), parsed)) read = parsed;
    // A run that was stopped or never started says nothing of the file.
    if (stamp && run.started && !run.timedOut && !run.cancelled) ExifReadCache::Instance().Keep(path, *stamp, read);
    kept = read;
  }
  if (!*kept) return false;
  const ExifInfo_S& info = **kept;
  // Without a shot time none is shown or shifted: 1601 would be shown and written into the photo.
  m_hasShotTime = info.time.has_value();
  // Unlike ReadExif, this read succeeds without a shot time. The photo is then valid with time 0,
  // so code that uses m_shotTime has to look at m_hasShotTime first.
  m_shotTime = info.time.value_or(0);
  m_hasPosition = m_exifPosition = info.hasGPS;
  if (info.hasGPS) {
    m_latitude = info.latitude;
    m_longitude = info.longitude;
  }
  // The same landscape-only rule as in ReadExif, so the orientation does not depend on which
  // reader succeeded.
  if (size.height() < size.width()) m_orientation = info.orientation;
  m_cameraMake = info.make;
  m_cameraModel = info.model;
  m_flashFired = info.flashFired;
  m_focalLength = info.focalLength;
  m_exposureCode = info.exposureCode;
  m_fNumber = info.fNumber;
  m_isoSpeed = info.isoSpeed;
  m_exposureCompensation = info.exposureCompensation;
  return true;
}

bool CPhoto::SetComment(const std::u16string& text) {
  m_comment = text;
  // Without a record the text is held by this object alone.
  if (m_fileRecord) vrkFile::SetText(m_fileRecord, text.c_str());
  return true;
}

void CPhoto::SetPosition(double latitude, double longitude, double altitude) {
  m_latitude = latitude;
  m_longitude = longitude;
  m_altitude = altitude;
  m_hasPosition = true;
  // Marks the position as not yet in the photo file, which HasPositionToWrite reports.
  // m_exifPosition stays, as it tells what the file held when read.
  m_positionChanged = true;
}

bool CPhoto::GetPosition(double& latitude, double& longitude, double& altitude) const {
  // The outputs are written even when the result is false, so callers have to check it. The EXIF
  // reads set no altitude; it is 0 until SetPosition gives one.
  latitude = m_latitude;
  longitude = m_longitude;
  altitude = m_altitude;
  return m_hasPosition;
}

uint64_t CPhoto::GetCorrectedTime() const {
  return m_hasShotTime ? AddMinutes(m_shotTime, m_cameraTimeBias) : 0;
}

std::u16string CPhoto::GetTimeText() const {
  if (!m_hasShotTime) return {};
  // Adding the camera bias gives UTC, and subtracting the display bias gives the time shown. A
  // shot at 10:00 with camera bias -120 is 08:00 UTC, and display bias -60 makes it 09:00. The
  // 64-bit start keeps the difference of two 32-bit values from overflowing.
  return FormatTimeText(AddMinutes(m_shotTime, int64_t{m_cameraTimeBias} - m_displayTimeBias));
}

std::u16string CPhoto::GetDateText() const {
  if (!m_hasShotTime) return {};
  return FormatDateText(AddMinutes(m_shotTime, int64_t{m_cameraTimeBias} - m_displayTimeBias));
}

void CPhoto::SetSharedIDs(const char16_t* id, const char16_t* source, const char16_t* thumb) {
  if (m_fileRecord) vrkObj::SetFbIDs(m_fileRecord, id, source, thumb);
}

bool CPhoto::GetSharedIDs(std::u16string& id, std::u16string& source, std::u16string& thumb) const {
  const char16_t *storedId = nullptr, *storedSource = nullptr, *storedThumb = nullptr;
  if (!m_fileRecord || !vrkObj::GetFbIDs(m_fileRecord, storedId, storedSource, storedThumb)) return false;
  // An ID that is null or empty leaves the caller's string as it was, so true does not mean that
  // all three were filled.
  if (storedId && *storedId) id = storedId;
  if (storedSource && *storedSource) source = storedSource;
  if (storedThumb && *storedThumb) thumb = storedThumb;
  return true;
}

void CPhoto::BindToObject(vrkObj_C* object, bool manual, vrkType_C* placeMarkType) {
  // The members change even without a record; only the tag link needs one.
  m_boundObject = object;
  m_manualBinding = manual;
  if (!m_fileRecord) return;
  if (!object) {
    vrkFile::UntagObject(m_fileRecord, nullptr);
    return;
  }
  vrkFile::TagToObject(m_fileRecord, object, true);
  // The type code has to be checked before the cast below. A manual binding to any other kind of
  // object is tagged but not marked.
  if (manual && m_project && placeMarkType && object->GetTypeCode() == kVrkPOI) {
    MarkManualBind(m_project, placeMarkType, static_cast<vrkPOI_C*>(object));
  }
}

CPhoto* GetObjectPhotoFile(const vrkObj_C* object) {
  if (!object || object->GetTypeCode() != kVrkPOI) return nullptr;
  utList_C<vrkFile_C*> files;
  vrkPOI::GetFiles(static_cast<const vrkPOI_C*>(object), files, vrkMediaKind::kPhoto);
  for (utListNode_S* pos = files.GetHeadPosition(); pos;) {
    // Records without a living photo are passed over. Missing photos are found as well, since
    // KeepAsMissing lists them, so callers may have to look at IsMissing.
    if (CPhoto* photo = CPhoto::FromFileRecord(utList_C<vrkFile_C*>::GetNext(pos))) return photo;
  }
  return nullptr;
}
