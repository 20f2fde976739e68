#include "ProcessList.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool IsProcessFolder(const std::string& name) {
  return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// The kernel marks the link of a program file replaced or removed since its start.
std::string WithoutDeletedMark(std::string name) {
  constexpr std::string_view kDeleted = " (deleted)";
  if (name.size() > kDeleted.size() && name.ends_with(kDeleted)) name.resize(name.size() - kDeleted.size());
  return name;
}

std::string ProgramNameOf(const std::filesystem::path& process) {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink(process / "exe", error);
  if (!error) return WithoutDeletedMark(exe.filename().string());
  // Kernel threads and ended processes have no command line and no program file.
  std::ifstream cmdline(process / "cmdline");
  if (cmdline.peek() == std::ifstream::traits_type::eof()) return {};
  std::ifstream comm(process / "comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

bool listProcessNamesOf(unsigned userId, std::vector<std::string>& names) {
  names.clear();
  std::error_code error;
  std::filesystem::directory_iterator entries("/proc", error);
  if (error) return false;
  for (const std::filesystem::directory_entry& entry : entries) {
    if (!IsProcessFolder(entry.path().filename().string())) continue;
    // The folder of a process belongs to the user the process runs as.
    struct stat owner {};
    if (::stat(entry.path().c_str(), &owner) != 0 || owner.st_uid != userId) continue;
    // A process that ended during the walk leaves nothing to read.
    std::string name = ProgramNameOf(entry.path());
    if (!name.empty()) names.push_back(std::move(name));
  }
  return true;
}

bool listProcessNames(std::vector<std::string>& names) { return listProcessNamesOf(::getuid(), names); }

}  // namespace platform
