#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "utJsonValue.h"

class owSys_C;
class utBlockPool_C;
class utHashTable_C;
class utStrPool_C;

// Outcome of a named command: a status and a result, by convention an object whose member
// "return" holds "true" or "false".
struct cmdResult_S {
  cmdResult_S() = default;
  ~cmdResult_S() { result.Clear(); }

  int32_t status = 0;
  utJsonValue_C result;
};

// Entry function of a named command. It logs its own call (cmdMgr_C::LogCall), stores its outcome
// (cmdMgr_C::SetResult) and returns its own result record.
typedef cmdResult_S* (*cmdEntryFn)(utJsonValue_C* param);

// A row of a command table.
struct cmdEntry_S {
  const char16_t* name;
  cmdEntryFn function;
};

// The program's registry of named commands, with the outcome of the last command, the command log
// (one line "name(parameter);" per logged call, UTF-16LE with a byte-order mark) and the dump file
// of free-form diagnostic lines. Names are interned, so the index matches them by pointer; a name
// stays registered to its first function for the manager's life. Parameter members that name a
// secret are written to the log redacted. User-interface thread only.
class cmdMgr_C {
 public:
  // The program's one manager, made on first use.
  static cmdMgr_C& Instance();

  cmdMgr_C();
  ~cmdMgr_C();
  cmdMgr_C(const cmdMgr_C&) = delete;
  cmdMgr_C& operator=(const cmdMgr_C&) = delete;

  // Opens (creates or empties) the command log and the dump file; a null, empty or unusable path
  // leaves that file off. Then makes the system object.
  void Start(const char16_t* logPath, const char16_t* dumpPath);

  // False for a null name and for a name already registered.
  bool Register(const char16_t* name, cmdEntryFn function);
  // Puts the function under the name, registered or not (nullptr leaves the name unregistered);
  // returns the function it replaced, or nullptr. For fakes that give back what they replaced.
  cmdEntryFn Replace(const char16_t* name, cmdEntryFn function);
  void RegisterTable(int32_t count, const cmdEntry_S* rows);
  // A function is registered under the name.
  bool IsRegistered(const char16_t* name) const;
  // Calls the command's entry function with the parameter; false for an unknown name. Writes
  // nothing to the log itself.
  bool Run(const char16_t* name, utJsonValue_C* param);

  // Appends "name(parameter);" CR LF to the command log when it is open.
  void LogCall(const char16_t* name, const utJsonValue_C* param);
  // Stores the status and a deep copy of the result as the last outcome.
  void SetResult(int32_t status, const utJsonValue_C& result);
  const cmdResult_S& GetResult() const { return m_result; }
  // Writes the text and a line end to the dump file, or to the command log without a dump file.
  void WriteDump(const char16_t* text);

  // Runs the commands of a command log in order (the "play" test and diagnosis switch) up to the
  // first line that is not one: an empty line, one without "(" or with nothing after it, one of
  // 8192 units or more, or one whose parameter is not a whole JSON value followed by ");" (that
  // one is reported with its line number in the dump file). Unregistered names are skipped.
  void ReplayFile(const char16_t* path);

  // The system object, made by Start; null before.
  const owSys_C* GetSys() const { return m_sys.get(); }

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

  // Writes a replay report line to the dump file, when it is open: a line in the command log
  // would end a later replay of that log.
  void Report(std::u16string_view text);
  // Runs the command of one log line; gives why its parameter was refused, or an empty text.
  std::u16string ReplayLine(const std::u16string& name, std::u16string_view paramText);

  std::unique_ptr<owSys_C> m_sys;
  cmdResult_S m_result;
  FilePtr m_log;
  FilePtr m_dump;
  std::unique_ptr<utStrPool_C> m_names;
  std::unique_ptr<utHashTable_C> m_index;
  std::unique_ptr<utBlockPool_C> m_entries;
};
