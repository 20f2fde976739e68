#pragma once

#include <filesystem>

#include <cstdint>
#include <functional>
#include <vector>

#include "cmdMgr.h"
#include "cmdObj_V.h"
#include "utList.h"
#include "utWString.h"

class LoggerDeviceInfo;
struct DataLogOption_S;
struct vrkLine_C;

// What ConfigGPS stores and sends: the link, the chosen profile of the settings' four, what the
// logger does when full, and the device name.
struct GPSConfigRequest {
  bool autoScan = true;
  int32_t comPort = 0;
  int32_t profile = 0;      // 0 "General", 1 "Car", 2 "Cycling", 3 "Hiking"
  int32_t logFullMode = 0;  // 0 "overwrite", 1 "stop"
  std::vector<DataLogOption_S>* profiles = nullptr;
  bool writeToLogger = false;
  bool autoHotStart = false;
  bool supportDeviceName = false;
  utWString_C deviceName;
};

// Wayfarn's logger commands: read a logger's log (serial, or a V9k drive's .BIN files) into the
// open trip, clear it, configure it, and rebuild a trip from its stored logs. Sessions are the
// parameter-logger sessions of link subtype 5, run on a progress runner's worker. Status 1 "true"
// when done, 2 "false" when it failed; each operation owns its outcome record. User-interface
// thread only.
class gpsCmdObj_C : public cmdObj_V {
 public:
  static constexpr int32_t kCommandCount = 5;
  // Asks which of the lines to keep (ticked is filled, one per line); false when the user
  // cancelled.
  using TrackChooser_F = std::function<bool(utList_C<vrkLine_C*>& lines, std::vector<bool>& ticked)>;

  static gpsCmdObj_C& Instance();
  ~gpsCmdObj_C() override;

  void RegisterCommands() override;
  // The track selection of a read (the track selection dialog); without one every line is kept.
  void SetTrackChooser(TrackChooser_F chooser) { m_chooser = std::move(chooser); }
  // Brings the main window's first page forward after a read (set by the frame).
  void SetShowFirstPage(std::function<void()> show) { m_showFirstPage = std::move(show); }

  // The lines made go to lines. From files: the paths of V9k .BIN files, each that gave a line the
  // user kept also stored in the trip's folder.
  cmdResult_S* ReadLog(utList_C<vrkLine_C*>& lines, bool selectTracks, bool fromFiles,
                       const std::vector<utWString_C>* paths);
  // Deletes the copies of .BIN files that the last read put into the trip's folder (a read the
  // user cancelled keeps none of them).
  void RemoveReadCopies();
  cmdResult_S* ClearLog();
  cmdResult_S* ConfigGPS(const GPSConfigRequest& request, LoggerDeviceInfo* info);
  cmdResult_S* ResetDevice(bool autoScan, int32_t comPort);
  cmdResult_S* Reconnect();
  // Reads the stored logs into a new trip that takes the project's name (the old one is kept as
  // "<name>_bak"); without a log or when one cannot be read, the new trip is deleted, the project
  // stays as it was and the answer is "false".
  cmdResult_S* RebuildFromBinFiles(const utWString_C& projectName,
                                   const std::vector<utWString_C>& storedFiles);

  static cmdResult_S* Cmd_gpsReadLog(utJsonValue_C* param);
  static cmdResult_S* Cmd_gpsClearLog(utJsonValue_C* param);
  // Reads back the texts the journal records ("Car", "stop", "12") as well as numbers.
  static cmdResult_S* Cmd_gpsConfigGPS(utJsonValue_C* param);
  static cmdResult_S* Cmd_gpsReconnect(utJsonValue_C* param);
  static cmdResult_S* Cmd_gpsResetDevice(utJsonValue_C* param);

  // The journal parameters of a request.
  static void ConfigParams(const GPSConfigRequest& request, utJsonValue_C& param);

 private:
  gpsCmdObj_C();
  // Reads one V9k file into the lines; false when it held no track, with reason (when given) saying
  // why, and leftOut (when given) what a good read left out: the record a cut file ends in.
  bool ReadBinFile(const utWString_C& path, utList_C<vrkLine_C*>& lines, utWString_C* reason = nullptr,
                   utWString_C* leftOut = nullptr);
  // Copies a log that was read into the trip's folder (StoredCopyPath), noting a new copy.
  void StoreLog(const std::filesystem::path& file, const utWString_C& folder);

  int32_t m_listener = 0;
  std::vector<std::filesystem::path> m_readCopies;
  TrackChooser_F m_chooser;
  std::function<void()> m_showFirstPage;
  static bool s_registered;
};
