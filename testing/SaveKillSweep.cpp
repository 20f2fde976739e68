/*
 * Tests that a stored project survives an interrupted save, start or copy. Each operation is run
 * once to its end to record its file calls and the state it leaves; later runs are killed at a
 * chosen call, or meet a full disk from it on, and a fresh start is then judged against the old
 * and new states. Prepare has to come first, and the roll-forward and copy checks need their own
 * preparation after it. Most checks put the folder back to a kept state before they run, and a
 * check returns an empty string when it passes, otherwise the fault.
 */
#include "SaveKillSweep.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <system_error>

#include "FileCallKill.h"
#include "FileSizeLimit.h"
#include "KillWriter.h"
#include "TempFolder.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// These names are used as file names, as text searched for in the recorded calls, or as both, so
// they must match what the program writes.
constexpr const char* kDatabase = "oxuser.poi";
constexpr const char* kJournal = "oxuser.poi-journal";
constexpr const char* kStaged = ".part";
// Edit set 1 is stored from the start; the swept save carries set 2.
constexpr int kSavedSet = 2;
// A file size limit that leaves a start no room to write any file.
constexpr long kRollForwardLimit = 512;

// A file that cannot be opened reads as empty.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every row of every table, in table and row order, each value with its type; opening the
// database read-write lets SQLite apply a journal beside it first.
std::string Rows(const fs::path& database, std::string& fault) {
  sqlite3* db = nullptr;
  std::string rows;
  // SQLite usually hands back a handle even when opening fails: it carries the message and still
  // has to be closed.
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    fault = "cannot open: " + std::string(sqlite3_errmsg(db));
    sqlite3_close(db);
    return rows;
  }
  // Sorting by name makes the result independent of the order in which the tables were made, and
  // collecting the names first leaves one statement open at a time.
  std::vector<std::string> tables;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &stmt,
                         nullptr) == SQLITE_OK)
    while (sqlite3_step(stmt) == SQLITE_ROW)
      tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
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
        // The type is read before the blob, because fetching the blob may convert the value; the
        // size is asked for after it, so that it fits the converted bytes. The integer 5 gives
        // "1:1:5;", the text 5 gives "3:1:5;" and a NULL gives "5:0:;", so values that look alike
        // stay apart.
        const int type = sqlite3_column_type(stmt, column);
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        rows += std::to_string(type) + ":" + std::to_string(size) + ":" +
                std::string(bytes ? bytes : "", bytes ? size : 0) + ";";
      }
      rows += "\n";
    }
    // Any end other than SQLITE_DONE means that rows are missing, which must count as a fault and
    // not as a shorter table. An earlier fault is kept.
    if (step != SQLITE_DONE && fault.empty()) fault = table + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return rows;
}

// What the other state has that found lacks (-), what found has besides (+), and entries of both
// that differ (~: a database's rows, a file's bytes); a few names.
std::string Differences(const StoredProject& found, const StoredProject& other) {
  std::vector<std::string> parts;
  for (const auto& [name, database] : other.databases) {
    const auto it = found.databases.find(name);
    if (it == found.databases.end())
      parts.push_back("-" + name);
    else if (it->second.rows != database.rows)
      parts.push_back("~" + name + " (rows)");
  }
  for (const auto& [name, database] : found.databases)
    if (!other.databases.count(name)) parts.push_back("+" + name);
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
  // Four entries at most are written out: with six, the text ends in " and 2 more".
  for (size_t i = 0; i < parts.size() && i < 4; ++i) text += (i ? ", " : "") + parts[i];
  if (parts.size() > 4) text += " and " + std::to_string(parts.size() - 4) + " more";
  return text;
}

// A line that cannot be written whole ends the calling process with code 3, as the other side
// would wait for it in vain. _exit keeps a forked child from running exit handlers it inherited.
void Send(int fd, const std::string& line) {
  const std::string text = line + "\n";
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(3);
}

// Reads one byte at a time so that nothing of a following line is taken from the pipe and lost. A
// closed pipe or a read error ends the line too, and what came so far is returned, perhaps
// nothing.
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

// Goes by content, so the name does not matter, and a file of fewer than 16 bytes is no database.
// The explicit length 16 brings the zero byte that ends the header into the comparison.
bool IsDatabase(const fs::path& file) {
  char header[16] = {};
  std::ifstream in(file, std::ios::binary);
  return in.read(header, sizeof header) &&
         std::string(header, sizeof header) == std::string("SQLite format 3", 16);
}

// The save's record found in the folder's tree: kCommitRecord, kPendingRecord, or empty.
std::string RecordIn(const fs::path& folder) {
  std::error_code error;
  bool pending = false;
  // With the error code a folder that is missing or cannot be read ends the loop instead of
  // throwing, and counts as holding no record.
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name == kCommitRecord) return kCommitRecord;
    // The search goes on after a pending record, since a commit record found later in the tree
    // outweighs it.
    pending = pending || name == kPendingRecord;
  }
  return pending ? kPendingRecord : "";
}

// The target is removed first so that nothing survives in it that the source lacks. Links are
// copied as links with their text unchanged, so one that goes to a kept copy and back points where
// it did before. The error left for the caller is that of the copy.
void CopyTree(const fs::path& from, const fs::path& to, std::error_code& error) {
  fs::remove_all(to, error);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
}

}  // namespace

// Turns a folder into a value that can be compared: databases as rows and an integrity result,
// other files as bytes, folders as bare names. Since a database is not kept as bytes, a different
// page layout with the same rows is no difference. The scratch folder is emptied on each call,
// which is harmless to earlier results because they hold contents and not paths.
StoredProject StoredProject::Read(const fs::path& folder, const fs::path& scratch) {
  StoredProject project;
  std::error_code error;
  fs::remove_all(scratch, error);
  fs::create_directories(scratch, error);
  // A database is read from a copy with its journal, which SQLite applies on opening.
  const auto take = [&](const std::string& name, const fs::path& file) {
    if (!IsDatabase(file)) {
      project.files[name] = ReadBytes(file);
      return;
    }
    // The copies are named 0, 1, 2 and so on by the number of databases taken so far, so databases
    // of the same name in different folders do not collide.
    const fs::path copy = scratch / std::to_string(project.databases.size());
    std::error_code ignored;
    fs::copy_file(file, copy, ignored);
    // SQLite looks for a journal under the database's own name with "-journal" added, so the
    // journal's copy has to follow the new name.
    if (fs::exists(file.string() + "-journal"))
      fs::copy_file(file.string() + "-journal", copy.string() + "-journal", ignored);
    std::string fault;
    Database& database = project.databases[name];
    database.rows = Rows(copy, fault);
    // A database whose rows could not be read gets that fault as its integrity, so it can never
    // count as "ok".
    database.integrity = fault.empty() ? SqliteIntegrity(copy) : fault;
  };
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // Names relative to the folder let trees from different places, or of different times, be
    // compared entry by entry.
    const std::string name = it->path().lexically_relative(folder).generic_string();
    // The link test has to come first, because is_directory and is_regular_file follow a link to
    // its target.
    if (it->is_symlink()) {
      const fs::path target = fs::weakly_canonical(it->path(), error);
      // A link leaves several entries: its text under "name ->", the target's contents under the
      // link's own name, and each neighbour of the target under "name -> neighbour". A redirected
      // link, changed contents and a file left beside the target therefore each show up as a
      // difference.
      project.files[name + " ->"] = fs::read_symlink(it->path(), error).string();
      if (fs::is_regular_file(target)) take(name, target);
      for (const auto& beside : fs::directory_iterator(target.parent_path(), error))
        if (beside.path() != target)
          project.files[name + " -> " + beside.path().filename().string()] = ReadBytes(beside.path());
    } else if (it->is_directory()) {
      // Without an entry of its own an empty folder would leave no trace in the comparison.
      project.files[name + "/"] = "";
    } else if (it->is_regular_file()) {
      take(name, it->path());
    }
  }
  return project;
}

// A project with no database at all is reported as a fault, so a save that lost it cannot pass as
// "ok".
std::string StoredProject::Integrity() const {
  if (databases.empty()) return "no database";
  for (const auto& [name, database] : databases)
    if (database.integrity != "ok") return name + ": " + database.integrity;
  return "ok";
}

// The kept states lie beside the root and not in it: a root of /t/p gives /t/p.first,
// /t/p.committed and /t/p.scratch, so copying the root never copies them along. The paths are
// built from program_, as the parameter has been moved from, which requires program_ to be
// declared ahead of them in the class.
SaveKillSweep::SaveKillSweep(ProgramSave program)
    : program_(std::move(program)),
      first_(program_.root.string() + ".first"),
      committed_(program_.root.string() + ".committed"),
      scratch_(program_.root.string() + ".scratch") {}

void SaveKillSweep::Restore(const fs::path& state) const {
  std::error_code error;
  CopyTree(state, program_.root, error);
}

// Goes back to what Prepare left: edit set 1 saved and the link, if there is one, in place.
void SaveKillSweep::Reset() const { Restore(first_); }

// Runs one whole start, body and close in a child, so nothing a run keeps in memory reaches the
// next one. Variables set in the body do not come back either; the results travel as text, the
// count of questions on the first line, what was told on the second and the body's result after
// it. The text "1\nwarned\n" gives asked 1, told "warned" and an empty result, which means no
// fault.
SaveKillSweep::Started SaveKillSweep::AfterStart(bool yes, const std::function<std::string()>& body) const {
  const std::string text = TextOfChild([&] {
    StartAnswers answers;
    answers.yes = yes;
    program_.start(answers);
    const std::string result = body();
    // The close comes before the answers are read, so what it asks or tells is counted as well.
    program_.close();
    return std::to_string(answers.asked) + "\n" + Joined(answers.told) + "\n" + result;
  });
  Started started;
  const size_t first = text.find('\n');
  const size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
  // Fewer than two line ends mean that the child never got to its report.
  if (second == std::string::npos) {
    // CheckStarts recognises a failed start by these opening words; both places have to change
    // together.
    started.text = "the start failed: " + text;
    return started;
  }
  started.asked = std::stoi(text.substr(0, first));
  started.told = text.substr(first + 1, second - first - 1);
  started.text = text.substr(second + 1);
  return started;
}

// Builds the two states that everything is judged by, with edit set 1 stored and with set 2
// stored, and records the file calls that lead from one to the other. The call numbers of all
// later save checks are positions in that record, so it must be made again when the program's save
// changes.
std::string SaveKillSweep::Prepare() {
  std::error_code error;
  for (const fs::path& folder : {program_.root, first_, committed_, scratch_}) fs::remove_all(folder, error);
  fs::create_directories(program_.root);
  const Started made = AfterStart(true, [this] {
    if (!program_.create()) return "the project cannot be made";
    return program_.edit(1) && program_.save() ? "" : "edit set 1 cannot be saved";
  });
  if (!made.text.empty()) return made.text;
  if (!program_.linkedDatabase.empty()) {
    // The database moves to a folder of its own inside the stored project (a save never writes
    // through a link out of it), and a link takes its place.
    const fs::path link = program_.stored / program_.linkedDatabase;
    const fs::path target = program_.stored / "kept" / link.filename();
    fs::create_directories(target.parent_path(), error);
    if (!error) fs::rename(link, target, error);
    if (!error) fs::create_symlink(target, link, error);
    if (error) return "cannot make " + link.string() + " a link: " + error.message();
  }
  // Taken after the link was made, so that old_ and the copy in first_ describe the same tree.
  old_ = StoredProject::Read(program_.stored, scratch_);
  CopyTree(program_.root, first_, error);
  if (error) return "cannot copy " + program_.root.string() + ": " + error.message();

  // Call number 0 stands for no kill: the save runs to its end and only its calls are recorded.
  const file_call_kill::Run run = file_call_kill::RunArmed(
      program_.root, 0, [this](const std::function<void()>& arm) { return SaveSetTwo(arm); });
  // The note is the text SaveSetTwo returned, and these two are its only successes.
  if (run.exitCode != 0 || (run.note != "spilled" && run.note != "saved"))
    return program_.program + ": the save of edit set 2 did not run through: " + run.note;
  calls_ = run.calls;
  spilled_ = run.note == "spilled";
  new_ = StoredProject::Read(program_.stored, scratch_);
  // Were the two states equal, Judge would take any outcome for the new one and no lost save could
  // be noticed.
  if (old_.Integrity() != "ok" || new_.Integrity() != "ok" || old_ == new_)
    return program_.program + ": the save does not change the stored project (" + new_.Integrity() + ")";
  // agrees is optional. Asking it once after an undisturbed save shows that a complaint in a later
  // check comes from the interruption.
  if (program_.agrees) {
    const Started agreed =
        AfterStart(true, [this] { return program_.open() ? program_.agrees() : "does not open"; });
    if (!agreed.text.empty()) return program_.program + ": after the whole save: " + agreed.text;
  }
  return "";
}

// The body of the save runs. Opening and editing happen before arm(), so the numbered calls are
// those of the save alone. There is no close here, and the record therefore ends with the save's
// own last call.
std::string SaveKillSweep::SaveSetTwo(const std::function<void()>& arm) const {
  StartAnswers answers;
  program_.start(answers);
  if (!program_.open() || !program_.edit(kSavedSet)) return "edit set 2 cannot be made";
  std::error_code ignored;
  // A journal with content before the save shows that the edit's transaction has already reached
  // the disk. For a missing file file_size returns the largest value, which is above 0, so the
  // error has to be tested as well, and after the call.
  const bool spilled = fs::file_size(program_.working / kJournal, ignored) > 0 && !ignored;
  arm();
  if (!program_.save()) return "edit set 2 cannot be saved: " + Joined(answers.told);
  return spilled ? "spilled" : "saved";
}

// Armed before the start, unlike SaveSetTwo, because here the start's own work of finishing a
// committed save is what gets interrupted.
std::string SaveKillSweep::StartArmed(const std::function<void()>& arm) const {
  StartAnswers answers;
  arm();
  program_.start(answers);
  const bool opened = program_.open();
  program_.close();
  return opened ? "opened" : "does not open: " + Joined(answers.told);
}

// Calls are numbered from 1, hence n - 1, and n must lie between 1 and the number of recorded
// calls. The parts may stand anywhere in the call's text and in any order.
bool SaveKillSweep::CallHolds(int n, const std::vector<std::string>& parts) const {
  for (const std::string& part : parts)
    if (calls_[n - 1].find(part) == std::string::npos) return false;
  return true;
}

// Returns 0 when no call matches, which cannot be mistaken for a call because the numbers begin at
// 1.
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

// The blank in front and the slash behind tie the match to the start of a path: with a working
// folder "work", " work/" is found in "unlink work/a" but not in "unlink b/work/a".
std::string SaveKillSweep::WorkingText() const {
  return " " + program_.working.lexically_relative(program_.root).generic_string() + "/";
}

// Finds the rename that puts a staged database in its place by the text "/oxuser.poi.part -> ". A
// rename that mentions the working folder is passed over, as it does not touch the stored project
// alone.
int SaveKillSweep::StoredRename() const {
  for (int n = 1; n <= static_cast<int>(calls_.size()); ++n)
    if (CallHolds(n, {"rename ", std::string("/") + kDatabase + kStaged + " -> "}) &&
        !CallHolds(n, {WorkingText()}))
      return n;
  return 0;
}

// Calls on the pending record do not count even where they carry the suffix; ChosenPoints lists
// that record as a point of its own.
int SaveKillSweep::FirstStagedCall() const {
  for (int n = 1; n <= static_cast<int>(calls_.size()); ++n)
    if (CallHolds(n, {kStaged}) && !CallHolds(n, {kPendingRecord}) && !CallHolds(n, {WorkingText()}))
      return n;
  return 0;
}

// One rename from the pending to the commit record divides the save: a kill that leaves the
// pending record demands the old state, one that leaves the commit record demands the new.
int SaveKillSweep::CommitCall() const {
  return FirstCall({"rename ", std::string(kPendingRecord) + " -> ", kCommitRecord});
}

// Picks the telling moments of a save for a test that does not sweep through every call. Several
// points may fall on the same call.
std::vector<SaveKillSweep::Point> SaveKillSweep::ChosenPoints(
    const std::vector<std::string>& stagedFolders) const {
  const std::string working = program_.working.lexically_relative(program_.root).generic_string() + "/";
  // The " @" straight after the name keeps out the journal, whose name begins with the database's.
  const std::string page = working + kDatabase + " @";
  std::vector<Point> points{{"first page write of the working database", FirstCall({"pwrite ", page})},
                            {"last page write of the working database", LastCall({"pwrite ", page})},
                            {"deletion of the working journal", FirstCall({"unlink ", working + kJournal})}};
  for (const std::string& folder : stagedFolders)
    points.push_back(
        {"first call into the stored " + folder, FirstCall({" " + StoredText() + "/" + folder + "/"})});
  points.push_back({"first call on the pending record", FirstCall({kPendingRecord})});
  points.push_back({"first call on a staged file", FirstStagedCall()});
  const int commit = CommitCall();
  points.push_back({"commit point", commit});
  // With 40 calls and the commit at 30 this adds call 31; with the commit at 40 nothing follows
  // it, and the 0 is dropped below.
  if (commit)
    points.push_back(
        {"call after the commit point", commit < static_cast<int>(calls_.size()) ? commit + 1 : 0});
  points.push_back({"rename over the stored database", StoredRename()});
  points.push_back({"last call of the save", static_cast<int>(calls_.size())});
  // A 0 marks a step this program's save does not take, such as a folder it leaves alone. Passed
  // on, it would run the save without a kill.
  std::erase_if(points, [](const Point& point) { return point.call == 0; });
  return points;
}

// Kills the save of set 2 at its nth call and derives from what lies on disk what the next start
// has to do. The killed state stays in place for the caller to start from.
std::string SaveKillSweep::KillAt(int n, Expect& expect) const {
  Reset();
  const file_call_kill::Run run = file_call_kill::RunArmed(
      program_.root, n, [this](const std::function<void()>& arm) { return SaveSetTwo(arm); });
  if (!run.killed) return "not killed at call " + std::to_string(n) + ": " + run.note;
  // The save must have made n calls and ended on the recorded one, or else n would stand for a
  // different moment than the one named in the report.
  if (static_cast<int>(run.calls.size()) != n || run.calls.back() != calls_[n - 1])
    return "the save took another way: call " + std::to_string(n) + " was " +
           (run.calls.empty() ? std::string("none") : run.calls.back());
  // The record and the stored project are read before any start, since a start may finish the save
  // or clear up after it.
  const std::string record = RecordIn(program_.stored);
  const bool stored = StoredProject::Read(program_.stored, scratch_) == new_;
  // Stored contents that already equal the new state count as committed even without a record. If
  // there is neither a record nor the new contents, both demands stay false and Judge accepts
  // either whole state.
  expect.mustBeNew = record == kCommitRecord || stored;
  expect.mustBeOld = record == kPendingRecord;
  // The save happened: it is finished without a word. Short of its commit point its work was never
  // committed, and the offer of the working copy stays for it.
  expect.silent = record == kCommitRecord || stored;
  // The working copy keeps its database under the plain name, while the stored project may have it
  // under the linked one, so the two are looked up by different names.
  const std::string database =
      program_.linkedDatabase.empty() ? kDatabase : program_.linkedDatabase.generic_string();
  // Reading the working copy lets SQLite roll back an unfinished transaction in the scratch copy,
  // so only edits committed there count as held. A missing working database yields an empty entry,
  // which equals none that has tables.
  expect.workingHoldsNew = new_.databases.count(database) &&
                           StoredProject::Read(program_.working, scratch_).databases[kDatabase].rows ==
                               new_.databases.at(database).rows;
  return "";
}

// Damage is looked for first, since the comparisons mean little on a broken database. After that
// only a whole old or a whole new state can pass, each only where the expectation allows it;
// everything else is a mixture and is described for the report.
std::string SaveKillSweep::Judge(const StoredProject& found, const Expect& expect) const {
  if (const std::string integrity = found.Integrity(); integrity != "ok") return "damaged: " + integrity;
  if (found == new_) return expect.mustBeOld ? "newer: the save had not reached its commit point" : "";
  if (found == old_) return expect.mustBeNew ? "older: the committed save is lost" : "";
  std::string newer;
  // Collects the databases that hold the new rows and did not hold them before. One that is the
  // same in both states says nothing about how far the save came and is left out.
  for (const auto& [name, database] : found.databases) {
    const auto it = new_.databases.find(name);
    const auto before = old_.databases.find(name);
    if (it != new_.databases.end() && it->second.rows == database.rows &&
        (before == old_.databases.end() || before->second.rows != database.rows))
      newer += (newer.empty() ? "" : ", ") + name;
  }
  // The differences are listed against the new state once some database is new, otherwise against
  // the old one.
  const StoredProject& closer = newer.empty() ? old_ : new_;
  return "mixed: " + (newer.empty() ? std::string("no new database") : "new " + newer) +
         "; differs from the " + (newer.empty() ? "old" : "new") + " state in " + Differences(found, closer);
}

// Starts the program twice on the state at hand. The first start gets the given answer and must
// leave a state that Judge accepts; the second must ask nothing and change nothing, which shows
// that the first finished its work. The expectation is a copy because an accepted offer changes
// it.
std::string SaveKillSweep::CheckStarts(bool yes, Expect expect) const {
  const Started first = AfterStart(yes, [this] {
    if (!program_.open()) return std::string("does not open");
    return program_.agrees ? program_.agrees() : std::string();
  });
  // Only a failed start returns here. A project that does not open is reported after Judge, whose
  // finding explains it better.
  if (first.text.starts_with("the start failed")) return first.text;
  if (expect.silent && first.asked)
    return "asked " + std::to_string(first.asked) + " times about a torn save";
  if (expect.silent && !first.told.empty()) return "told about a torn save: " + first.told;
  // Yes to the offer stores the work the working copy holds, so the new state is now required even
  // if the kill came before the commit point.
  if (first.asked && yes && expect.workingHoldsNew) {
    expect.mustBeNew = true;
    expect.mustBeOld = false;
  }
  const StoredProject found = StoredProject::Read(program_.stored, scratch_);
  // Work the working copy holds and no save committed is the one thing a start offers.
  if (!expect.silent && expect.workingHoldsNew && !first.asked && found == old_)
    return "not offered: the killed run's working copy holds the new work, which the stored project lacks";
  // The fault also says which answer was given and what the user was told, since the same kill can
  // end differently for Yes and No.
  if (std::string fault = Judge(found, expect); !fault.empty()) {
    if (first.asked) fault += std::string(" (after an offer answered ") + (yes ? "Yes" : "No") + ")";
    return fault + (first.told.empty() ? "" : " (told: " + first.told + ")");
  }
  if (!first.text.empty()) return "after the start: " + first.text;
  // No is told as what it did, which the stored project and the second start show: the work was not
  // stored, what was last saved opened, and nothing is offered again.
  if (first.asked && !yes &&
      first.told.find("were not stored and are not offered again: what was last saved is opened") == std::string::npos)
    return "No is told otherwise: " + first.told;
  // Answered No, so that an offer made again by mistake is counted and does not store anything.
  const Started second =
      AfterStart(false, [this] { return program_.open() ? std::string() : std::string("does not open"); });
  if (second.asked) return "asked again at the second start (" + second.told + ")";
  if (!second.text.empty()) return "at the second start: " + second.text;
  return StoredProject::Read(program_.stored, scratch_) == found
             ? ""
             : "the second start changed the stored project";
}

std::string SaveKillSweep::KillAndStart(int n, bool yes) {
  Expect expect;
  if (std::string fault = KillAt(n, expect); !fault.empty()) return fault;
  return CheckStarts(yes, expect);
}

// Checks that what a killed save left behind cannot overwrite later work: the first start declines
// the offer and saves two more sets, and a second start that answers Yes must still find them. If
// set 1 was stored, sets 2 and 3 are saved and 3 is expected; if the killed save had been
// committed, sets 3 and 4 are saved and 4 is expected.
std::string SaveKillSweep::KillDeclineSaveTwiceRecover(int n) {
  Expect expect;
  if (std::string fault = KillAt(n, expect); !fault.empty()) return fault;
  // The two saves carry the sets after those the start left stored (the killed one, once committed).
  const Started declined = AfterStart(false, [this] {
    if (!program_.open()) return std::string("does not open after No");
    std::string fault;
    // A negative count means a broken set, described in fault.
    const int stored = program_.editSets(fault);
    if (stored < 0) return "after No: " + fault;
    for (int set : {stored + 1, stored + 2})
      if (!program_.edit(set) || !program_.save())
        return "the save of edit set " + std::to_string(set) + " failed";
    // The last set's number goes back as text, as the body runs in a child.
    return std::to_string(stored + 2);
  });
  // Digits alone mean that both saves went through; other text is the fault itself.
  if (declined.text.find_first_not_of("0123456789") != std::string::npos || declined.text.empty())
    return declined.text;
  const Started recovered = AfterStart(true, [this, &declined] {
    if (!program_.open()) return std::string("does not open after Yes");
    std::string fault;
    const int sets = program_.editSets(fault);
    if (sets < 0) return fault;
    return std::to_string(sets) == declined.text
               ? std::string()
               : std::to_string(sets) + " edit sets stored after Yes, " + declined.text + " were saved";
  });
  const std::string integrity = StoredProject::Read(program_.stored, scratch_).Integrity();
  if (integrity != "ok") return "damaged: " + integrity;
  return recovered.text.empty() ? "" : "later saves undone: " + recovered.text;
}

// Holds the program to its word: a save that reported success must have left the new state, and
// one that reported failure the old. The note is matched against the texts SaveSetTwo returns, so
// their wording must stay in step.
std::string SaveKillSweep::CheckSaveResult(const std::string& note) const {
  const bool saved = note == "spilled" || note == "saved";
  if (!saved && !note.starts_with("edit set 2 cannot be saved")) return "the save did not run: " + note;
  Expect expect;
  expect.mustBeNew = saved;
  expect.mustBeOld = !saved;
  // Work that was never committed may be offered; a save that said it succeeded leaves nothing to offer.
  expect.silent = saved;
  // Judged before the next start as well as after it, because a start could mend a wrong state and
  // so hide that the program had reported it wrongly.
  const StoredProject found = StoredProject::Read(program_.stored, scratch_);
  if (std::string fault = Judge(found, expect); !fault.empty())
    return std::string(saved ? "said saved" : "said failed") + ", then " + fault;
  const std::string fault = CheckStarts(false, expect);
  return fault.empty() ? ""
                       : std::string(saved ? "said saved" : "said failed") + "; at the next start: " + fault;
}

// Here the save is not stopped but meets the failure and has to come to an end by itself, so an
// exit code other than 0 is already a fault.
std::string SaveKillSweep::FullDiskFrom(int n) {
  Reset();
  const file_call_kill::Run run = file_call_kill::RunArmed(
      program_.root, n, [this](const std::function<void()>& arm) { return SaveSetTwo(arm); },
      file_call_kill::Fault::kFullDisk);
  if (run.exitCode != 0)
    return "the save with a full disk ended with " + std::to_string(run.exitCode) + ": " + run.note;
  return CheckSaveResult(run.note);
}

// For a linked database this is the size of the file the link points to, since file_size follows
// links.
long SaveKillSweep::StoredDatabaseSize() const {
  std::error_code error;
  const fs::path database = program_.linkedDatabase.empty() ? program_.stored / kDatabase
                                                            : program_.stored / program_.linkedDatabase;
  return static_cast<long>(fs::file_size(database, error));
}

std::string SaveKillSweep::FileSizeLimitOf(long bytes) {
  Reset();
  const std::string note = TextOfChild([this, bytes] {
    // Declared outside the callback so that the limit lasts through the save, but made only when
    // the save arms, which leaves opening and editing unlimited.
    std::unique_ptr<FileSizeLimit> limit;
    return SaveSetTwo([&] { limit = std::make_unique<FileSizeLimit>(static_cast<rlim_t>(bytes)); });
  });
  return CheckSaveResult(note);
}

std::string SaveKillSweep::RecordAfterKill() const {
  const std::string record = RecordIn(program_.stored);
  return record == kCommitRecord
             ? ""
             : "no commit record after the commit point (" + (record.empty() ? "none" : record) + ")";
}

// Makes the state that the roll-forward checks begin from. With the commit at call 30 the save is
// killed at 31: the commit record is there and the rest of the save is not. Undisturbed, one start
// from that state must finish the save, and its calls are recorded as the points to kill at.
std::string SaveKillSweep::PrepareRollForward() {
  const int commit = CommitCall();
  if (commit == 0)
    return "the save makes no commit record (" + std::string(kPendingRecord) + " -> " + kCommitRecord + ")";
  // No later call is left to kill at, so there would be nothing to roll forward.
  if (commit == static_cast<int>(calls_.size())) return "the commit point is the save's last call";
  Expect expect;
  if (std::string fault = KillAt(commit + 1, expect); !fault.empty()) return fault;
  if (std::string fault = RecordAfterKill(); !fault.empty()) return fault;
  std::error_code error;
  // Has to be copied before the start below, which finishes the save and with it uses up this
  // state.
  CopyTree(program_.root, committed_, error);
  if (error) return "cannot copy " + program_.root.string() + ": " + error.message();
  const file_call_kill::Run run = file_call_kill::RunArmed(
      program_.root, 0, [this](const std::function<void()>& arm) { return StartArmed(arm); });
  if (run.note != "opened") return "the start after the commit point: " + run.note;
  rollCalls_ = run.calls;
  if (StoredProject::Read(program_.stored, scratch_) != new_)
    return "the start after the commit point does not finish the save";
  return "";
}

// Once the commit record was made, only the new state may come out, without a question.
std::string SaveKillSweep::KillRollForward(int m) {
  // Begins from the committed state and not from first_, as the start that finishes the save is
  // what gets killed here.
  Restore(committed_);
  const file_call_kill::Run run = file_call_kill::RunArmed(
      program_.root, m, [this](const std::function<void()>& arm) { return StartArmed(arm); });
  if (!run.killed) return "not killed at roll-forward call " + std::to_string(m) + ": " + run.note;
  // The same test as in KillAt, against the calls recorded for the start.
  if (static_cast<int>(run.calls.size()) != m || run.calls.back() != rollCalls_[m - 1])
    return "the roll-forward took another way: call " + std::to_string(m) + " was " +
           (run.calls.empty() ? std::string("none") : run.calls.back());
  return CheckStarts(true, Expect{true, false, true, false});
}

std::string SaveKillSweep::RollForwardFullDiskFrom(int m) {
  Restore(committed_);
  const file_call_kill::Run run = file_call_kill::RunArmed(
      program_.root, m, [this](const std::function<void()>& arm) { return StartArmed(arm); },
      file_call_kill::Fault::kFullDisk);
  // Whether this start opened the project is not asked, as it may refuse with a full disk. It only
  // has to end by itself; the next start, which has room again, must finish the save.
  if (run.exitCode != 0)
    return "the start with a full disk ended with " + std::to_string(run.exitCode) + ": " + run.note;
  return CheckStarts(true, Expect{true, false, true, false});
}

std::string SaveKillSweep::RollForwardFileSizeLimitOf(long bytes) {
  Restore(committed_);
  const std::string note = TextOfChild([this, bytes] {
    // StartArmed arms before it starts, so the limit covers the whole start. It ends with the
    // child, and the starts that judge the result run without it.
    std::unique_ptr<FileSizeLimit> limit;
    return StartArmed([&] { limit = std::make_unique<FileSizeLimit>(static_cast<rlim_t>(bytes)); });
  });
  if (note == "child failed") return "the start with a file size limit did not end by itself";
  return CheckStarts(true, Expect{true, false, true, false});
}
// Looks one level deep: a folder counts as "/" whatever it holds. That is enough to notice entries
// that appear, vanish or change from file to folder.
std::map<std::string, std::string> SaveKillSweep::Entries(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    entries[it->path().filename().string()] = it->is_directory() ? "/" : ReadBytes(it->path());
  return entries;
}

// Set 2 is edited but not saved here, so the copy is made while the project has unsaved work. Only
// the copy itself comes after arm() and is numbered.
std::string SaveKillSweep::CopySetTwo(const std::function<void()>& arm) const {
  StartAnswers answers;
  program_.start(answers);
  if (!program_.open()) return "the project does not open";
  if (copy_.before && !copy_.before()) return "the folder to replace cannot be made";
  if (!program_.edit(kSavedSet)) return "edit set 2 cannot be made";
  arm();
  return copy_.run() ? "copied" : "the copy failed: " + Joined(answers.told);
}

// Makes edit set 3 while the save of set 2 is under way, then commits it, saves again and closes.
// All of this follows arm(), so a kill can fall in the first save, between the two, in the second
// or in the close.
std::string SaveKillSweep::EditDuringSaveSetTwo(const std::function<void()>& arm) const {
  StartAnswers answers;
  program_.start(answers);
  if (!program_.open() || !program_.edit(kSavedSet)) return "edit set 2 cannot be made";
  bool edited = false;
  program_.duringSave([this, &edited] { edited = program_.edit(kSavedSet + 1); });
  arm();
  const bool saved = program_.save();
  // The callback refers to the local variable edited, so it is taken off before any return that
  // follows.
  program_.duringSave({});
  if (!saved) return "edit set 2 cannot be saved: " + Joined(answers.told);
  if (!edited) return "edit set 3 cannot be made during the save";
  if (!program_.commitEdits()) return "edit set 3 cannot be committed";
  // The next save stores what the first one left, and the close deletes the working copy.
  if (!program_.save()) return "edit set 3 cannot be saved: " + Joined(answers.told);
  program_.close();
  return "saved twice";
}

// The reference for the run above: the same two sets, each edited and saved on its own with
// nothing overlapping.
std::string SaveKillSweep::SetsThreeSavedApart() const {
  StartAnswers answers;
  program_.start(answers);
  if (!program_.open() || !program_.edit(kSavedSet) || !program_.save()) return "edit set 2 cannot be saved";
  if (!program_.edit(kSavedSet + 1) || !program_.save()) return "edit set 3 cannot be saved";
  program_.close();
  return "saved apart";
}

// Gives the number of stored sets as text, or a description of the fault; callers tell the two
// apart by whether there are only digits.
std::string SaveKillSweep::SetsAfterYes() const {
  return AfterStart(true, [this] {
           if (!program_.open()) return std::string("does not open");
           std::string fault;
           const int sets = program_.editSets(fault);
           return sets < 0 ? "a broken edit set: " + fault : std::to_string(sets);
         })
      .text;
}

// Runs Prepare itself and so replaces the recorded calls and both states. It needs two callbacks
// that a program may leave out, and stops if either is missing.
std::string SaveKillSweep::PrepareEditDuringSave() {
  if (!program_.duringSave || !program_.commitEdits) return program_.program + ": makes no edit during a save";
  if (const std::string prepared = Prepare(); !prepared.empty()) return prepared;
  Reset();
  // The arm callback is ignored because nothing is killed and the calls of this run are not used.
  const file_call_kill::Run apart = file_call_kill::RunArmed(
      program_.root, 0, [this](const std::function<void()>&) { return SetsThreeSavedApart(); });
  if (apart.exitCode != 0 || apart.note != "saved apart") return program_.program + ": " + apart.note;
  const StoredProject savedApart = StoredProject::Read(program_.stored, scratch_);
  Reset();
  const file_call_kill::Run run = file_call_kill::RunArmed(
      program_.root, 0, [this](const std::function<void()>& arm) { return EditDuringSaveSetTwo(arm); });
  if (run.exitCode != 0 || run.note != "saved twice")
    return program_.program + ": the save with an edit during it did not run through: " + run.note;
  meanwhileCalls_ = run.calls;
  // Every picture and attachment of set 3 reached the stored project by the second save.
  const StoredProject stored = StoredProject::Read(program_.stored, scratch_);
  // Only the files are compared; the databases are covered by the count of sets below.
  if (stored.files != savedApart.files)
    return program_.program + ": after the second save the files differ from the sets saved apart in " +
           Differences(StoredProject{{}, stored.files}, StoredProject{{}, savedApart.files});
  // Set 1 from the prepared project and sets 2 and 3 from the run make the 3 that is expected.
  const std::string sets = SetsAfterYes();
  return sets == "3" ? "" : program_.program + ": after the whole run the start finds " + sets + " edit sets, not 3";
}

std::string SaveKillSweep::KillEditDuringSave(int n) {
  Reset();
  const file_call_kill::Run run = file_call_kill::RunArmed(
      program_.root, n, [this](const std::function<void()>& arm) { return EditDuringSaveSetTwo(arm); });
  if (!run.killed) return "not killed at call " + std::to_string(n) + ": " + run.note;
  // A commit record, or any change from the old state, counts as the first save having taken hold.
  const bool saved = RecordIn(program_.stored) == kCommitRecord || StoredProject::Read(program_.stored, scratch_) != old_;
  const std::string sets = SetsAfterYes();
  const bool number = !sets.empty() && sets.find_first_not_of("0123456789") == std::string::npos;
  if (!number) return sets;
  // Once that save took hold, sets 1 and 2 must be there, before it only set 1. Finding more
  // passes too: set 3 may or may not have made it, depending on where the kill fell.
  if (std::stoi(sets) < (saved ? kSavedSet : 1)) return "only " + sets + " edit sets after Yes";
  return "";
}

// Answers No, so offered work is not stored and the old project can be compared unchanged. The
// copy is opened only where it exists, since a kill may come before it is in place. AfterStart
// closes once more after this body, so close() has to bear a second call.
SaveKillSweep::Started SaveKillSweep::StartAfterCopy() const {
  return AfterStart(false, [this] {
    if (!program_.open()) return std::string("the project does not open");
    program_.close();
    if (copy_.openTarget && fs::exists(copy_.target) && !copy_.openTarget())
      return std::string("the copy does not open");
    return std::string();
  });
}

// Records an undisturbed copy and the states its kills are judged by: the neighbours of the
// target, the folder it replaces, if there is one, and the finished copy. It begins from first_,
// so Prepare must have run.
std::string SaveKillSweep::PrepareCopy(Copy copy) {
  copy_ = std::move(copy);
  Reset();
  beside_ = Entries(copy_.target.parent_path());
  // The target is judged on its own and does not belong to the neighbours.
  beside_.erase(copy_.target.filename().string());
  replaced_.reset();
  if (copy_.before) {
    // What the copy replaces, as the start after a kill finds it.
    const file_call_kill::Run made =
        file_call_kill::RunArmed(program_.root, 0, [this](const std::function<void()>&) {
          StartAnswers answers;
          program_.start(answers);
          return program_.open() && copy_.before() ? "made" : "not made";
        });
    if (made.note != "made") return program_.program + ": the folder to replace cannot be made";
    if (const std::string started = StartAfterCopy().text; !started.empty())
      return program_.program + ": " + started;
    replaced_ = StoredProject::Read(copy_.target, scratch_);
    Reset();
  }
  const file_call_kill::Run run = file_call_kill::RunArmed(
      program_.root, 0, [this](const std::function<void()>& arm) { return CopySetTwo(arm); });
  if (run.exitCode != 0 || run.note != "copied")
    return program_.program + ": the copy did not run through: " + run.note;
  copyCalls_ = run.calls;
  // As every kill's, the copy is judged after a start that opened it.
  if (const std::string started = StartAfterCopy().text; !started.empty())
    return program_.program + ": " + started;
  copied_ = StoredProject::Read(copy_.target, scratch_);
  if (copied_.Integrity() != "ok") return program_.program + ": the whole copy is " + copied_.Integrity();
  return "";
}

// Puts a folder beside the target that the copy will come upon: for a target "copy" and the text
// ".x" it is ".copy.x" with one file in it. Null plants nothing.
void SaveKillSweep::Plant(const char* planted) const {
  if (!planted) return;
  const fs::path folder = copy_.target.parent_path() / ("." + copy_.target.filename().string() + planted);
  fs::create_directories(folder);
  std::ofstream(folder / "oxuser.oxx") << "planted";
}

// A copy that meets the planted folder may make other calls than copyCalls_ holds, so it gets a
// record of its own. An empty list means that this copy did not run through.
std::vector<std::string> SaveKillSweep::PlantedCopyCalls(const char* planted) {
  Reset();
  Plant(planted);
  const file_call_kill::Run run = file_call_kill::RunArmed(
      program_.root, 0, [this](const std::function<void()>& arm) { return CopySetTwo(arm); });
  if (run.exitCode != 0 || run.note != "copied") return {};
  return run.calls;
}

// Whatever the moment of the kill, the old project must be unchanged and the folder beside the
// copy clean after a start. Under the new name there may be nothing, the whole copy or the whole
// folder it was to replace, but never a part.
std::string SaveKillSweep::KillCopy(int n, const char* planted) {
  Reset();
  Plant(planted);
  const file_call_kill::Run run = file_call_kill::RunArmed(
      program_.root, n, [this](const std::function<void()>& arm) { return CopySetTwo(arm); });
  if (!run.killed) return "not killed at call " + std::to_string(n) + ": " + run.note;
  // Killed after the old project's mark noted the copy as the work's new place and before the copy
  // was in place: a project of the copy's name that the user makes after the start removed the
  // staged copy is not that copy, and the old project's work is still offered.
  if (copy_.takesTheWork && !fs::exists(copy_.target) &&
      TempFolder::readFile(program_.working / "unsaved").find("\nstored-as ") != std::string::npos) {
    // This start does not open the project; it is there for what starting alone clears away.
    const Started removed = AfterStart(false, [] { return std::string(); });
    if (!removed.text.empty()) return removed.text;
    // An empty folder under the copy's name stands for the project a user makes there later.
    fs::create_directories(copy_.target);
    const Started offered =
        AfterStart(false, [this] { return program_.open() ? std::string() : std::string("the project does not open"); });
    if (!offered.text.empty()) return offered.text;
    if (offered.asked == 0) return "the old project's work went unasked once a folder of the copy's name was made";
    // The offer was answered No, so the stored project has to be the old one still.
    return StoredProject::Read(program_.stored, scratch_) == old_ ? "" : "the project changed after No";
  }
  const Started started = StartAfterCopy();
  if (!started.text.empty()) return started.text;
  const StoredProject stored = StoredProject::Read(program_.stored, scratch_);
  if (stored != old_) return "the project changed: " + Differences(stored, old_);
  std::map<std::string, std::string> beside = Entries(copy_.target.parent_path());
  // erase returns how many entries it removed, which tells here whether anything exists under the
  // copy's name.
  const bool made = beside.erase(copy_.target.filename().string()) > 0;
  // The start removed what the killed copy staged beside it.
  if (beside != beside_) {
    std::string left;
    // Lists entries that are new or changed. If the list stays empty although the two maps differ,
    // entries can only have vanished.
    for (const auto& [name, bytes] : beside)
      if (!beside_.count(name) || beside_.at(name) != bytes) left += " " + name;
    return "beside the copy, the folder changed:" + (left.empty() ? std::string(" entries are gone") : left);
  }
  // Nothing under the new name is a fair result of an early kill, except where a folder stood
  // there before.
  if (!made) return replaced_ ? "the folder the copy replaces is gone" : "";
  if (copy_.takesTheWork && started.asked > 0) return "the old project is offered the work the copy holds";
  const StoredProject found = StoredProject::Read(copy_.target, scratch_);
  if (found == copied_ || (replaced_ && found == *replaced_)) return "";
  return "a half copy under the new name: " + Differences(found, copied_);
}

// Lets two processes work on one project in a fixed order, each step released by a line through a
// pipe: the first opens, the second opens, the first saves, the second saves, both close. The
// second may be refused or may save too, but the first one's save has to survive.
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
      // An instance that was refused sends no second line, though it still waits for both of the
      // parent's.
      if (opened)
        Send(out, program_.edit(set) && program_.save() ? "saved" : "failed: " + Joined(answers.told));
      Receive(in);
      program_.close();
      ::_exit(0);
    };
  };
  const pid_t first = ::fork();
  // The instance ends in _exit, so the child never runs on into the parent's part of this method.
  if (first == 0) instance(toFirst[0], fromFirst[1], kSavedSet)();
  const std::string firstOpened = Receive(fromFirst[0]);
  const pid_t second = ::fork();
  if (second == 0) instance(toSecond[0], fromSecond[1], kSavedSet + 1)();
  const std::string secondOpened = Receive(fromSecond[0]);
  Send(toFirst[1], "save");
  const std::string firstSaved = Receive(fromFirst[0]);
  Send(toSecond[1], "save");
  // Reading again from a refused instance would block: the parent itself holds the pipe's writing
  // end open, so no end of file would come.
  const std::string secondSaved = secondOpened == "opened" ? Receive(fromSecond[0]) : secondOpened;
  Send(toFirst[1], "end");
  Send(toSecond[1], "end");
  for (pid_t child : {first, second}) ::waitpid(child, nullptr, 0);
  for (int* pipe : {toFirst, fromFirst, toSecond, fromSecond}) {
    ::close(pipe[0]);
    ::close(pipe[1]);
  }
  if (firstOpened != "opened" || firstSaved != "saved")
    return "the first instance could not save: " + firstSaved;
  std::string fault;
  const std::string sets = AfterStart(true, [this, &fault] {
                             if (!program_.open()) return std::string("does not open");
                             return std::to_string(program_.editSets(fault)) + " " + fault;
                           }).text;
  if (sets.starts_with(std::to_string(kSavedSet)) || sets.starts_with(std::to_string(kSavedSet + 1)))
    return "";
  return "the first instance's save is gone (" + sets + "); the second " +
         (secondSaved == "saved" ? "saved without a word" : "said: " + secondSaved);
}

// Runs every check and collects the faults instead of stopping at the first. The total has three
// rounds over the save's calls, two single checks, two rounds over the roll-forward's calls and
// one more: 40 and 10 calls make 120 + 2 + 20 + 1 = 143. Progress ends below that when there is no
// stored rename or the roll-forward cannot be prepared.
SaveKillSweep::Row SaveKillSweep::Sweep(const std::function<void(int done, int total)>& progress) {
  Row row{program_.program, 0, {}};
  const int count = static_cast<int>(calls_.size());
  // Prepared this early because the total needs the number of its calls; a fault is kept and
  // reported after the save's checks. They are not disturbed by it, as each resets the folder.
  const std::string rolling = PrepareRollForward();
  const int rollCount = static_cast<int>(rollCalls_.size());
  const int total = 3 * count + 2 + 2 * rollCount + 1;
  const auto check = [&](const std::string& what, const std::string& call, const std::string& fault) {
    ++row.points;
    if (!fault.empty()) row.bad.push_back(what + (call.empty() ? "" : " " + call) + ": " + fault);
    if (progress) progress(row.points, total);
  };
  const auto saveCall = [this](int n) { return std::to_string(n) + " " + calls_[n - 1]; };
  for (int n = 1; n <= count; ++n) check("kill, Yes, at", saveCall(n), KillAndStart(n, true));
  for (int n = 1; n <= count; ++n) check("kill, No, at", saveCall(n), KillAndStart(n, false));
  if (const int rename = StoredRename())
    check("kill, No, two saves, Yes, at", saveCall(rename), KillDeclineSaveTwiceRecover(rename));
  for (int n = 1; n <= count; ++n) check("full disk from", saveCall(n), FullDiskFrom(n));
  check("file size limit of half the database in the save", "", FileSizeLimitOf(StoredDatabaseSize() / 2));
  if (!rolling.empty()) {
    check("roll-forward", "", rolling);
    return row;
  }
  const auto rollCall = [this](int m) { return std::to_string(m) + " " + rollCalls_[m - 1]; };
  for (int m = 1; m <= rollCount; ++m) check("roll-forward killed at", rollCall(m), KillRollForward(m));
  for (int m = 1; m <= rollCount; ++m)
    check("roll-forward with a full disk from", rollCall(m), RollForwardFullDiskFrom(m));
  check("roll-forward with a file size limit", "", RollForwardFileSizeLimitOf(kRollForwardLimit));
  return row;
}

// Good is what remains of the points without the faults: 143 points with 2 faults show as 141 and
// 2. A table line is cut at 127 characters, while the faults below it are written in full.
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
