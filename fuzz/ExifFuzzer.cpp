// The photos' EXIF reading on any file.
#include "CPhoto.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A photo of no file and no project, whose reading is then aimed at the input.
  static CPhoto photo(fuzz::Wide(fuzz::RunFolder() / "none.jpg"), 0, 0, nullptr, nullptr);
  photo.ReadExif(fuzz::Wide(fuzz::InputFile(data, size, "input.jpg")));
  return 0;
}
