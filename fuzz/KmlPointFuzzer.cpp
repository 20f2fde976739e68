// Carvello's KML point reader on any file.
#include "FuzzInput.h"
#include "LogPointList.h"
#include "carvello/vrkKMLReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string path = fuzz::Wide(fuzz::InputFile(data, size, "input.kml"));
  vrkKMLReader_C reader;
  LogPointList points(false);
  reader.ReadFile(path.c_str(), points);
  return 0;
}
