#pragma once

#include <cstdint>
#include <string>

#include "vrkObj.h"

class vrkProject_C;

// One video or sound file of the open project: its type by extension, its last-write time (UTC)
// as its time, its file record (kind 7) and the binding members the photo manager fills.
class CMediaFile {
 public:
  // A media type gets its time, name and record (made in the project when none is given).
  CMediaFile(const std::u16string& path, int32_t cameraTimeBias, int32_t displayTimeBias, vrkFile_C* record,
             vrkProject_C* project);
  ~CMediaFile();
  CMediaFile(const CMediaFile&) = delete;
  CMediaFile& operator=(const CMediaFile&) = delete;

  bool IsMp4() const;
  void SetFileRecord(vrkFile_C* record);
  // A media item read with no project gets its record in this one (the thread of the project).
  void AttachToProject(vrkProject_C* project);
  void SetName(const std::u16string& name) { m_fileName = name; }
  // Sets the POI and makes it the record's only tag link; none removes every tag of the record.
  void SetBoundPOI(vrkPOI_C* poi);
  void SetPosition(double latitude, double longitude, double altitude);
  bool GetPosition(double& latitude, double& longitude, double& altitude) const;
  bool AddToTime(int64_t span);
  std::u16string GetTimeText() const;
  std::u16string GetDateText() const;
  // The position on the track at elapsed time after the matched point, interpolated by time.
  bool GetPositionAtTime(int64_t elapsed, double& latitude, double& longitude) const;

  const std::u16string& GetPath() const { return m_path; }
  const std::u16string& GetExtension() const { return m_extension; }
  const std::u16string& GetFileName() const { return m_fileName; }
  uint64_t GetTime() const { return m_time; }
  vrkFile_C* GetFileRecord() const { return m_fileRecord; }
  vrkPOI_C* GetBoundPOI() const { return m_boundPOI; }
  vrkWayPoint_C* GetMatchedPoint() const { return m_matchedPoint; }
  void SetMatchedPoint(vrkWayPoint_C* point) { m_matchedPoint = point; }
  int32_t GetCameraTimeBias() const { return m_cameraTimeBias; }
  void SetTimeBiases(int32_t camera, int32_t display) {
    m_cameraTimeBias = camera;
    m_displayTimeBias = display;
  }
  int32_t GetDisplayTimeBias() const { return m_displayTimeBias; }

  static CMediaFile* FromFileRecord(const vrkFile_C* record);

 private:
  std::u16string m_path;
  std::u16string m_extension;
  int32_t m_cameraTimeBias = 0;
  int32_t m_displayTimeBias = 0;
  uint64_t m_time = 0;
  vrkFile_C* m_fileRecord = nullptr;
  std::u16string m_fileName;
  vrkPOI_C* m_boundPOI = nullptr;
  bool m_hasPosition = false;
  double m_latitude = 0.0;
  double m_longitude = 0.0;
  double m_altitude = 0.0;
  vrkWayPoint_C* m_matchedPoint = nullptr;
};

// The extension is one of the media types (letter case ignored).
bool IsMediaFile(const CMediaFile& item);
// Last-write time of a file as a file time; 0 when it cannot be opened.
uint64_t GetFileLastWriteTime(const std::u16string& path);
// The media item of the first media file record attached to a POI, or null.
CMediaFile* GetObjectMediaFile(const vrkObj_C* object);
