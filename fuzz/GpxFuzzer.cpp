// The GPX and KML track reader on any file, read as each kind.
#include "FuzzInput.h"
#include "ImportXmlTrackFile.h"
#include "LogPointList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const char* name : {"input.gpx", "input.kml"}) {
    const std::u16string path = fuzz::Wide(fuzz::InputFile(data, size, name));
    LogPointList points(false);
    int32_t utc = 0;
    ImportXmlTrackFile(path.c_str(), points, 0, &utc);
  }
  return 0;
}
