#include "SaveKillSweep.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>

#include "FileCallKill.h"
#include "KillWriter.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDatabase = "oxuser.poi";
constexpr const char* kJournal = "oxuser.poi-journal";
// Edit set 1 is stored from the start; the swept save carries set 2.
constexpr int kSavedSet = 2;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every row of every table, in table and row order, each value with its type; opening the
// database read-write lets SQLite apply a journal beside it first.
std::string Rows(const fs::path& database, std::string& fault) {
  sqlite3* db = nullptr;
  std::string rows;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    fault = "cannot open: " + std::string(sqlite3_errmsg(db));
    sqlite3_close(db);
    return rows;
  }
  std::vector<std::string> tables;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &stmt,
                         nullptr) == SQLITE_OK)
    while (sqlite3_step(stmt) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  else
    fault = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  for (const std::string& table : tables) {
    rows += "[" + table + "]\n";
    const std::string sql = "SELECT * FROM \"" + table + "\"";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      fault = table + ": " + sqlite3_errmsg(db);
      break;
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
      for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
        const int type = sqlite3_column_type(stmt, column);
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        rows += std::to_string(type) + ":" + std::to_string(size) + ":" + std::string(bytes ? bytes : "", bytes ? size : 0) + ";";
      }
      rows += "\n";
    }
    if (step != SQLITE_DONE && fault.empty()) fault = table + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return rows;
}

// What the other state has that found lacks (-), what found has besides (+), and files of both
// that differ (~); a few names.
std::string Differences(const StoredProject& found, const StoredProject& other) {
  std::vector<std::string> parts;
  for (const auto& [name, bytes] : other.files) {
    const auto it = found.files.find(name);
    if (it == found.files.end())
      parts.push_back("-" + name);
    else if (it->second != bytes)
      parts.push_back("~" + name + " (" + std::to_string(it->second.size()) + " bytes)");
  }
  for (const auto& [name, bytes] : found.files)
    if (!other.files.count(name)) parts.push_back("+" + name);
  std::string text;
  for (size_t i = 0; i < parts.size() && i < 4; ++i) text += (i ? ", " : "") + parts[i];
  if (parts.size() > 4) text += " and " + std::to_string(parts.size() - 4) + " more";
  return text;
}

void Send(int fd, const std::string& line) {
  const std::string text = line + "\n";
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(3);
}

std::string Receive(int fd) {
  std::string line;
  char c = 0;
  while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string text;
  for (const std::string& t : texts) text += (text.empty() ? "" : " | ") + t;
  return text;
}

}  // namespace

StoredProject StoredProject::Read(const fs::path& folder, const fs::path& scratch) {
  StoredProject project;
  std::error_code error;
  fs::remove_all(scratch, error);
  fs::create_directories(scratch, error);
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file()) continue;
    const std::string name = it->path().lexically_relative(folder).generic_string();
    if (name == kDatabase || name == kJournal) fs::copy_file(it->path(), scratch / name, error);
    if (name != kDatabase) project.files[name] = ReadBytes(it->path());
  }
  if (!fs::exists(scratch / kDatabase)) {
    project.integrity = "no database";
    return project;
  }
  std::string fault;
  project.rows = Rows(scratch / kDatabase, fault);
  project.integrity = fault.empty() ? SqliteIntegrity(scratch / kDatabase) : fault;
  return project;
}

SaveKillSweep::SaveKillSweep(ProgramSave program)
    : program_(std::move(program)),
      first_(program_.root.string() + ".first"),
      scratch_(program_.root.string() + ".scratch") {}

void SaveKillSweep::Reset() const {
  std::error_code error;
  fs::remove_all(program_.root, error);
  fs::copy(first_, program_.root, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
}

std::string SaveKillSweep::AfterStart(bool yes, int& asked, const std::function<std::string()>& body) const {
  const std::string text = TextOfChild([&] {
    StartAnswers answers;
    answers.yes = yes;
    program_.start(answers);
    std::string result = body();
    program_.close();
    if (!answers.told.empty()) result += (result.empty() ? "told: " : "; told: ") + Joined(answers.told);
    return std::to_string(answers.asked) + "\n" + result;
  });
  const size_t line = text.find('\n');
  if (line == std::string::npos) return "the start failed: " + text;
  asked = std::stoi(text.substr(0, line));
  return text.substr(line + 1);
}

std::string SaveKillSweep::Prepare() {
  std::error_code error;
  for (const fs::path& folder : {program_.root, first_, scratch_}) fs::remove_all(folder, error);
  fs::create_directories(program_.root);
  int asked = 0;
  const std::string made = AfterStart(true, asked, [this] {
    if (!program_.create()) return "the project cannot be made";
    return program_.edit(1) && program_.save() ? "" : "edit set 1 cannot be saved";
  });
  if (!made.empty()) return made;
  old_ = StoredProject::Read(program_.stored, scratch_);
  fs::copy(program_.root, first_, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  if (error) return "cannot copy " + program_.root.string() + ": " + error.message();

  const file_call_kill::Run run =
      file_call_kill::RunArmed(program_.root, 0, [this](const std::function<void()>& arm) { return SaveSetTwo(arm); });
  if (run.exitCode != 0 || (run.note != "spilled" && run.note != "saved"))
    return program_.program + ": the save of edit set 2 did not run through: " + run.note;
  calls_ = run.calls;
  spilled_ = run.note == "spilled";
  new_ = StoredProject::Read(program_.stored, scratch_);
  if (old_.integrity != "ok" || new_.integrity != "ok" || old_ == new_)
    return program_.program + ": the save does not change the stored project (" + new_.integrity + ")";
  return "";
}

std::string SaveKillSweep::SaveSetTwo(const std::function<void()>& arm) const {
  StartAnswers answers;
  program_.start(answers);
  if (!program_.open() || !program_.edit(kSavedSet)) return "edit set 2 cannot be made";
  std::error_code ignored;
  const bool spilled = fs::file_size(program_.working / kJournal, ignored) > 0 && !ignored;
  arm();
  if (!program_.save()) return "edit set 2 cannot be saved";
  return spilled ? "spilled" : "saved";
}

bool SaveKillSweep::CallHolds(int n, const std::vector<std::string>& parts) const {
  for (const std::string& part : parts)
    if (calls_[n - 1].find(part) == std::string::npos) return false;
  return true;
}

int SaveKillSweep::FirstCall(const std::vector<std::string>& parts) const {
  for (int n = 1; n <= static_cast<int>(calls_.size()); ++n)
    if (CallHolds(n, parts)) return n;
  return 0;
}

int SaveKillSweep::LastCall(const std::vector<std::string>& parts) const {
  for (int n = static_cast<int>(calls_.size()); n > 0; --n)
    if (CallHolds(n, parts)) return n;
  return 0;
}

std::string SaveKillSweep::StoredText() const {
  return program_.stored.lexically_relative(program_.root).generic_string();
}

int SaveKillSweep::LastStoredCall() const { return LastCall({" " + StoredText()}); }

int SaveKillSweep::StoredRename() const {
  return FirstCall({"rename ", StoredText() + "/" + kDatabase + ".part -> "});
}

std::vector<SaveKillSweep::Point> SaveKillSweep::ChosenPoints(const std::vector<std::string>& stagedFolders) const {
  const std::string working = program_.working.lexically_relative(program_.root).generic_string() + "/";
  const std::string page = working + kDatabase + " @";
  std::vector<Point> points{{"first page write of the working database", FirstCall({"pwrite ", page})},
                            {"last page write of the working database", LastCall({"pwrite ", page})},
                            {"deletion of the working journal", FirstCall({"unlink ", working + kJournal})}};
  for (const std::string& folder : stagedFolders)
    points.push_back({"first call into the stored " + folder, FirstCall({" " + StoredText() + "/" + folder + "/"})});
  const int rename = StoredRename();
  points.push_back({"rename over the stored database", rename});
  if (rename) points.push_back({"call after that rename", rename < static_cast<int>(calls_.size()) ? rename + 1 : 0});
  std::erase_if(points, [](const Point& point) { return point.call == 0; });
  return points;
}

std::string SaveKillSweep::KillAt(int n, bool& workingHoldsNew) const {
  Reset();
  const file_call_kill::Run run =
      file_call_kill::RunArmed(program_.root, n, [this](const std::function<void()>& arm) { return SaveSetTwo(arm); });
  if (!run.killed) return "not killed at call " + std::to_string(n) + ": " + run.note;
  if (static_cast<int>(run.calls.size()) != n || run.calls.back() != calls_[n - 1])
    return "the save took another way: call " + std::to_string(n) + " was " +
           (run.calls.empty() ? std::string("none") : run.calls.back());
  workingHoldsNew = StoredProject::Read(program_.working, scratch_).rows == new_.rows;
  return "";
}

std::string SaveKillSweep::Judge(const StoredProject& found, bool mustBeNew) const {
  if (found.integrity != "ok") return "damaged: " + found.integrity;
  if (found == new_) return "";
  if (found == old_)
    return mustBeNew ? "older: the saved work that the killed run's working copy held is lost" : "";
  const bool newRows = found.rows == new_.rows;
  const std::string files = Differences(found, newRows ? new_ : old_);
  if (!newRows && found.rows != old_.rows)
    return "torn: the database holds neither the old nor the new rows" + (files.empty() ? "" : "; files " + files);
  return std::string("mixed: ") + (newRows ? "new" : "old") + " database, files " + files;
}

std::string SaveKillSweep::KillAndRecover(int n) {
  bool mustBeNew = false;
  if (std::string fault = KillAt(n, mustBeNew); !fault.empty()) return fault;
  int asked = 0;
  const std::string opened =
      AfterStart(true, asked, [this] { return program_.open() ? std::string() : std::string("does not open"); });
  if (opened.starts_with("the start failed")) return opened;
  const std::string fault = Judge(StoredProject::Read(program_.stored, scratch_), mustBeNew);
  return fault.empty() || opened.empty() ? fault : fault + " (" + opened + ")";
}

std::string SaveKillSweep::KillDeclineSaveTwiceRecover(int n) {
  bool workingHoldsNew = false;
  if (std::string fault = KillAt(n, workingHoldsNew); !fault.empty()) return fault;
  int asked = 0;
  const std::string declined = AfterStart(false, asked, [this] {
    if (!program_.open()) return std::string("does not open after No");
    for (int set : {kSavedSet, kSavedSet + 1})
      if (!program_.edit(set) || !program_.save()) return "the save of edit set " + std::to_string(set) + " failed";
    return std::string();
  });
  if (declined.starts_with("does not open") || declined.starts_with("the save")) return declined;
  const std::string recovered = AfterStart(true, asked, [this] {
    if (!program_.open()) return std::string("does not open after Yes");
    std::string fault;
    const int sets = program_.editSets(fault);
    if (sets < 0) return fault;
    return sets == kSavedSet + 1 ? std::string() : std::to_string(sets) + " edit sets stored after Yes, 3 were saved";
  });
  const std::string integrity = StoredProject::Read(program_.stored, scratch_).integrity;
  if (integrity != "ok") return "damaged: " + integrity;
  return recovered.empty() ? "" : "later saves undone: " + recovered;
}

std::string SaveKillSweep::KillAfterStored(int n) {
  bool workingHoldsNew = false;
  if (std::string fault = KillAt(n, workingHoldsNew); !fault.empty()) return fault;
  int asked = 0;
  AfterStart(false, asked, [this] { return program_.open() ? std::string() : std::string("does not open"); });
  const StoredProject found = StoredProject::Read(program_.stored, scratch_);
  if (!(found == new_)) {
    const std::string fault = Judge(found, true);
    return "after No: " + (fault.empty() ? "not the new content" : fault);
  }
  const std::string again =
      AfterStart(false, asked, [this] { return program_.open() ? std::string() : std::string("does not open"); });
  return asked == 0 ? "" : "asked again at the next start though the stored project holds the work (" + again + ")";
}

std::string SaveKillSweep::TwoInstances() {
  Reset();
  int toFirst[2], fromFirst[2], toSecond[2], fromSecond[2];
  if (::pipe(toFirst) || ::pipe(fromFirst) || ::pipe(toSecond) || ::pipe(fromSecond)) return "no pipes";
  const auto instance = [this](int in, int out, int set) {
    return [this, in, out, set] {
      StartAnswers answers;
      program_.start(answers);
      const bool opened = program_.open();
      Send(out, opened ? "opened" : "refused: " + Joined(answers.told));
      Receive(in);
      if (opened) Send(out, program_.edit(set) && program_.save() ? "saved" : "failed: " + Joined(answers.told));
      Receive(in);
      program_.close();
      ::_exit(0);
    };
  };
  const pid_t first = ::fork();
  if (first == 0) instance(toFirst[0], fromFirst[1], kSavedSet)();
  const std::string firstOpened = Receive(fromFirst[0]);
  const pid_t second = ::fork();
  if (second == 0) instance(toSecond[0], fromSecond[1], kSavedSet + 1)();
  const std::string secondOpened = Receive(fromSecond[0]);
  Send(toFirst[1], "save");
  const std::string firstSaved = Receive(fromFirst[0]);
  Send(toSecond[1], "save");
  const std::string secondSaved = secondOpened == "opened" ? Receive(fromSecond[0]) : secondOpened;
  Send(toFirst[1], "end");
  Send(toSecond[1], "end");
  for (pid_t child : {first, second}) ::waitpid(child, nullptr, 0);
  for (int* pipe : {toFirst, fromFirst, toSecond, fromSecond}) {
    ::close(pipe[0]);
    ::close(pipe[1]);
  }
  if (firstOpened != "opened" || firstSaved != "saved") return "the first instance could not save: " + firstSaved;
  int asked = 0;
  std::string fault;
  const std::string sets = AfterStart(true, asked, [this, &fault] {
    if (!program_.open()) return std::string("does not open");
    return std::to_string(program_.editSets(fault)) + " " + fault;
  });
  if (sets.starts_with(std::to_string(kSavedSet)) || sets.starts_with(std::to_string(kSavedSet + 1))) return "";
  return "the first instance's save is gone (" + sets + "); the second " +
         (secondSaved == "saved" ? "saved without a word" : "said: " + secondSaved);
}

SaveKillSweep::Row SaveKillSweep::Sweep(const std::function<void(int done, int total)>& progress) {
  Row row{program_.program, 0, {}};
  const int count = static_cast<int>(calls_.size());
  const int afterStored = LastStoredCall();
  const int rename = StoredRename();
  const int total = count + (count - afterStored) + (rename ? 1 : 0);
  const auto check = [&](int n, const std::string& how, const std::string& fault) {
    ++row.points;
    if (!fault.empty()) row.bad.push_back(std::to_string(n) + " " + calls_[n - 1] + how + ": " + fault);
    if (progress) progress(row.points, total);
  };
  for (int n = 1; n <= count; ++n) check(n, "", KillAndRecover(n));
  for (int n = afterStored + 1; n <= count; ++n) check(n, " (then No, No)", KillAfterStored(n));
  if (rename) check(rename, " (then No, two saves, Yes)", KillDeclineSaveTwiceRecover(rename));
  return row;
}

std::string SaveKillSweep::Table(const std::vector<Row>& rows) {
  std::ostringstream out;
  out << "program          kill points  good  bad\n";
  for (const Row& row : rows) {
    char line[128];
    std::snprintf(line, sizeof line, "%-16s %11d %5d %4d\n", row.program.c_str(), row.points,
                  row.points - static_cast<int>(row.bad.size()), static_cast<int>(row.bad.size()));
    out << line;
  }
  for (const Row& row : rows)
    for (const std::string& bad : row.bad) out << "  " << row.program << ": " << bad << "\n";
  return out.str();
}

}  // namespace testsupport
