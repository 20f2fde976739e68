/*
 * Makes zip files through minizip whose header values a test picks itself. The caller describes
 * entries as Items, Write stores them in list order in a new archive and gives one result for the
 * whole job, and ExtendedTime builds bytes that fit an Item's localExtra.
 */
#pragma once

#include <minizip/zip.h>

#include <filesystem>
#include <string>
#include <vector>

// Zip archives made by the tests, with any names, host systems, attributes and extra fields.
namespace ziptest {

struct Item {
  Item(std::string name, std::string data, bool deflate = true, unsigned long versionMadeBy = 20,
       unsigned long externalAttributes = 0x20, std::string localExtra = {})
      : name(std::move(name)),
        data(std::move(data)),
        deflate(deflate),
        versionMadeBy(versionMadeBy),
        externalAttributes(externalAttributes),
        localExtra(std::move(localExtra)) {}

  std::string name;  // stored as it stands (UTF-8)
  std::string data;
  bool deflate;
  unsigned long versionMadeBy;  // high byte: host (0 MS-DOS, 3 UNIX)
  unsigned long externalAttributes;
  std::string localExtra;
  unsigned long dosDate = 0x5A2C6000;  // 2025-01-12 12:00:00
};

inline bool Write(const std::filesystem::path& file, const std::vector<Item>& items) {
  zipFile zip = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const Item& item : items) {
    zip_fileinfo info{};
    info.dosDate = item.dosDate;
    info.external_fa = item.externalAttributes;
    // Once ok is false, the minizip calls of this and the later entries are skipped. The extra
    // field goes into the local header alone, since null is passed for the central one.
    ok = ok && zipOpenNewFileInZip4(zip, item.name.c_str(), &info, item.localExtra.data(),
                                    static_cast<uInt>(item.localExtra.size()), nullptr, 0, nullptr,
                                    item.deflate ? Z_DEFLATED : 0, item.deflate ? 9 : 0, 0, -MAX_WBITS, 8,
                                    Z_DEFAULT_STRATEGY, nullptr, 0, item.versionMadeBy, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, item.data.data(), static_cast<unsigned>(item.data.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  // zipClose comes first in the condition so that it runs, and releases the handle, even after a
  // failed entry.
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// A "UT" extra record with the given flags and times.
inline std::string ExtendedTime(unsigned char flags, const std::vector<int32_t>& times) {
  std::string record = "UT";
  // Counts the flags byte and four bytes per time, but not the tag or the size itself: two times
  // give 9, stored low byte first as 09 00.
  const size_t size = 1 + 4 * times.size();
  record += static_cast<char>(size & 0xFF);
  record += static_cast<char>(size >> 8);
  record += static_cast<char>(flags);
  for (int32_t t : times) {
    for (int i = 0; i < 4; ++i) record += static_cast<char>((static_cast<uint32_t>(t) >> (8 * i)) & 0xFF);
  }
  return record;
}

}  // namespace ziptest
