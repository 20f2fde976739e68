// The decoder of MTK loggers' flash dumps on any bytes, as records and as log points.
#include "FlashLogDecoder.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FlashLogDecoder decoder(data, size);
  LogRecordList records;
  decoder.DecodeRecords(records);
  LogPointList points(false);
  FlashLogDecoder(data, size).DecodeMemoryFile(points);
  return 0;
}
