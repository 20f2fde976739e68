/*
 * Reads tracks from a logger or from its stored files into the trip, and clears or configures the
 * logger. Device work goes through RunSession, which keeps settings access on the calling thread
 * and the session on the worker. A read gathers lines first, lets the user drop some, and only
 * then copies the logs behind the kept ones into the trip's folder. Each operation resets its own
 * static outcome and journals its call, so a second run of the same operation overwrites the
 * record of the first. The Cmd_ functions turn journalled parameters back into those calls.
 */
#include "wayfarn/commands/gpsCmdObj.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "wayfarn/commands/AppMainFrame.h"
#include "CPDlgThread.h"
#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "FileReplace.h"
#include "HandOverTrackBuilder.h"
#include "wayfarn/JournalParams.h"
#include "LogPointList.h"
#include "LoggerDeviceInfo.h"
#include "LoggerOperation.h"
#include "LoggerResult.h"
#include "ParamLogTrackBuilder.h"
#include "wayfarn/RepeatedLogs.h"
#include "wayfarn/commands/ReportLoggerProgress.h"
#include "SameFileBytes.h"
#include "wayfarn/TravelDocument_V.h"
#include "wayfarn/TravelLoggerSession.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/V9kBinFile.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "wayfarn/V9kDrive.h"
#include "XMessageBox.h"
#include "cmdOutcome.h"
#include "wayfarn/commands/prjCmdObj.h"
#include "utJsonValue.h"
#include "utMsgHub.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"

namespace {

namespace fs = std::filesystem;

// The names match the ones the operations pass to the journal, so a recorded call and its table
// row must be renamed together.
constexpr cmdEntry_S kCommands[] = {
    {u"gpsReadLog", &gpsCmdObj_C::Cmd_gpsReadLog},         {u"gpsClearLog", &gpsCmdObj_C::Cmd_gpsClearLog},
    {u"gpsConfigGPS", &gpsCmdObj_C::Cmd_gpsConfigGPS},     {u"gpsReconnect", &gpsCmdObj_C::Cmd_gpsReconnect},
    {u"gpsResetDevice", &gpsCmdObj_C::Cmd_gpsResetDevice},
};
// RegisterCommands hands kCommandCount over with the table, so a row added without raising the
// count stops the build here.
static_assert(std::size(kCommands) == gpsCmdObj_C::kCommandCount);

// The index is the profile number. ConfigParams writes the name for an index and Cmd_gpsConfigGPS
// searches the name to get the index back, so reordering would change what recorded calls mean.
constexpr const char16_t* kProfileNames[] = {u"General", u"Car", u"Cycling", u"Hiking"};
constexpr const char16_t* kNewProject = u"New Project";
// The working name of a rebuild: RebuildFromBinFiles creates the trip under it, deletes it by that
// name when a log fails, and renames it only after a save.
constexpr const char16_t* kRebuildProject = u"__New Project__";

// The object registers with the hub to get the id in m_listener, which it passes along with its
// own messages; what arrives here is dropped.
int32_t Ignore(int32_t, int32_t, utHubParam_C, void*) { return 0; }

std::u16string Std(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

void Journal(const char16_t* name, const utJsonValue_C& param) { cmdMgr_C::Instance().LogCall(name, &param); }

const char16_t* TrueFalse(bool on) { return on ? u"true" : u"false"; }

// A box with a remembered "Don't show again" under the commands' name and the number.
uint32_t RememberedBox(uint32_t textId, uint32_t captionId, uint32_t style, uint32_t number,
                       const utWString_C& text) {
  XMessageBoxParams params;
  params.keyText = utWString_C(u"gpsCmdObj");
  params.keyNumber = number;
  params.ownCaptions = true;
  params.captions[XMB::kDontShowCaption] = LoadLangString(IDS_DONT_SHOW_AGAIN);
  // A text that is given wins over textId. The nearly-full question uses this: it passes its
  // formatted percent as text and 0 as the id.
  const utWString_C shown = text.IsEmpty() ? LoadLangString(textId) : text;
  return XMessageBox(GetAppMainFrame(), shown.GetStr(), LoadLangString(captionId).GetStr(),
                     style | XMB::kDontShow, &params);
}

// Runs the session's work behind the logger progress window; the result of the work. The settings
// are read and written on this thread, before and after the run.
int32_t RunSession(CPDlgThread& runner, uint32_t titleId,
                   const std::function<int32_t(TravelLoggerSession&)>& work) {
  const utWString_C title = LoadLangString(titleId);
  runner.SetTitle(title.GetStr());
  runner.SetText(1, title.GetStr());
  runner.SetCancelText(LoadLangString(IDS_CANCEL).GetStr());
  runner.SetPosRange(0, 100);
  const bool autoScan = CRegistrySetting::g_GetGPSAutoScan();
  const int32_t comPort = CRegistrySetting::g_GetGPSComPort();
  int32_t port = 0;
  int32_t baud = 0;
  bool answered = false;
  const int32_t result = runner.Run([&] {
    // The runner goes in as the user data that ReportLoggerProgress casts back to CPDlgThread, so
    // the pointer must be of exactly that type. The session lives and ends inside the worker's
    // function.
    TravelLoggerSession session(LoggerLinkSettings::kSubtype, autoScan, comPort, &ReportLoggerProgress, &runner,
                                runner.CancelFlag());
    const int32_t done = work(session);
    // Port and baud rate are asked for while the session still exists, and only after a good
    // result; done is returned unchanged even if they are not available.
    answered = done == LoggerResult::kOk && session.GetPortAndBaud(port, baud);
    return done;
  });
  // The port that answered becomes the comPort of the next run. After a failed run both settings
  // keep their old values.
  if (answered) {
    CRegistrySetting::g_SetGPSComPort(port);
    CRegistrySetting::g_SetGPSBaudRate(baud);
  }
  return result;
}

// A free name in the folder for a copy of the file: its own, unless another file of that name is
// there already.
fs::path StoredCopyPath(const fs::path& file, const fs::path& folder) {
  const fs::path same = folder / file.filename();
  std::error_code error;
  // The file's own name is reused when it is free, when it already is the source file, or, by the
  // next line, when the file there holds the same bytes. Only different content goes on to a
  // numbered name.
  if (!fs::exists(same, error) || fs::equivalent(file, same, error)) return same;
  if (SameFileBytes(file, same)) return same;
  // Numbering starts at 2, so a second, different log.BIN becomes log_2.BIN and a third log_3.BIN.
  for (int n = 2;; ++n) {
    const fs::path candidate =
        folder / (file.stem().string() + "_" + std::to_string(n) + file.extension().string());
    if (!fs::exists(candidate, error)) return candidate;
  }
}

std::vector<fs::path> Paths(const std::vector<utWString_C>& texts) {
  std::vector<fs::path> paths;
  for (const utWString_C& text : texts) paths.emplace_back(Std(text));
  return paths;
}

// "\n<file>: <what>." on the lines of a notice, the file by the name the log list shows.
void AppendFileLine(utWString_C& lines, const utWString_C& file, const utWString_C& what) {
  // The newline comes first on each line. As AppendNotice ends its heading with a newline too, an
  // empty line separates the heading from the list of files.
  lines.Append(u"\n");
  lines.Append(V9kDrive::ListedName(file).GetStr());
  lines.Append(u": ");
  lines.Append(what.GetStr());
  lines.Append(u".");
}

// A heading and its file lines, a blank line apart from what the notice says before.
void AppendNotice(utWString_C& text, uint32_t headingId, const utWString_C& lines) {
  if (!text.IsEmpty()) text.Append(u"\n\n");
  text.Append(LoadLangString(headingId).GetStr());
  text.Append(u"\n");
  text.Append(lines.GetStr());
}

// The number of a member: a number as it is, a decimal text read as such.
int32_t Number(utJsonValue_C* param, const char16_t* key) {
  const utWString_C text = journal::Text(param, key);
  return text.IsEmpty() ? journal::Int(param, key) : text.ToInt();
}

}  // namespace

bool gpsCmdObj_C::s_registered = false;

gpsCmdObj_C& gpsCmdObj_C::Instance() {
  static gpsCmdObj_C instance;
  return instance;
}

gpsCmdObj_C::gpsCmdObj_C() { m_listener = GetPrjMsgHub().Register(&Ignore, nullptr); }

gpsCmdObj_C::~gpsCmdObj_C() { GetPrjMsgHub().Unregister(m_listener); }

void gpsCmdObj_C::RegisterCommands() { RegisterTableOnce(s_registered, kCommandCount, kCommands); }

// The reason text decides the result: the read counts as good only while why is empty, so each
// failing branch has to set a text. An active project is required because it is dereferenced; both
// callers see to that first.
bool gpsCmdObj_C::ReadBinFile(const utWString_C& path, utList_C<vrkLine_C*>& lines, utWString_C* reason,
                              utWString_C* leftOut) {
  TripMgr& workspace = TripMgr::Instance();
  const fs::path file(Std(path));
  std::FILE* stream = std::fopen(file.c_str(), "rb");
  std::error_code error;
  utWString_C why;
  if (stream == nullptr) {
    why = LoadLangString(IDS_LOG_CANNOT_OPEN);
  } else if (fs::file_size(file, error) == 0) {
    // On an error file_size returns the largest possible value, not 0, so a file whose size cannot
    // be asked goes on to the reader instead of being called empty.
    why = LoadLangString(IDS_LOG_EMPTY_FILE);
  } else {
    LogPointList points(false);
    V9kReadNotes_S notes;
    const int32_t read =
        ReadV9kBinFile(*workspace.GetActiveProject(), workspace.GetRouteType(), lines, stream, points, &notes);
    // A negative count is split by loneRecords and a zero count by tailBytes. For example, read 0
    // with 10 tail bytes means the file is shorter than one record, while read 3 with 10 tail
    // bytes is a success that only fills leftOut.
    if (read < 0 && notes.loneRecords > 0)
      why = LoadLangString(IDS_LOG_LONE_RECORDS);
    else if (read < 0)
      why = LoadLangString(IDS_LOG_NO_FIX);
    else if (read == 0 && notes.tailBytes > 0)
      why = LoadLangString(IDS_LOG_SHORTER_THAN_RECORD);
    else if (read == 0)
      why = LoadLangString(IDS_LOG_NO_RECORD);
    if (read > 0 && notes.tailBytes > 0 && leftOut != nullptr)
      *leftOut = LoadLangString(IDS_LOG_LAST_RECORD_CUT);
  }
  // The stream is opened before the size is tested, so this one close serves the empty-file branch
  // as well as the normal one.
  if (stream != nullptr) std::fclose(stream);
  if (reason != nullptr) *reason = why;
  return why.IsEmpty();
}

void gpsCmdObj_C::StoreLog(const fs::path& file, const utWString_C& folder) {
  std::error_code error;
  const fs::path copy = StoredCopyPath(file, fs::path(Std(folder)));
  // Must be asked before copying, since afterwards the file exists either way. Only a fresh copy
  // is noted, which keeps RemoveReadCopies from deleting a file that was in the folder before.
  const bool fresh = !fs::exists(copy, error);
  if (ReplaceFileWithCopy(file, copy) && fresh)
    m_readCopies.push_back(copy);
}

void gpsCmdObj_C::RemoveReadCopies() {
  std::error_code error;
  // An error on one file is ignored so that the rest are still removed. Clearing the list
  // afterwards makes a second call do nothing.
  for (const fs::path& copy : m_readCopies) fs::remove(copy, error);
  m_readCopies.clear();
}

// Works in stages: make sure a trip is open, fill the lines from files or from the logger, drop
// the lines not chosen, store the logs, then refresh the views. The stages share line indexes
// counted before anything is dropped, so the order of lines must not change between reading and
// storing.
cmdResult_S* gpsCmdObj_C::ReadLog(utList_C<vrkLine_C*>& lines, bool selectTracks, bool fromFiles,
                                  const std::vector<utWString_C>* paths) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  cmdOutcome::Journal(u"gpsReadLog");
  TripMgr& workspace = TripMgr::Instance();
  if (workspace.GetActiveProject() == nullptr) prjCmdObj_C::Instance().NewProject(utWString_C(kNewProject));
  // Tested a second time because creating the new trip may have failed, and the code below
  // dereferences the project.
  if (workspace.GetActiveProject() == nullptr) return cmdOutcome::Done(outcome, false);
  if (!fromFiles)
    RememberedBox(IDS_GPS_CONNECT_FIRST, IDS_GPS_CONNECTING, XMB::kOk | XMB::kIconInformation, 647, {});
  WaitCursor wait;
  LoggerDeviceInfo info;
  // With -1 the test for more than 80 percent fails, so a read from files, which does not fill
  // info, never offers to clear a logger.
  info.memoryUsedPercent = -1;
  // Emptied before the early exits below, so after a failed or cancelled read the list holds no
  // copies of an earlier one.
  m_readCopies.clear();
  bool allRead = true;
  // The files read, each with the indexes of the lines it gave; stored once the lines kept are known.
  struct ReadLog_S {
    fs::path file;
    // The range runs from first up to but not including end: a file that adds 2 lines to a list of
    // 3 gets first 3 and end 5.
    size_t first;
    size_t end;
  };
  std::vector<ReadLog_S> logs;
  if (fromFiles) {
    // Every file is read but a copy of another chosen one; one notice names each file that gave no
    // track with the reason, and each copy and each file read in part with what was left out.
    const std::vector<utWString_C> chosen = paths != nullptr ? *paths : std::vector<utWString_C>();
    const std::vector<int32_t> readInstead = FindRepeatedLogs(Paths(chosen));
    utWString_C failed;
    utWString_C partly;
    for (size_t i = 0; i < chosen.size(); ++i) {
      const utWString_C& path = chosen[i];
      // One entry per chosen path: a negative one means the file is read itself, any other is the
      // index of the file read in its place.
      if (readInstead[i] >= 0) {
        const utWString_C& read = chosen[static_cast<size_t>(readInstead[i])];
        AppendFileLine(partly, path, FormatLangString(LoadLangString(IDS_LOG_COPY_OF).GetStr(), {V9kDrive::ListedName(read)}));
        continue;
      }
      utWString_C reason;
      utWString_C leftOut;
      const auto before = static_cast<size_t>(lines.GetCount());
      if (!ReadBinFile(path, lines, &reason, &leftOut)) {
        AppendFileLine(failed, path, reason);
        continue;
      }
      logs.push_back({fs::path(Std(path)), before, static_cast<size_t>(lines.GetCount())});
      if (!leftOut.IsEmpty()) AppendFileLine(partly, path, leftOut);
    }
    if (!failed.IsEmpty() || !partly.IsEmpty()) {
      utWString_C text;
      if (!failed.IsEmpty()) AppendNotice(text, IDS_READ_LOG_FAILED, failed);
      if (!partly.IsEmpty()) AppendNotice(text, IDS_LOGS_LEFT_OUT_IN_PART, partly);
      XMessageBox(GetAppMainFrame(), text.GetStr(), kWayfarnAppName, XMB::kOk, nullptr);
    }
    if (!failed.IsEmpty()) {
      // Without a single line the read ends here. With some good files it goes on, keeps and
      // stores their tracks, and allRead turns only the final answer to false.
      if (lines.GetCount() == 0) return cmdOutcome::Done(outcome, false);
      allRead = false;
    }
  } else {
    CPDlgThread runner;
    // The worker only reads the logger; the tracks are made in the trip on this thread.
    ParamLogTrackBuilder tracks(*workspace.GetActiveProject(), workspace.GetRouteType(), lines);
    // Refers to both the runner and the track builder, so it is declared after them and destroyed
    // before them.
    HandOverTrackBuilder handOver(runner, tracks);
    const int32_t separation = CRegistrySetting::g_GetSeparateTrackMinute();
    int32_t result = RunSession(runner, IDS_GPS_CONNECTING, [&](TravelLoggerSession& session) {
      return session.DownloadLog(handOver, separation, &info);
    });
    // The download can succeed while making the tracks fails, so a good session result is replaced
    // by the builder's. A session error is kept as it is.
    if (result == LoggerResult::kOk) result = handOver.Result();
    if (result != LoggerResult::kOk) {
      runner.Collapse();
      ShowDeviceError(GetAppMainFrame(), result);
      return cmdOutcome::Done(outcome, false);
    }
    runner.Close();
  }
  // All lines start ticked, so a read without selection keeps everything. The range test in kept()
  // covers a chooser that returns fewer entries than there are lines: an index past the end counts
  // as not kept.
  std::vector<bool> ticked(static_cast<size_t>(lines.GetCount()), true);
  const auto kept = [&ticked](size_t index) { return index < ticked.size() && ticked[index]; };
  if (selectTracks && lines.GetCount() > 0) {
    const bool chosen = !m_chooser || m_chooser(lines, ticked);
    // The lines left out are deleted and leave the list.
    size_t index = 0;
    for (utListNode_S* pos = lines.GetHeadPosition(); pos; ++index) {
      // GetNext moves pos on before the node is removed, so the walk does not depend on a node
      // that is gone. The index still advances for removed lines, which keeps it in step with
      // ticked.
      utListNode_S* node = pos;
      vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
      // After a cancel chosen is false, so lines are deleted whatever their ticks say.
      if (chosen && kept(index)) continue;
      DeleteLine(line, true);
      lines.RemoveAt(node);
    }
    // Leaves before any StoreLog, so a cancelled read puts no file into the trip's folder.
    if (!chosen) {
      lines.RemoveAll();
      return cmdOutcome::Done(outcome, false);
    }
  }
  // Only a log that gave a line the user kept is stored in the trip.
  for (const ReadLog_S& log : logs) {
    // One kept line is enough to store the whole file. With first 3 and end 5, a tick at 4 alone
    // stores the log; no tick at 3 or 4 leaves it out. The ranges still fit after lines were
    // removed because ticked keeps the original positions.
    bool any = false;
    for (size_t index = log.first; index < log.end; ++index) any = any || kept(index);
    if (any) StoreLog(log.file, workspace.GetProjectFolder());
  }
  // Follows the removal above, so photos are matched against the lines that remain.
  CPhotoManager::GetInstance().RebindPhotos();
  // Exactly 80 percent stays quiet; 81 brings the question.
  if (info.memoryUsedPercent > 80) {
    const utWString_C text =
        FormatLangString(LoadLangString(IDS_LOGGER_NEARLY_FULL).GetStr(), {info.memoryUsedPercent, u"%"});
    const uint32_t answer =
        RememberedBox(0, IDS_LOGGER_NEARLY_FULL_CAPTION, XMB::kOkCancel | XMB::kIconInformation, 830, text);
    // Only the low byte is compared with the button, so further bits in the answer cannot hide an
    // OK. ClearLog has its own outcome record and leaves this read's record alone.
    if ((answer & 0xFF) == XMB::kIdOk) ClearLog();
  }
  if (m_showFirstPage) m_showFirstPage();
  ContentChangedMsg::Send(m_listener, 0);
  // Placed after the refresh because a read with some failed files has still added lines that the
  // views must show.
  if (!allRead) return cmdOutcome::Done(outcome, false);
  cmdOutcome::Done(outcome, true);
  return cmdOutcome::Store(outcome);
}

cmdResult_S* gpsCmdObj_C::ClearLog() {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  cmdOutcome::Journal(u"gpsClearLog");
  WaitCursor wait;
  CPDlgThread runner;
  const int32_t result =
      RunSession(runner, IDS_GPS_CLEARING, [](TravelLoggerSession& session) { return session.ClearLog(); });
  runner.Close();
  if (result != LoggerResult::kOk) {
    ShowDeviceError(GetAppMainFrame(), result);
    return cmdOutcome::Done(outcome, false);
  }
  XMessageBox(GetAppMainFrame(), LoadLangString(IDS_GPS_LOG_EMPTY).GetStr(), kWayfarnAppName,
              XMB::kOk | XMB::kIconInformation, nullptr);
  cmdOutcome::Done(outcome, true);
  return cmdOutcome::Store(outcome);
}

// Writes the values as the texts that Cmd_gpsConfigGPS reads back, and leaves a member out to say
// it is off. With auto scan off, port 5 and "Car" with only a period of 10 ticked, the result
// holds comPort "5", logMode "Car" and minTime "10", but no minDist or minSpeed.
void gpsCmdObj_C::ConfigParams(const GPSConfigRequest& request, utJsonValue_C& param) {
  param.SetObject();
  journal::SetText(param, u"autoScan", utWString_C(TrueFalse(request.autoScan)));
  auto decimal = [](int32_t value) { return utWString_C(utFromUtf8(std::to_string(value)).c_str()); };
  if (!request.autoScan) journal::SetText(param, u"comPort", decimal(request.comPort));
  // A profile outside 0 to 3 is written as "General" without limits, which avoids reading past the
  // names; ConfigGPS then answers false for it.
  const bool known = request.profile >= 0 && request.profile < 4;
  journal::SetText(param, u"logMode", utWString_C(kProfileNames[known ? request.profile : 0]));
  journal::SetText(param, u"logFullMode", utWString_C(request.logFullMode == 0 ? u"overwrite" : u"stop"));
  if (known && request.profiles != nullptr &&
      static_cast<size_t>(request.profile) < request.profiles->size()) {
    const DataLogOption_S& chosen = (*request.profiles)[static_cast<size_t>(request.profile)];
    if (chosen.periodChecked) journal::SetText(param, u"minTime", decimal(chosen.period));
    if (chosen.distanceChecked) journal::SetText(param, u"minDist", decimal(chosen.distance));
    if (chosen.speedChecked) journal::SetText(param, u"minSpeed", decimal(chosen.speed));
  }
  journal::SetText(param, u"autoHotStart", utWString_C(TrueFalse(request.autoHotStart)));
  journal::SetText(param, u"supportDeviceName", utWString_C(TrueFalse(request.supportDeviceName)));
  if (request.supportDeviceName) journal::SetText(param, u"deviceName", request.deviceName);
}

cmdResult_S* gpsCmdObj_C::ConfigGPS(const GPSConfigRequest& request, LoggerDeviceInfo* info) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  utJsonValue_C param;
  ConfigParams(request, param);
  Journal(u"gpsConfigGPS", param);
  CRegistrySetting::g_SetGPSAutoScan(request.autoScan);
  // With auto scan on, the request's port may be just the default 0, so the stored port is left
  // alone.
  if (!request.autoScan) CRegistrySetting::g_SetGPSComPort(request.comPort);
  const bool known = request.profile >= 0 && request.profile < 4 && request.profiles != nullptr &&
                     static_cast<size_t>(request.profile) < request.profiles->size();
  // The journal entry and the link settings are already written at this point; an unknown profile
  // stops only the profile settings and the write to the logger.
  if (!known) return cmdOutcome::Done(outcome, false);
  CRegistrySetting::g_SetGPSLogMode(request.profile);
  CRegistrySetting::g_SetGPSLogOptions(*request.profiles);
  bool ok = true;
  if (request.writeToLogger) {
    const DataLogOption_S& chosen = (*request.profiles)[static_cast<size_t>(request.profile)];
    LoggerDeviceInfo local;
    // The session gets this object by reference on the worker, so it has to outlive the run. The
    // caller's own info is used when there is one, the local one otherwise.
    LoggerDeviceInfo& wanted = info != nullptr ? *info : local;
    // An unticked period is sent as 0 whatever number the profile still holds: 15 without its tick
    // gives SetLogMode(0).
    wanted.SetLogMode(chosen.periodChecked ? chosen.period : 0);
    if (request.supportDeviceName) {
      // The logger keeps 8-bit names: other characters become '?'.
      std::string name;
      // Works on UTF-16 units: U+00E9 is kept as the byte 233, U+4E2D becomes one '?', and a
      // character stored as a surrogate pair becomes two.
      for (const char16_t unit : Std(request.deviceName)) name += unit < 256 ? static_cast<char>(unit) : '?';
      wanted.deviceName = utAString_C(name.c_str());
    }
    CPDlgThread runner;
    const int32_t result = RunSession(runner, IDS_GPS_CONNECTING, [&](TravelLoggerSession& session) {
      return session.WriteLogMode(wanted);
    });
    if (result != LoggerResult::kOk) {
      runner.Collapse();
      ShowDeviceError(GetAppMainFrame(), result);
      // Only the answer changes; the settings saved above stay saved although the logger did not
      // take them.
      ok = false;
    }
  }
  cmdOutcome::Done(outcome, ok);
  return cmdOutcome::Store(outcome);
}

cmdResult_S* gpsCmdObj_C::ResetDevice(bool autoScan, int32_t comPort) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  utJsonValue_C param(utJsonValue_C::TypeObject);
  journal::SetText(param, u"autoScan", utWString_C(TrueFalse(autoScan)));
  if (!autoScan)
    journal::SetText(param, u"comPort", utWString_C(utFromUtf8(std::to_string(comPort)).c_str()));
  Journal(u"gpsResetDevice", param);
  cmdOutcome::Done(outcome, true);
  return cmdOutcome::Store(outcome);
}

cmdResult_S* gpsCmdObj_C::Reconnect() {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  Journal(u"gpsReconnect", utJsonValue_C(utJsonValue_C::TypeObject));
  cmdOutcome::Done(outcome, true);
  return cmdOutcome::Store(outcome);
}

// Builds the replacement completely under its working name and swaps names at the very end, so a
// failure in reading or saving leaves the old trip under its own name.
cmdResult_S* gpsCmdObj_C::RebuildFromBinFiles(const utWString_C& projectName,
                                              const std::vector<utWString_C>& storedFiles) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  cmdOutcome::Journal(u"gpsReadLog");
  TravelDocument_V* document = GetTravelDocument();
  if (document == nullptr || storedFiles.empty()) return cmdOutcome::Done(outcome, false);
  WaitCursor wait;
  const utWString_C rebuilt(kRebuildProject);
  if (prjCmdObj_C::Instance().NewProject(rebuilt)->status != 1) return cmdOutcome::Done(outcome, false);
  utList_C<vrkLine_C*> lines;
  const utWString_C folder = TripMgr::Instance().GetProjectFolder();
  bool ok = true;
  // A stored copy of another stored log adds no track of its own.
  const std::vector<int32_t> readInstead = FindRepeatedLogs(Paths(storedFiles));
  // The loop stops at the first log that cannot be read, and the whole rebuild is then given up
  // rather than finished with tracks missing.
  for (size_t i = 0; i < storedFiles.size() && ok; ++i) {
    if (readInstead[i] >= 0) continue;
    ok = ReadBinFile(storedFiles[i], lines);
    // Gives the new trip its own copy of the log in its own folder.
    if (ok) StoreLog(fs::path(Std(storedFiles[i])), folder);
  }
  TripMgr& workspace = TripMgr::Instance();
  if (!ok || lines.GetCount() == 0) {
    document->DeleteProject(rebuilt, false);
    return cmdOutcome::Done(outcome, false);
  }
  document->SetModifiedFlag(true);
  // A rebuild that is not stored whole never takes the trip's name; the document told why.
  if (!document->SaveProject()) return cmdOutcome::Done(outcome, false);
  utWString_C backup = projectName;
  backup.Append(u"_bak");
  // The old name must be free before the rebuild can take it: Alps becomes Alps_bak, then the
  // working name becomes Alps. If the first rename fails, the second is not tried.
  const bool moved = workspace.RenameProject(projectName, backup) == TripMgr::kOk;
  if (!moved || workspace.RenameProject(rebuilt, projectName) != TripMgr::kOk) {
    // The damaged trip keeps (or gets back) its name; the rebuild stays under its own.
    if (moved) workspace.RenameProject(backup, projectName);
    XMessageBox(GetAppMainFrame(), FormatLangString(LoadLangString(IDS_ERR_RENAME_PROJECT).GetStr(), {projectName}).GetStr(),
                kWayfarnAppName, XMB::kOk | XMB::kIconStop, nullptr);
    return cmdOutcome::Done(outcome, false);
  }
  cmdOutcome::Done(outcome, true);
  return cmdOutcome::Store(outcome);
}

cmdResult_S* gpsCmdObj_C::Cmd_gpsReadLog(utJsonValue_C*) {
  // The list holds only pointers and goes away on return; the lines themselves were made in the
  // trip.
  utList_C<vrkLine_C*> lines;
  return Instance().ReadLog(lines, true, false, nullptr);
}

// The question was asked when the clear was journalled; a replay runs it as it was.
cmdResult_S* gpsCmdObj_C::Cmd_gpsClearLog(utJsonValue_C*) { return Instance().ClearLog(); }

cmdResult_S* gpsCmdObj_C::Cmd_gpsConfigGPS(utJsonValue_C* param) {
  GPSConfigRequest request;
  request.autoScan = Std(journal::Text(param, u"autoScan")) == u"true";
  if (!request.autoScan) request.comPort = Number(param, u"comPort");
  const std::u16string mode = Std(journal::Text(param, u"logMode"));
  // The number is only a fallback: a text such as "Car" matches in the loop and replaces it with
  // 1.
  request.profile = journal::Int(param, u"logMode");
  for (int32_t i = 0; i < 4; ++i) {
    if (mode == kProfileNames[i]) request.profile = i;
  }
  const std::u16string full = Std(journal::Text(param, u"logFullMode"));
  request.logFullMode = full == u"overwrite" ? 0 : full == u"stop" ? 1 : journal::Int(param, u"logFullMode");
  // Takes the address of the settings' own list, not of a copy, so the edits below are made in the
  // very list that ConfigGPS passes on to be stored.
  request.profiles = &CRegistrySetting::g_GetGPSLogOptions();
  if (request.profile >= 0 && static_cast<size_t>(request.profile) < request.profiles->size()) {
    DataLogOption_S& chosen = (*request.profiles)[static_cast<size_t>(request.profile)];
    // Ties each key to the flag and value of the chosen profile by reference, so the loop changes
    // the profile in place.
    struct Field {
      const char16_t* key;
      uint8_t& flag;
      int32_t& value;
    };
    const Field fields[] = {{u"minTime", chosen.periodChecked, chosen.period},
                            {u"minDist", chosen.distanceChecked, chosen.distance},
                            {u"minSpeed", chosen.speedChecked, chosen.speed}};
    for (const Field& field : fields) {
      const utJsonValue_C* member =
          param != nullptr && param->GetObject() != nullptr ? param->ObjectGetOrAdd(field.key) : nullptr;
      // ObjectGetOrAdd adds an absent member, and its TypeNone is what marks it as not given. With
      // minTime "10" alone, the period is ticked and set to 10, while distance and speed lose
      // their ticks but keep their numbers.
      field.flag = member != nullptr && member->GetType() != utJsonValue_C::TypeNone ? 1 : 0;
      if (field.flag) field.value = Number(param, field.key);
    }
  }
  request.autoHotStart = Std(journal::Text(param, u"autoHotStart")) == u"true";
  request.deviceName = journal::Text(param, u"deviceName");
  // Without this ConfigGPS would change the stored settings only and not contact the logger.
  request.writeToLogger = true;
  return Instance().ConfigGPS(request, nullptr);
}

cmdResult_S* gpsCmdObj_C::Cmd_gpsReconnect(utJsonValue_C*) { return Instance().Reconnect(); }

cmdResult_S* gpsCmdObj_C::Cmd_gpsResetDevice(utJsonValue_C* param) {
  const bool autoScan = Std(journal::Text(param, u"autoScan")) == u"true";
  return Instance().ResetDevice(autoScan, autoScan ? 0 : Number(param, u"comPort"));
}
