// Wayfarn's trip archive import on any file, into a workspace of the run that is emptied after
// each input.
#include <filesystem>

#include "FuzzInput.h"
#include "wayfarn/TripArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path workspace = fuzz::RunFolder() / "ws";
  std::filesystem::create_directories(workspace);
  const std::u16string archive = fuzz::Wide(fuzz::InputFile(data, size, "trip.oxm"));
  int32_t error = 0;
  ImportTripArchive(utWString_C(fuzz::Wide(workspace).c_str()), utWString_C(archive.c_str()), utWString_C(),
                    TripImportHooks_S(), error);
  std::filesystem::remove_all(workspace);
  return 0;
}
