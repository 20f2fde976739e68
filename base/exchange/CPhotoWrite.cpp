#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <exiv2/exiv2.hpp>

#include "CPhoto.h"
#include "ExifText.h"
#include "duGeometry.h"
#include "ExifToolRunner.h"
#include "PhotoFileWrite.h"

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// exiftool on the new file beside the photo, with a fresh private working folder; true when it
// reports the file updated.
bool RunToolWrite(QStringList arguments, const QString& file) {
  QTemporaryDir work;
  if (!work.isValid()) return false;
  arguments.prepend(QStringLiteral("-overwrite_original"));
  arguments << QStringLiteral("--") << file;
  ExifToolResult_S run = RunExifTool(arguments, work.path());
  return run.Ok() && run.output.contains("1 image files updated");
}

// The exiv2 metadata of the new file, changed by edit and written back into it.
template <typename Edit>
bool WriteWithExiv2(const QString& file, Edit edit) {
  try {
    auto image = Exiv2::ImageFactory::open(file.toStdString());
    if (!image.get()) return false;
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    edit(exif);
    image->setExifData(exif);
    image->writeMetadata();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Whole degrees, minutes and seconds in millionths of a second of an absolute coordinate.
void Dms(double value, uint32_t& degrees, uint32_t& minutes, uint32_t& microSeconds) {
  constexpr int64_t kPerDegree = 3600LL * 1000000;
  int64_t total = std::llround(std::fabs(value) * static_cast<double>(kPerDegree));
  degrees = static_cast<uint32_t>(total / kPerDegree);
  minutes = static_cast<uint32_t>(total % kPerDegree / 60000000);
  microSeconds = static_cast<uint32_t>(total % 60000000);
}

std::unique_ptr<Exiv2::URationalValue> Coordinate(double value) {
  uint32_t d, m, s;
  Dms(value, d, m, s);
  auto rationals = std::make_unique<Exiv2::URationalValue>();
  rationals->value_ = {{d, 1}, {m, 1}, {s, 1000000}};
  return rationals;
}

QString Fixed(double value) { return QString::number(value, 'f', 8); }

// A photo's altitude is written only where the track had a height at its time: the binding sets
// kUnsetCoordinate where it had none, and the altitude tags are then left out.
bool HasTrackAltitude(double altitude) { return altitude > kUnsetCoordinate; }

}  // namespace

bool CPhoto::ShiftedTimeText(int64_t span, uint64_t& time, std::string& text) const {
  if (!m_hasShotTime) return false;
  if (span < 0 && static_cast<uint64_t>(-span) > m_shotTime) return false;
  time = m_shotTime + static_cast<uint64_t>(span);
  int year, month, day, hour, minute, second;
  if (!FileTimeToParts(time, year, month, day, hour, minute, second) || year < 1601) return false;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4d:%.2d:%.2d %.2d:%.2d:%.2d", year, month, day, hour, minute,
                second);
  text = buffer;
  return true;
}

bool CPhoto::SetShotTime(int64_t span) { return SetShotTimeByTool(span) || SetShotTimeByProperty(span); }

bool CPhoto::SetShotTimeByTool(int64_t span) {
  uint64_t time;
  std::string text;
  if (!ShiftedTimeText(span, time, text)) return false;
  PhotoFileWrite_C write(Q(m_sourcePath));
  if (!write.IsReady() ||
      !RunToolWrite({QStringLiteral("-DateTimeOriginal=") + QString::fromStdString(text)}, write.NewPath()) ||
      !write.Commit()) {
    return false;
  }
  m_shotTime = time;
  return true;
}

bool CPhoto::SetShotTimeByProperty(int64_t span) {
  uint64_t time;
  std::string text;
  if (!ShiftedTimeText(span, time, text)) return false;
  PhotoFileWrite_C write(Q(m_sourcePath));
  if (!write.IsReady() ||
      !WriteWithExiv2(write.NewPath(),
                      [&](Exiv2::ExifData& exif) { exif["Exif.Photo.DateTimeOriginal"] = text; }) ||
      !write.Commit()) {
    return false;
  }
  m_shotTime = time;
  return true;
}

bool CPhoto::WriteGPSTags() {
  if (!HasPositionToWrite()) return true;
  return WriteGPSByTool() || WriteGPSByProperty();
}

bool CPhoto::WriteGPSByTool() {
  if (!HasPositionToWrite()) return true;
  PhotoFileWrite_C write(Q(m_sourcePath));
  QStringList tags = {
      QStringLiteral("-GPSVersionID#=2 2 0 0"),
      QStringLiteral("-GPSLatitudeRef#=") + (m_latitude > 0 ? u'N' : u'S'),
      QStringLiteral("-GPSLatitude#=") + Fixed(std::fabs(m_latitude)),
      QStringLiteral("-GPSLongitudeRef#=") + (m_longitude > 0 ? u'E' : u'W'),
      QStringLiteral("-GPSLongitude#=") + Fixed(std::fabs(m_longitude)),
  };
  if (HasTrackAltitude(m_altitude)) {
    tags << QStringLiteral("-GPSAltitudeRef#=") + (m_altitude >= 0 ? u'0' : u'1')
         << QStringLiteral("-GPSAltitude#=") + QString::number(std::fabs(m_altitude), 'f', 2);
  } else {
    tags << QStringLiteral("-GPSAltitudeRef=") << QStringLiteral("-GPSAltitude=");
  }
  if (!write.IsReady() || !RunToolWrite(tags, write.NewPath()) || !write.Commit()) return false;
  m_exifPosition = true;
  m_positionChanged = false;
  return true;
}

bool CPhoto::WriteGPSByProperty() {
  if (!HasPositionToWrite()) return true;
  PhotoFileWrite_C write(Q(m_sourcePath));
  auto edit = [this](Exiv2::ExifData& exif) {
    Exiv2::DataValue version(Exiv2::unsignedByte);
    version.read("2 2 0 0");
    exif["Exif.GPSInfo.GPSVersionID"] = version;
    exif["Exif.GPSInfo.GPSLatitudeRef"] = m_latitude > 0 ? "N" : "S";
    exif["Exif.GPSInfo.GPSLatitude"] = *Coordinate(m_latitude);
    exif["Exif.GPSInfo.GPSLongitudeRef"] = m_longitude > 0 ? "E" : "W";
    exif["Exif.GPSInfo.GPSLongitude"] = *Coordinate(m_longitude);
    if (!HasTrackAltitude(m_altitude)) {
      for (const char* key : {"Exif.GPSInfo.GPSAltitudeRef", "Exif.GPSInfo.GPSAltitude"})
        if (auto it = exif.findKey(Exiv2::ExifKey(key)); it != exif.end()) exif.erase(it);
      return;
    }
    Exiv2::DataValue altitudeRef(Exiv2::unsignedByte);
    altitudeRef.read(m_altitude >= 0 ? "0" : "1");
    exif["Exif.GPSInfo.GPSAltitudeRef"] = altitudeRef;
    Exiv2::URationalValue altitude;
    altitude.value_ = {
        {static_cast<uint32_t>(std::llround(std::min(std::fabs(m_altitude), 4.0e7) * 100)), 100}};
    exif["Exif.GPSInfo.GPSAltitude"] = altitude;
  };
  if (!write.IsReady() || !WriteWithExiv2(write.NewPath(), edit) || !write.Commit()) return false;
  m_exifPosition = true;
  m_positionChanged = false;
  return true;
}
