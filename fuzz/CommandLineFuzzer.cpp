// The command line parser on any text, whole and as a program's separate arguments.
#include <string>
#include <vector>

#include "CCmdLineParser.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = fuzz::Units(data, size);
  CCmdLineParser line(text.c_str());
  std::u16string name, value;
  for (auto at = line.Begin(); !line.AtEnd(at);) line.Next(at, name, value);
  line.GetVal(u"log");

  // The bytes split at NUL bytes are the arguments after the program's path.
  std::vector<std::string> args{"program", {}};
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back().push_back(static_cast<char>(data[i]));
  }
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  CCmdLineParser parsed(static_cast<int>(argv.size()), argv.data());
  parsed.HasValue(u"readlog");
  return 0;
}
