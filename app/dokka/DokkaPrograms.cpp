#include "dokka/DokkaPrograms.h"

#include <algorithm>
#include <system_error>

#include "dokka/DokkaLog.h"
#include "dokka/DokkaSettings.h"
#include "ProcessLauncher.h"
#include "utUtf8Text.h"

namespace {

constexpr const char* kReadLogSwitch = "/readLog";

}  // namespace

DokkaPrograms::DokkaPrograms(std::filesystem::path dokkaFolder, ProcessSnapshot snapshot)
    : m_dokkaFolder(std::move(dokkaFolder)), m_snapshot(std::move(snapshot)) {}

std::string DokkaPrograms::ProcessName(int32_t kind) {
  switch (kind) {
    case kProgramWayfarn:
      return "Wayfarn";
    case kProgramVelorit:
      return "Velorit";
    case kProgramSprinta:
      return "Sprinta";
    default:
      return {};
  }
}

std::vector<std::string> DokkaPrograms::RunningNames() const {
  std::vector<std::string> names;
  if (!m_snapshot(names)) names.clear();
  return names;
}

bool DokkaPrograms::IsAnyProgramRunning() const {
  const std::vector<std::string> names = RunningNames();
  return std::any_of(names.begin(), names.end(), [](const std::string& name) {
    return name == ProcessName(kProgramWayfarn) || name == ProcessName(kProgramVelorit) ||
           name == ProcessName(kProgramSprinta);
  });
}

bool DokkaPrograms::IsRunning(int32_t kind) const {
  const std::vector<std::string> names = RunningNames();
  return std::find(names.begin(), names.end(), ProcessName(kind)) != names.end();
}

std::filesystem::path DokkaPrograms::ProgramPath(int32_t kind) const {
  if (kind == kProgramWayfarn || kind == kProgramVelorit) {
    const std::string name = ProcessName(kind);
    return (m_dokkaFolder / ".." / name / name).lexically_normal();
  }
  if (kind == kProgramSprinta) return utToUtf8(GetRacingProgramPath().GetStr());
  return {};
}

LaunchResult DokkaPrograms::LaunchProgram(bool readLog, int32_t kind) const {
  const std::filesystem::path path = ProgramPath(kind);
  if (path.empty()) return LaunchResult::kNothingToStart;
  const std::string name = ProcessName(kind);
  std::error_code error;
  if (!path.is_absolute() || !std::filesystem::is_regular_file(path, error)) {
    DokkaLog("cannot start " + name + ": no program file at \"" + path.string() + "\"");
    return LaunchResult::kMissing;
  }
  std::vector<std::string> arguments;
  if (readLog) arguments.emplace_back(kReadLogSwitch);
  if (!platform::startProgram(path.string(), arguments)) {
    DokkaLog("cannot start " + name + " from \"" + path.string() + "\"");
    return LaunchResult::kNotStarted;
  }
  return LaunchResult::kStarted;
}
