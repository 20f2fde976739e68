/*
 * Splits a command line into switches and keeps them in a map for lookup or for a walk in name
 * order. Parse scans one text, in which blanks separate switches; ParseArgs takes arguments that
 * are already split, so blanks inside them belong to the switch. Both clear the earlier result and
 * feed ParseSwitch, which hands each name and value to Store. Storing and searching build their
 * keys with the same function, so they agree on letter case.
 */
#include "CCmdLineParser.h"

#include "utUtf8Text.h"
#include "utWString.h"

CCmdLineParser::CCmdLineParser(const char16_t* commandLine, bool caseSensitive)
    : caseSensitive_(caseSensitive) {
  Parse(commandLine);
}

CCmdLineParser::CCmdLineParser(int argc, const char* const* argv, bool caseSensitive)
    : caseSensitive_(caseSensitive) {
  ParseArgs(argc, argv);
}

CCmdLineParser::~CCmdLineParser() { switches_.clear(); }

void CCmdLineParser::Parse(const char16_t* commandLine) {
  if (commandLine == nullptr) return;
  commandLine_ = commandLine;
  switches_.clear();
  // A view into commandLine_, which must not change while the loop runs.
  const std::u16string_view text = commandLine_;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t prefix = text.find_first_of(u"-/", pos);
    if (prefix == std::u16string_view::npos || prefix + 1 >= text.size()) break;
    // The returned count includes the prefix, so the scan moves on. In "-a:1 /b" the first switch
    // uses 5 units, and the next search starts at the "/".
    pos = prefix + ParseSwitch(text.substr(prefix), true);
  }
}

void CCmdLineParser::ParseArgs(int argc, const char* const* argv) {
  commandLine_.clear();
  switches_.clear();
  for (int i = 1; i < argc && argv != nullptr; ++i) {
    if (argv[i] == nullptr) continue;
    const std::u16string arg = utFromUtf8(argv[i]);
    // Joined for CommandLine() with single blanks and no added quotes, so the original argument
    // borders cannot be told from it.
    if (!commandLine_.empty()) commandLine_ += u' ';
    commandLine_ += arg;
    if (arg.size() > 1 && (arg[0] == u'-' || arg[0] == u'/')) ParseSwitch(arg, false);
  }
}

size_t CCmdLineParser::ParseSwitch(std::u16string_view text, bool stopAtBlank) {
  const std::u16string_view body = text.substr(1);  // a second dash belongs to the name
  const size_t delimiter = stopAtBlank ? body.find_first_of(u" :") : body.find(u':');
  if (delimiter == std::u16string_view::npos) {
    Store(body, {});
    return text.size();
  }
  const std::u16string_view name = body.substr(0, delimiter);
  // An index into text, not body: one unit for the prefix and one to step past the delimiter.
  const size_t valueStart = delimiter + 2;
  if (body[delimiter] == u' ' || valueStart == text.size()) {
    Store(name, {});
    return valueStart;
  }
  const std::u16string_view rest = text.substr(valueStart);
  if (rest[0] == u'"') {
    const size_t close = rest.find(u'"', 1);
    // Without a closing quote the value is all that follows the opening one.
    if (close == std::u16string_view::npos) {
      Store(name, rest.substr(1));
      return text.size();
    }
    Store(name, rest.substr(1, close - 1));
    // For -f:"a b" the value starts at 3 and the closing quote is 4 units on, so 8 units are used,
    // both quotes included.
    return valueStart + close + 1;
  }
  const size_t blank = stopAtBlank ? rest.find(u' ') : std::u16string_view::npos;
  if (blank == std::u16string_view::npos) {
    Store(name, rest);
    return text.size();
  }
  Store(name, rest.substr(0, blank));
  return valueStart + blank + 1;
}

void CCmdLineParser::Store(std::u16string_view name, std::u16string_view value) {
  // Drops a prefix with no name behind it, as in "-:x".
  if (name.empty()) return;
  switches_.emplace(Key(name), value);
}

// Only A-Z are lowered; other characters keep their case.
std::u16string CCmdLineParser::Key(std::u16string_view name) const {
  if (caseSensitive_) return std::u16string(name);
  utWString_C key;
  key.AssignN(name.data(), static_cast<int32_t>(name.size()));
  key.MakeLower();
  return std::u16string(key.GetStr(), static_cast<size_t>(key.GetLength()));
}

CCmdLineParser::Position CCmdLineParser::FindKey(std::u16string_view name) const {
  return switches_.find(Key(name));
}

bool CCmdLineParser::HasKey(std::u16string_view name) const { return !AtEnd(FindKey(name)); }

bool CCmdLineParser::HasValue(std::u16string_view name) const {
  const Position it = FindKey(name);
  return !AtEnd(it) && !it->second.empty();
}

// Null means absent, while a switch without a value gives an empty string. The pointer lasts until
// the next parse that clears the map, or the parser's end.
const char16_t* CCmdLineParser::GetVal(std::u16string_view name) const {
  const Position it = FindKey(name);
  return AtEnd(it) ? nullptr : it->second.c_str();
}

bool CCmdLineParser::GetVal(std::u16string_view name, std::u16string& value) const {
  const Position it = FindKey(name);
  if (AtEnd(it)) return false;
  value = it->second;
  return true;
}

void CCmdLineParser::Next(Position& position, std::u16string& name, std::u16string& value) const {
  // Stored names are never empty, so an empty name is a clear end sign for a loop.
  if (AtEnd(position)) {
    name.clear();
    return;
  }
  name = position->first;
  value = position->second;
  ++position;
}
