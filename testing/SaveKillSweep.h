#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// What a program's start answered to its offers of unsaved work, and what it showed.
struct StartAnswers {
  bool yes = true;  // the answer to every offer
  int asked = 0;
  std::vector<std::string> told;
};

// A program's own save as the sweep drives it. Each function runs in a child process of the
// sweep, whose own process holds no project, lock or connection.
struct ProgramSave {
  std::string program;
  std::filesystem::path root;     // every file the program uses: workspace, data, settings
  std::filesystem::path stored;   // the stored project's folder
  std::filesystem::path working;  // the folder of its working copy while it is open
  // The program's start, with prompts that answer and count into answers.
  std::function<void(StartAnswers& answers)> start;
  // Makes the stored project (after start) and leaves it open.
  std::function<bool()> create;
  std::function<bool()> open;
  // Edit set n (from 1): enough to spill into the working database before the save, with photos
  // and attachments where the program has them.
  std::function<bool(int n)> edit;
  // The program's save command; true when it says it succeeded.
  std::function<bool()> save;
  std::function<void()> close;
  // The edit sets the open project holds, each whole; -1 with the fault when one is broken.
  std::function<int(std::string& fault)> editSets;
};

// A stored project as found on disk: its database's rows as SQLite reads them (a journal beside
// it applied, in a scratch copy), and every other file's bytes by path inside the folder.
struct StoredProject {
  std::string integrity;  // "ok", or the first finding of SQLite's check
  std::string rows;
  std::map<std::string, std::string> files;

  static StoredProject Read(const std::filesystem::path& folder, const std::filesystem::path& scratch);
  bool operator==(const StoredProject&) const = default;
};

// The program's save killed at each of its calls that change a file (FileCallKill.h): the stored
// project holds edit set 1, the save carries edit set 2. After each kill the next start answers
// as the check says, and the stored project must pass SQLite's check and hold exactly the old or
// the new content, photos and attachments included: the new one whenever the killed run's
// working copy already held it. Every check starts from the same files.
class SaveKillSweep {
 public:
  // The program's root is emptied and used; beside it go a copy of the first state and scratch.
  explicit SaveKillSweep(ProgramSave program);

  // Makes the stored project and records the save's calls; empty, or what failed.
  std::string Prepare();
  const std::vector<std::string>& SaveCalls() const { return calls_; }
  // The working database had its journal (pages of the edits written) when the save began.
  bool Spilled() const { return spilled_; }
  // The (1-based) number of the first or last save call whose text holds all the parts; 0 when
  // none does.
  int FirstCall(const std::vector<std::string>& parts) const;
  int LastCall(const std::vector<std::string>& parts) const;
  // The last call on the stored project's folder: after it the stored project is whole.
  int LastStoredCall() const;
  std::string StoredText() const;  // the stored folder as the call texts name it

  // The points a short run kills at, those the save has: the first and last page write of the
  // working database, its journal's deletion (the commit), the first call into each staged folder
  // of the stored project, the rename over the stored database and the call after it.
  struct Point {
    std::string name;
    int call = 0;
  };
  std::vector<Point> ChosenPoints(const std::vector<std::string>& stagedFolders) const;
  // The rename of the database's new copy over the stored database; 0 when the save has none.
  int StoredRename() const;

  // Each gives empty when the project came through, else what went wrong.
  // Kill at call n; the next start answers Yes.
  std::string KillAndRecover(int n);
  // Kill at call n; a start answers No and saves edit sets 2 and 3; the next start answers Yes:
  // both later saves must be kept.
  std::string KillDeclineSaveTwiceRecover(int n);
  // Kill at call n, which comes after the stored project is whole: it must hold the new content
  // after a start that answers No, and a further start must ask nothing.
  std::string KillAfterStored(int n);
  // Two instances open the project; the first saves edit set 2, then the second edit set 3. The
  // first one's saved work must stay, unless the second was refused or told its save failed.
  std::string TwoInstances();

  // One row of the sweep's table: every save call, the calls after the stored project is whole,
  // and the declined offer at the rename over the stored database.
  struct Row {
    std::string program;
    int points = 0;
    std::vector<std::string> bad;  // "<n> <call>: <fault>"
  };
  Row Sweep(const std::function<void(int done, int total)>& progress);
  static std::string Table(const std::vector<Row>& rows);

 private:
  void Reset() const;
  // The swept save, in a child: edit set 2 in the opened project, saved after arm(); "spilled" (the
  // working database had its journal before the save) or "saved" when it ran through.
  std::string SaveSetTwo(const std::function<void()>& arm) const;
  bool CallHolds(int n, const std::vector<std::string>& parts) const;
  std::string Judge(const StoredProject& found, bool mustBeNew) const;
  // Kills the save at n from the first state; empty, or what went wrong.
  std::string KillAt(int n, bool& workingHoldsNew) const;
  // body's text, run in a child after the program's start with that answer; asked is filled in.
  std::string AfterStart(bool yes, int& asked, const std::function<std::string()>& body) const;

  ProgramSave program_;
  std::filesystem::path first_;
  std::filesystem::path scratch_;
  std::vector<std::string> calls_;
  bool spilled_ = false;
  StoredProject old_;
  StoredProject new_;
};

}  // namespace testsupport
