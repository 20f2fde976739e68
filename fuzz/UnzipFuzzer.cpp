// The zip reader on any bytes: every entry listed, located by name and extracted to memory.
#include <vector>

#include "FuzzInput.h"
#include "UnzipReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  UnzipHandle_S* zip = UnzipOpenMemory(data, size, nullptr);
  if (!zip) return 0;
  UnzipEntry_S summary;
  if (UnzipGetEntry(zip, -1, &summary) == 0) {
    // Hostile archives may claim any count; the reader's own checks decide what is extracted.
    for (int32_t i = 0; i < summary.index && i < 64; ++i) {
      UnzipEntry_S entry;
      if (UnzipGetEntry(zip, i, &entry) != 0) continue;
      int32_t found = -1;
      UnzipLocateEntry(zip, entry.name.c_str(), true, &found, nullptr);
      // Streamed in small pieces, at most 1 MB of each entry.
      std::vector<uint8_t> piece(4096);
      uint32_t result = kUnzMore;
      for (int pieces = 0; result == kUnzMore && pieces < 256; ++pieces) {
        size_t length = piece.size();
        result = UnzipExtractToMemory(zip, i, piece.data(), &length);
      }
    }
  }
  UnzipCloseHandle(zip);
  return 0;
}
