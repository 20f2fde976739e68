#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "cmdMgr.h"

// The command log of a test: started in the test's folder, read back as lines of narrow text
// (the lines of these tests are ASCII).
class CommandJournal {
 public:
  explicit CommandJournal(const std::filesystem::path& folder) : m_path(folder / "cmdLog.cmd") {
    cmdMgr_C::Instance().Start(m_path.u16string().c_str(), nullptr);
  }
  ~CommandJournal() { cmdMgr_C::Instance().Start(nullptr, nullptr); }
  CommandJournal(const CommandJournal&) = delete;
  CommandJournal& operator=(const CommandJournal&) = delete;

  std::vector<std::string> Lines() const {
    const std::string bytes = testsupport::TempDir::readFile(m_path);
    std::vector<std::string> lines(1);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const char c = bytes[i];
      if (c == '\n') {
        lines.emplace_back();
      } else if (c != '\r') {
        lines.back() += c;
      }
    }
    if (lines.back().empty()) lines.pop_back();
    return lines;
  }
  // The lines whose command is the name.
  size_t Count(const std::string& name) const {
    size_t count = 0;
    for (const std::string& line : Lines())
      if (line.rfind(name + "(", 0) == 0) ++count;
    return count;
  }

 private:
  std::filesystem::path m_path;
};
