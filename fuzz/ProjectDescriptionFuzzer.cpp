// A trip's stored description file ("oxuser.oxx") read as the project file reads it.
#include "FuzzInput.h"
#include "owXDoc.h"
#include "utStrPool.h"
#include "vrkProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string path = fuzz::Wide(fuzz::InputFile(data, size, "oxuser.oxx"));
  utWString_C log;
  utStrPool_C pool(1024);
  owXDoc_C description(&log, &pool);
  if (!description.Load(path.c_str())) return 0;
  vrkProjectFile_C file;
  if (file.ReadDescription(description.GetRoot())) file.GetLanguageName();
  return 0;
}
