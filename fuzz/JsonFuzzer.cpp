// The lenient JSON reader on any bytes, read narrow and as UTF-16, and the value written back.
#include "FuzzInput.h"
#include "utJsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  utJsonReader_C reader;
  if (std::unique_ptr<utJsonValue_C> value = reader.ParseNarrow(reinterpret_cast<const char*>(data), size))
    value->ToText();
  const std::u16string units = fuzz::Units(data, size);
  if (std::unique_ptr<utJsonValue_C> value = reader.ParseWide(units.data(), units.size())) value->ToText();
  reader.GetErrorText();
  return 0;
}
