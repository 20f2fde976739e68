#pragma once

#include <map>
#include <string>
#include <string_view>

// Command-line switches: "-name", "/name", "-name:value" or "-name:"quoted value"". Holds a map
// from switch name to value (empty for a switch without one), ordered by name; names are lower-cased
// unless the parser is case sensitive. When a name comes twice, the first value stays. Only one
// "-" or "/" is the prefix: "--Restart" is the switch "-restart".
class CCmdLineParser {
 public:
  using Position = std::map<std::u16string, std::u16string>::const_iterator;

  explicit CCmdLineParser(const char16_t* commandLine = nullptr, bool caseSensitive = false);
  // The program's arguments; argv[0], the program path, is never read as a switch.
  CCmdLineParser(int argc, const char* const* argv, bool caseSensitive = false);
  virtual ~CCmdLineParser();

  // Parses the argument text (without the program path) that follows the program on a command line.
  // Nothing happens for a null text.
  void Parse(const char16_t* commandLine);
  // Parses argv[1] to argv[argc - 1]. Each argument is one switch, or no switch when it does not
  // start with "-" or "/"; a value runs to the end of its argument.
  void ParseArgs(int argc, const char* const* argv);

  Position FindKey(std::u16string_view name) const;
  bool HasKey(std::u16string_view name) const;
  bool HasValue(std::u16string_view name) const;
  // The value, owned by the parser, or null when the switch is absent.
  const char16_t* GetVal(std::u16string_view name) const;
  bool GetVal(std::u16string_view name, std::u16string& value) const;

  Position Begin() const { return switches_.begin(); }
  bool AtEnd(Position position) const { return position == switches_.end(); }
  // Gives the name and value at `position` and advances it; at the end, empties the name only.
  void Next(Position& position, std::u16string& name, std::u16string& value) const;

  const std::u16string& CommandLine() const { return commandLine_; }

 private:
  // Reads one switch from `text`, which starts right after its "-" or "/", and returns how many
  // units it used. Without `stopAtBlank` the switch and its value run to the end of the text.
  size_t ParseSwitch(std::u16string_view text, bool stopAtBlank);
  void Store(std::u16string_view name, std::u16string_view value);
  std::u16string Key(std::u16string_view name) const;

  std::u16string commandLine_;
  std::map<std::u16string, std::u16string> switches_;
  bool caseSensitive_;
};
