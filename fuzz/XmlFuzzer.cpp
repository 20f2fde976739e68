// The validating XML reader of project descriptions on any file.
#include "FuzzInput.h"
#include "owXDoc.h"
#include "utWString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string path = fuzz::Wide(fuzz::InputFile(data, size, "input.xml"));
  utWString_C log;
  owXDoc_C document(&log, nullptr);
  if (document.Load(path.c_str())) document.GetRoot();
  return 0;
}
