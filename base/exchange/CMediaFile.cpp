/*
 * Recognises video and sound files by their extension and keeps, for each, a time, a file record,
 * a bound POI and a position. The constructor cuts out the extension first, since the rest of the
 * setup depends on it, and a new record is made only when none was given. A map behind one mutex
 * leads from a record back to its item, which is how GetObjectMediaFile gets from a POI to an
 * item. Times are UTC in 100 ns steps since 1601; the display bias is applied only when text is
 * made.
 */
#include "CMediaFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <mutex>
#include <unordered_map>

#include "PhotoTimeText.h"
#include "vrkFileRecord.h"
#include "vrkPOIOps.h"
#include "vrkWayPointOps.h"

namespace {

// Entries carry no dot because the constructor takes what follows the last one: "a.b.MP4" gives
// "MP4", which matches "mp4".
constexpr const char16_t* kMediaExtensions[] = {u"asx", u"wax", u"m3u",  u"wpl",  u"wvx", u"wmx", u"dvr-ms",
                                                u"mid", u"rmi", u"midi", u"mpge", u"mpg", u"mlv", u"mp2",
                                                u"mpa", u"wav", u"snd",  u"au",   u"aif", u"asf", u"wm",
                                                u"wma", u"wmv", u"avi",  u"mov",  u"mp4"};

std::mutex g_recordLock;
// Owns neither records nor items; SetFileRecord alone adds and removes entries, and the destructor
// goes through it too.
std::unordered_map<const vrkFile_C*, CMediaFile*> g_recordItems;

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

bool IsMediaFile(const CMediaFile& item) {
  QString extension = Q(item.GetExtension());
  for (const char16_t* media : kMediaExtensions) {
    if (extension.compare(QString::fromUtf16(media), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

uint64_t GetFileLastWriteTime(const std::u16string& path) {
  QFile file(Q(path));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  QDateTime written = file.fileTime(QFileDevice::FileModificationTime);
  file.close();
  int64_t ms = written.toMSecsSinceEpoch();
  // Milliseconds from 1601 to 1970. A file written at the Unix epoch gives (0 + 11644473600000) *
  // 10000 = 116444736000000000; a time before 1601 gives 0, as the unsigned result cannot hold it.
  constexpr int64_t kUnixEpochMs = 11644473600000LL;
  return ms < -kUnixEpochMs ? 0 : static_cast<uint64_t>(ms + kUnixEpochMs) * 10000ULL;
}

CMediaFile::CMediaFile(const std::u16string& path, int32_t cameraTimeBias, int32_t displayTimeBias,
                       vrkFile_C* record, vrkProject_C* project)
    : m_path(path), m_cameraTimeBias(cameraTimeBias), m_displayTimeBias(displayTimeBias) {
  QFileInfo info(Q(path));
  QString name = info.fileName();
  int dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) m_extension = name.mid(dot + 1).toStdU16String();
  // Any other file stops here with time 0, no name and no record, even when a record was passed
  // in.
  if (!IsMediaFile(*this)) return;
  m_time = GetFileLastWriteTime(path);
  m_fileName = name.toStdU16String();
  // Has to precede AttachToProject, which makes a new record whenever m_fileRecord is still null.
  SetFileRecord(record);
  AttachToProject(project);
}

void CMediaFile::AttachToProject(vrkProject_C* project) {
  if (m_fileRecord || !IsMediaFile(*this)) return;
  SetFileRecord(
      CreateFileRecord(project, m_fileName.c_str(), m_path.c_str(), vrkMediaKind::kOtherMedia, nullptr, nullptr));
}

CMediaFile::~CMediaFile() { SetFileRecord(nullptr); }

void CMediaFile::SetFileRecord(vrkFile_C* record) {
  std::lock_guard<std::mutex> lock(g_recordLock);
  auto it = g_recordItems.find(m_fileRecord);
  // Another item may have taken over the same record since; its entry must survive, so only an
  // entry that still points here is erased.
  if (it != g_recordItems.end() && it->second == this) g_recordItems.erase(it);
  m_fileRecord = record;
  if (record) g_recordItems[record] = this;
}

CMediaFile* CMediaFile::FromFileRecord(const vrkFile_C* record) {
  std::lock_guard<std::mutex> lock(g_recordLock);
  auto it = g_recordItems.find(record);
  return it == g_recordItems.end() ? nullptr : it->second;
}

bool CMediaFile::IsMp4() const {
  return Q(m_extension).compare(QStringLiteral("mp4"), Qt::CaseInsensitive) == 0;
}

void CMediaFile::SetBoundPOI(vrkPOI_C* poi) {
  m_boundPOI = poi;
  if (!m_fileRecord) return;
  if (poi) {
    vrkFile::TagToObject(m_fileRecord, poi, true);
  } else {
    vrkFile::UntagObject(m_fileRecord, nullptr);
  }
}

void CMediaFile::SetPosition(double latitude, double longitude, double altitude) {
  m_latitude = latitude;
  m_longitude = longitude;
  m_altitude = altitude;
  m_hasPosition = true;
}

bool CMediaFile::GetPosition(double& latitude, double& longitude, double& altitude) const {
  latitude = m_latitude;
  longitude = m_longitude;
  altitude = m_altitude;
  return m_hasPosition;
}

bool CMediaFile::AddToTime(int64_t span) {
  // The cast of a negative span wraps, so the unsigned sum subtracts: 100 with span -30 gives 70.
  // A span of -150 would pass below zero and gives 0 instead.
  m_time = span < 0 && static_cast<uint64_t>(-span) > m_time ? 0 : m_time + static_cast<uint64_t>(span);
  return true;
}

std::u16string CMediaFile::GetTimeText() const {
  // The bias is in minutes and is subtracted: -60 shows 08:00 UTC as 09:00. The camera bias plays
  // no part, as m_time is already UTC.
  return FormatTimeText(AddMinutes(m_time, -int64_t{m_displayTimeBias}));
}

std::u16string CMediaFile::GetDateText() const {
  return FormatDateText(AddMinutes(m_time, -int64_t{m_displayTimeBias}));
}

bool CMediaFile::GetPositionAtTime(int64_t elapsed, double& latitude, double& longitude) const {
  uint64_t start;
  if (!m_matchedPoint || !vrkWayPoint::GetLogTime(m_matchedPoint, start)) return false;
  const vrkWayPoint_C* previous = m_matchedPoint;
  uint64_t previousTime = start;
  // Walks forward to the first point logged at or after the wanted moment. An elapsed time of 0 or
  // less ends at the matched point itself; a track that ends too early gives false and leaves the
  // outputs alone.
  for (const vrkWayPoint_C* current = m_matchedPoint; current; current = vrkWayPoint::GetNext(current, -1)) {
    uint64_t time = previousTime;
    vrkWayPoint::GetLogTime(current, time);
    int64_t since = static_cast<int64_t>(time - start);
    if (since >= elapsed) {
      // d is the gap between the two points and g the part of it after the wanted moment, both in
      // ms. With points at 10 s and 20 s and 13 s wanted, d = 10000 and g = 7000, so the earlier
      // point weighs 0.7 and the later 0.3. Points less than 1 ms apart would divide by zero,
      // hence the other branch.
      int64_t d = static_cast<int64_t>(time - previousTime) / 10000;
      int64_t g = (since - elapsed) / 10000;
      if (d > 0) {
        latitude = (g * previous->lat + (d - g) * current->lat) / d;
        longitude = (g * previous->lon + (d - g) * current->lon) / d;
      } else {
        latitude = previous->lat;
        longitude = previous->lon;
      }
      return true;
    }
    previous = current;
    previousTime = time;
  }
  return false;
}

CMediaFile* GetObjectMediaFile(const vrkObj_C* object) {
  if (!object || object->GetTypeCode() != kVrkPOI) return nullptr;
  utList_C<vrkFile_C*> files;
  vrkPOI::GetFiles(static_cast<const vrkPOI_C*>(object), files, vrkMediaKind::kOtherMedia);
  for (utListNode_S* pos = files.GetHeadPosition(); pos;) {
    // GetNext moves pos on, so the loop has no step of its own. Records without a living item are
    // passed over.
    if (CMediaFile* item = CMediaFile::FromFileRecord(utList_C<vrkFile_C*>::GetNext(pos))) return item;
  }
  return nullptr;
}
