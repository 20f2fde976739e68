#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Support of the fuzz targets: a folder of the run (removed at exit) with the settings stores in
// it, so that no target touches the user's own, and the input as a file for the readers that take
// a path.
namespace fuzz {

// The run's folder; the first call also points the settings stores into it.
const std::filesystem::path& RunFolder();
// Writes the input to the named file of the run folder and returns its path.
std::filesystem::path InputFile(const uint8_t* data, size_t size, const std::string& name);
std::u16string Wide(const std::filesystem::path& path);
inline std::string_view Bytes(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }
// The input as UTF-16 units, two bytes each (an odd last byte is dropped).
std::u16string Units(const uint8_t* data, size_t size);

}  // namespace fuzz
