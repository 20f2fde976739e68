/*
 * Writes shot times and GPS positions into photo files. Each kind of data is first gathered into a
 * plain value, which static functions then write without needing the photo object, so a caller can
 * run the writing apart and update the photo afterwards. ExifTool is tried first and Exiv2 second,
 * unless the work was cancelled in between. Both edit a new file that PhotoFileWrite_C provides,
 * and commit it only once the edit has succeeded.
 */
#include <cmath>
#include <cstdio>
#include <exiv2/exiv2.hpp>

#include "CPhoto.h"
#include "CancelScope.h"
#include "ExifText.h"
#include "ExifToolRunner.h"
#include "PhotoFileWrite.h"
#include "duGeometry.h"
#include "vrkWayPointOps.h"

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// The exiv2 metadata of the new file, changed by edit and written back into it.
template <typename Edit>
bool WriteWithExiv2(const QString& file, Edit edit) {
  // Exiv2 reports unreadable or unsupported files by throwing; here that becomes false, so the
  // caller doesn't commit the new file.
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

// Whole degrees, minutes and seconds in millionths of a second of an absolute coordinate: whole
// seconds would move the photo by up to 30 m.
void Dms(double value, uint32_t& degrees, uint32_t& minutes, uint32_t& microSeconds) {
  constexpr int64_t kPerDegree = 3600LL * 1000000;
  // Rounding once, on the total, keeps minutes and seconds below 60. 48.8583 gives 175889880000,
  // which splits into 48 degrees, 51 minutes and 29880000 millionths, or 29.88 seconds.
  int64_t total = std::llround(std::fabs(value) * static_cast<double>(kPerDegree));
  degrees = static_cast<uint32_t>(total / kPerDegree);
  minutes = static_cast<uint32_t>(total % kPerDegree / 60000000);
  microSeconds = static_cast<uint32_t>(total % 60000000);
}

// The three fractions EXIF uses for a coordinate, such as 48/1, 51/1, 29880000/1000000. The sign
// is lost here and has to go into the reference tag.
std::unique_ptr<Exiv2::URationalValue> Coordinate(double value) {
  uint32_t d, m, s;
  Dms(value, d, m, s);
  auto rationals = std::make_unique<Exiv2::URationalValue>();
  rationals->value_ = {{d, 1}, {m, 1}, {s, 1000000}};
  return rationals;
}

// Eight decimals: with six the tool would store a position up to 5 cm off the photo's.
QString CoordinateText(double value) { return QString::number(std::fabs(value), 'f', 8); }

// The GPS date ("YYYY:MM:DD") and time of day of a UTC time; false past year 9999.
bool GpsDateTime(uint64_t time, std::string& date, uint32_t parts[3]) {
  int year, month, day, hour, minute, second;
  if (!FileTimeToParts(time, year, month, day, hour, minute, second)) return false;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.4d:%.2d:%.2d", year, month, day);
  date = buffer;
  parts[0] = static_cast<uint32_t>(hour);
  parts[1] = static_cast<uint32_t>(minute);
  parts[2] = static_cast<uint32_t>(second);
  return true;
}

// A photo's altitude is written only where the track had a height at its time: the binding sets
// kUnsetCoordinate where it had none, and the altitude tags are then left out.
bool HasTrackAltitude(double altitude) { return altitude > kUnsetCoordinate; }

// Keys the file doesn't have are skipped.
void EraseKeys(Exiv2::ExifData& exif, std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    if (auto it = exif.findKey(Exiv2::ExifKey(key)); it != exif.end()) exif.erase(it);
}

}  // namespace

// Works out the new time without changing the photo. Empty if the photo has no shot time, or if
// the result would fall below zero or outside the years that can be written.
std::optional<CPhoto::ShotTimeWrite> CPhoto::ShotTimeShiftedBy(int64_t span) const {
  if (!m_hasShotTime) return std::nullopt;
  if (span < 0 && static_cast<uint64_t>(-span) > m_shotTime) return std::nullopt;
  // A negative span wraps around as an unsigned number, and the sum wraps back: 100 with -30 gives
  // 70. The check above makes sure the result doesn't pass below zero.
  const uint64_t time = m_shotTime + static_cast<uint64_t>(span);
  int year, month, day, hour, minute, second;
  if (!FileTimeToParts(time, year, month, day, hour, minute, second) || year < 1601) return std::nullopt;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4d:%.2d:%.2d %.2d:%.2d:%.2d", year, month, day, hour, minute,
                second);
  return ShotTimeWrite{m_sourcePath, time, buffer};
}

// The second way runs only if the first failed, and the photo takes its new time only on success,
// so the span is never applied twice.
bool CPhoto::SetShotTime(int64_t span) { return SetShotTimeByTool(span) || SetShotTimeByProperty(span); }

bool CPhoto::SetShotTimeByTool(int64_t span) { return ApplyShotTime(ShotTimeShiftedBy(span), &WriteShotTimeByTool); }

bool CPhoto::SetShotTimeByProperty(int64_t span) {
  return ApplyShotTime(ShotTimeShiftedBy(span), &WriteShotTimeByProperty);
}

// Having nothing to write counts as failure here, unlike in ApplyGpsTags.
bool CPhoto::ApplyShotTime(const std::optional<ShotTimeWrite>& write, bool (*into)(const ShotTimeWrite&)) {
  if (!write || !into(*write)) return false;
  ShotTimeWritten(write->time);
  return true;
}

bool CPhoto::WriteShotTime(const ShotTimeWrite& write) {
  // A cancelled tool leaves the file to the next run.
  return WriteShotTimeByTool(write) || (!CancelScope::Cancelled() && WriteShotTimeByProperty(write));
}

bool CPhoto::WriteShotTimeByTool(const ShotTimeWrite& time) {
  PhotoFileWrite_C write(Q(time.path));
  // The order of the conditions is the order of work: a failed tool run stops before Commit.
  return write.IsReady() &&
         RunExifToolUpdate({QStringLiteral("-DateTimeOriginal=") + QString::fromStdString(time.text)}, write.NewPath()) &&
         write.Commit();
}

bool CPhoto::WriteShotTimeByProperty(const ShotTimeWrite& time) {
  PhotoFileWrite_C write(Q(time.path));
  return write.IsReady() &&
         WriteWithExiv2(write.NewPath(),
                        [&](Exiv2::ExifData& exif) { exif["Exif.Photo.DateTimeOriginal"] = time.text; }) &&
         write.Commit();
}

// Copies what the writers need. The time is set only if the photo has a matched track point with a
// logged time; without it the writers remove the GPS date and time from the file.
std::optional<CPhoto::GpsTags> CPhoto::GpsTagsToWrite() const {
  if (!HasPositionToWrite()) return std::nullopt;
  GpsTags tags{m_sourcePath, m_latitude, m_longitude, m_altitude, std::nullopt};
  uint64_t time = 0;
  if (m_matchedPoint && vrkWayPoint::GetLogTime(m_matchedPoint, time)) tags.time = time;
  return tags;
}

// To be called only after the file was written: from then on the position counts as the file's
// own, with no change waiting.
void CPhoto::GpsTagsWritten() {
  m_exifPosition = true;
  m_positionChanged = false;
}

bool CPhoto::WriteGPSTags() { return ApplyGpsTags(&WriteGpsTags); }

bool CPhoto::WriteGPSByTool() { return ApplyGpsTags(&WriteGpsTagsByTool); }

bool CPhoto::WriteGPSByProperty() { return ApplyGpsTags(&WriteGpsTagsByProperty); }

// A photo without a position to write counts as done, so true doesn't mean that a file was
// written.
bool CPhoto::ApplyGpsTags(bool (*into)(const GpsTags&)) {
  const std::optional<GpsTags> tags = GpsTagsToWrite();
  if (!tags) return true;
  if (!into(*tags)) return false;
  GpsTagsWritten();
  return true;
}

bool CPhoto::WriteGpsTags(const GpsTags& tags) {
  return WriteGpsTagsByTool(tags) || (!CancelScope::Cancelled() && WriteGpsTagsByProperty(tags));
}

bool CPhoto::WriteGpsTagsByTool(const GpsTags& position) {
  PhotoFileWrite_C write(Q(position.path));
  // The # makes ExifTool take the value as it stands, without converting it. Values go in without
  // a sign and the reference letter carries it: latitude -33.5 becomes S and 33.50000000.
  QStringList tags = {
      // EXIF version 2.2.0.0 is the byte order readers take; 0.0.2.2 reads as a wrong version.
      QStringLiteral("-GPSVersionID#=2 2 0 0"),
      QStringLiteral("-GPSLatitudeRef#=") + (position.latitude > 0 ? u'N' : u'S'),
      QStringLiteral("-GPSLatitude#=") + CoordinateText(position.latitude),
      QStringLiteral("-GPSLongitudeRef#=") + (position.longitude > 0 ? u'E' : u'W'),
      QStringLiteral("-GPSLongitude#=") + CoordinateText(position.longitude),
  };
  if (HasTrackAltitude(position.altitude)) {
    // Reference 0 is above sea level and 1 below: -3.5 is written as 1 and 3.500000.
    tags << QStringLiteral("-GPSAltitudeRef#=") + (position.altitude >= 0 ? u'0' : u'1')
         << QStringLiteral("-GPSAltitude#=") + QString::number(std::fabs(position.altitude), 'f', 6);
  } else {
    // An empty value deletes the tag, so no height from an earlier position stays beside the new
    // one.
    tags << QStringLiteral("-GPSAltitudeRef=") << QStringLiteral("-GPSAltitude=");
  }
  std::string date;
  uint32_t clock[3];
  if (position.time && GpsDateTime(*position.time, date, clock)) {
    // Each part is padded to two digits: 7, 5, 9 becomes 07:05:09.
    tags << QStringLiteral("-GPSDateStamp=") + QString::fromStdString(date)
         << QStringLiteral("-GPSTimeStamp=%1:%2:%3")
                .arg(clock[0], 2, 10, QLatin1Char('0'))
                .arg(clock[1], 2, 10, QLatin1Char('0'))
                .arg(clock[2], 2, 10, QLatin1Char('0'));
  } else {
    tags << QStringLiteral("-GPSDateStamp=") << QStringLiteral("-GPSTimeStamp=");
  }
  return write.IsReady() && RunExifToolUpdate(tags, write.NewPath()) && write.Commit();
}

// Writes the same set of tags as WriteGpsTagsByTool, but through Exiv2; a change to one has to be
// made in the other, or the result depends on which of them ran.
bool CPhoto::WriteGpsTagsByProperty(const GpsTags& position) {
  PhotoFileWrite_C write(Q(position.path));
  auto edit = [&position](Exiv2::ExifData& exif) {
    // As by the tool: 2.2.0.0, the byte order readers take.
    Exiv2::DataValue version(Exiv2::unsignedByte);
    version.read("2 2 0 0");
    exif["Exif.GPSInfo.GPSVersionID"] = version;
    exif["Exif.GPSInfo.GPSLatitudeRef"] = position.latitude > 0 ? "N" : "S";
    exif["Exif.GPSInfo.GPSLatitude"] = *Coordinate(position.latitude);
    exif["Exif.GPSInfo.GPSLongitudeRef"] = position.longitude > 0 ? "E" : "W";
    exif["Exif.GPSInfo.GPSLongitude"] = *Coordinate(position.longitude);
    std::string date;
    uint32_t clock[3];
    if (position.time && GpsDateTime(*position.time, date, clock)) {
      exif["Exif.GPSInfo.GPSDateStamp"] = date;
      Exiv2::URationalValue timeOfDay;
      timeOfDay.value_ = {{clock[0], 1}, {clock[1], 1}, {clock[2], 1}};
      exif["Exif.GPSInfo.GPSTimeStamp"] = timeOfDay;
    } else {
      // An old GPS time would otherwise stay in the file and seem to belong to the new position.
      EraseKeys(exif, {"Exif.GPSInfo.GPSDateStamp", "Exif.GPSInfo.GPSTimeStamp"});
    }
    // The altitude is edited last, so returning here skips nothing else.
    if (!HasTrackAltitude(position.altitude)) {
      EraseKeys(exif, {"Exif.GPSInfo.GPSAltitudeRef", "Exif.GPSInfo.GPSAltitude"});
      return;
    }
    Exiv2::DataValue altitudeRef(Exiv2::unsignedByte);
    altitudeRef.read(position.altitude >= 0 ? "0" : "1");
    exif["Exif.GPSInfo.GPSAltitudeRef"] = altitudeRef;
    // Centimetres: whole metres would lose up to 1 m of the height.
    Exiv2::URationalValue altitude;
    // The limit of 40000000 m keeps the centimetres, at most 4000000000, within 32 bits. 123.456 m
    // is stored as 12346/100.
    altitude.value_ = {
        {static_cast<uint32_t>(std::llround(std::min(std::fabs(position.altitude), 4.0e7) * 100)), 100}};
    exif["Exif.GPSInfo.GPSAltitude"] = altitude;
  };
  return write.IsReady() && WriteWithExiv2(write.NewPath(), edit) && write.Commit();
}
