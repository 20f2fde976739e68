#include "dokka/DokkaLog.h"

#include <cstdio>
#include <string>

void DokkaLog(std::string_view line) {
  const std::string text = "Dokka: " + std::string(line) + "\n";
  std::fputs(text.c_str(), stderr);
}
