// The sport database's stored food texts of a daily record on any text.
#include "velorit/CFoodRecord.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = fuzz::Units(data, size);
  int32_t kind = 0;
  double calories = 0;
  utWString_C quantity;
  utWString_C name;
  CFoodRecord::FromText(utWString_C(text.c_str()), kind, calories, quantity, name);
  return 0;
}
