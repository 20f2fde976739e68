// The raw data manager's reading of a trip's stored log on any file, once named as a session file
// and once as a flash-memory copy.
#include "FuzzInput.h"
#include "LogRecord.h"
#include "wayfarn/RawBinRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const char* name : {"240101_1.BIN", "flash.bin"}) {
    const std::u16string path = fuzz::Wide(fuzz::InputFile(data, size, name));
    LogRecordList records;
    RawBinRecords::ReadLogFile(utWString_C(path.c_str()), records, [](int) {});
  }
  return 0;
}
