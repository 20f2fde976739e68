#include "XmlFileDamage.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "owXmlParser.h"

std::u16string XmlFileDamage(const char16_t* path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(path), error);
  if (error) return {};
  if (size == 0) return u"the file is empty";
  owXmlParser parser;
  int code = owXmlParser::kOk;
  if (parser.ParseFile(path, &code) || code != owXmlParser::kRefused) return {};
  const std::string where = " at line " + std::to_string(parser.GetCurrentLineNumber()) + ", column " +
                            std::to_string(parser.GetCurrentColumnNumber() + 1);
  return u"the file is damaged: " + std::u16string(parser.GetErrorString()) +
         std::u16string(where.begin(), where.end());
}
