// The readers of scanned maps' calibration files (GMI and OziExplorer) on any bytes.
#include "FuzzInput.h"
#include "wayfarn/RasterMapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RasterMapFile::ReadGmi(fuzz::Bytes(data, size));
  RasterMapFile::ReadOziMap(fuzz::Bytes(data, size));
  return 0;
}
