#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "wayfarn/TravelDocument_V.h"
#include "wayfarn/V9kLogRecord.h"
#include "wayfarn/TripMgr.h"

// Test pieces of the logger commands and the trip wizards: V9k session files and a trip document
// that does its work through the workspace manager.

inline constexpr int32_t k20100512 = 1273672980;  // 2010-05-12 14:03:00 UTC

inline void Put(std::string& bytes, size_t at, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// A V9k session of count records a second apart, moving east.
inline std::string Session(int count, int32_t start) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    std::string record(V9kLogRecord::kSize, '\0');
    Put(record, 4, std::bit_cast<uint64_t>(2503.5), 8);
    Put(record, 12, std::bit_cast<uint64_t>(12130.0 + 0.01 * i), 8);
    Put(record, 20, static_cast<uint32_t>(start + i), 4);
    Put(record, 24, std::bit_cast<uint32_t>(20.0f), 4);
    bytes += record;
  }
  return bytes;
}

// A trip document over the workspace manager, as the program's does the work.
class WorkspaceDocument : public TravelDocument_V {
 public:
  bool CreateProject(const utWString_C& name, const utWString_C&, bool) override {
    utWString_C wanted = name;
    int32_t error = -1;
    return TripMgr::Instance().NewProject(wanted, error, true) != nullptr;
  }
  bool OpenProject(const utWString_C& name) override {
    int32_t error = -1;
    return TripMgr::Instance().OpenProject(name, error) != nullptr;
  }
  bool SaveProject() override { return TripMgr::Instance().SaveProject() == TripMgr::kOk; }
  bool SaveProjectAs(const utWString_C&) override { return false; }
  utWString_C ImportArchive(const utWString_C&, bool) override { return {}; }
  bool ExportArchive(const utWString_C&, const utWString_C&) override { return false; }
  bool DeleteProject(const utWString_C& name, bool) override {
    return TripMgr::Instance().DeleteProject(name) == TripMgr::kOk;
  }
  void SetModifiedFlag(bool modified) override { this->modified = modified; }
  bool IsModified() const override { return modified; }
  bool modified = false;
};

