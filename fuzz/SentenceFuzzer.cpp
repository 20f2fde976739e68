// The framing of the loggers' sentences on any byte stream.
#include "FuzzInput.h"
#include "SentenceParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SentenceParser parser;
  for (size_t i = 0; i < size; ++i)
    if (parser.Push(static_cast<char>(data[i]))) parser.Fields();
  parser.GetDroppedCount();
  return 0;
}
