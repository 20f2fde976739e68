// The packer archive reader on any file: header, every entry, and extraction into a folder of
// the run, whose content must stay inside it.
#include <filesystem>

#include "FileTar.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string archive = fuzz::Wide(fuzz::InputFile(data, size, "input.tar"));
  FileTarHeader_S header;
  if (FileTarReadHeader(archive.c_str(), &header) == 0) {
    for (int number = 1; number <= header.count && number <= 64; ++number) {
      FileTarEntry_S entry;
      FileTarReadEntry(archive.c_str(), &entry, number);
    }
  }
  const std::filesystem::path folder = fuzz::RunFolder() / "tar-out";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  FileTarExtractAll(archive.c_str(), fuzz::Wide(folder).c_str());
  std::filesystem::remove_all(folder);
  return 0;
}
