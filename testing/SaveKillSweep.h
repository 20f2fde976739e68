#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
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
  std::filesystem::path stored;   // the stored project's folder (every database and file the saves store)
  std::filesystem::path working;  // the folder of its working copy while it is open
  // The stored database (relative to stored) that the sweep makes a symbolic link to a file in
  // another folder of stored after the first save, as users keep a project's database elsewhere
  // (a link out of the stored folder is refused by the save).
  std::filesystem::path linkedDatabase;
  // The program's start, with prompts that answer and count into answers.
  std::function<void(StartAnswers& answers)> start;
  // Makes the stored project (after start) and leaves it open.
  std::function<bool()> create;
  std::function<bool()> open;
  // Edit set n (from 1): enough to spill into the working database before the save, with photos
  // and attachments (new, changed and removed) where the program has them.
  std::function<bool(int n)> edit;
  // The program's save command; true when it says it succeeded.
  std::function<bool()> save;
  std::function<void()> close;
  // The edit sets the open project holds, each whole; -1 with the fault when one is broken.
  std::function<int(std::string& fault)> editSets;
  // With the project open: empty when its stored parts agree with each other (Velorit: each
  // activity's stored summary with what its track file gives), else what disagrees. Unset: none.
  std::function<std::string()> agrees;
  // Has each later save run `meanwhile` on the interface thread once its file work is done, as the
  // user's edit made while the save's window waits (empty: nothing). Unset: the program has none.
  std::function<void(std::function<void()> meanwhile)> duringSave;
  // The program's commit of confirmed edits into the working copy; true once it is done.
  std::function<bool()> commitEdits;
};

// A stored project as found on disk: each SQLite database's rows as SQLite reads them (a journal
// beside it applied, in a scratch copy) and its check, and every other entry by path inside the
// folder (a file's bytes, a folder as "<path>/", a link as "<path> ->" with its target and the
// other entries of the target's folder as "<path> -> <name>").
struct StoredProject {
  struct Database {
    std::string integrity;  // "ok", or the first finding of SQLite's check
    std::string rows;
    bool operator==(const Database&) const = default;
  };
  std::map<std::string, Database> databases;
  std::map<std::string, std::string> files;

  static StoredProject Read(const std::filesystem::path& folder, const std::filesystem::path& scratch);
  // "ok" when every database passes SQLite's check, else the first that does not with its finding.
  std::string Integrity() const;
  bool operator==(const StoredProject&) const = default;
};

// The save's records in the stored project: the pending save's list, which becomes the commit
// record at the commit point.
inline constexpr const char* kPendingRecord = "save.pending";
inline constexpr const char* kCommitRecord = "save.commit";

// The program's save killed at each of its calls that change a file (FileCallKill.h): the stored
// project holds edit set 1, the save carries edit set 2. After each kill the next start (answering
// Yes, and in another run No) must leave every database passing SQLite's check and the stored
// project exactly in the old or the new state, photos, attachments and removals included: the new
// one once the save's commit record was made, the old one while only its pending record was
// (unless its work was offered and taken). A committed save is finished without a question or a
// message; work that the killed run's working copy holds and no save committed is offered; a
// second start asks nothing.
// Also kills at each call of the roll-forward of a committed save, and a full disk and a file size
// limit during the save and during the roll-forward. Every check starts from the same files.
class SaveKillSweep {
 public:
  // The program's root is emptied and used; beside it go copies of the first and the committed
  // state, and scratch.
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
  std::string StoredText() const;  // the stored folder as the call texts name it
  // The rename of the database's new copy over a stored database (beside the link's target for a
  // link); 0 when the save has none.
  int StoredRename() const;
  // The first call on a staged file ("<name>.part") outside the working copy, the pending record's
  // own left out; 0 for none.
  int FirstStagedCall() const;
  // The rename of the pending record to the commit record: the save's commit point; 0 for none.
  int CommitCall() const;

  // The points a short run kills at, those the save has: the first and last page write of the
  // working database, its journal's deletion (the commit), the first call into each staged folder
  // of the stored project, the first call on the pending record and on a staged file, the commit
  // point and the call after it, the rename over the stored database and the save's last call.
  struct Point {
    std::string name;
    int call = 0;
  };
  std::vector<Point> ChosenPoints(const std::vector<std::string>& stagedFolders) const;

  // Each gives empty when the project came through, else what went wrong.
  // Kill at save call n; the next start answers as given.
  std::string KillAndStart(int n, bool yes);
  // Kill at call n; a start answers No and saves the next two edit sets; the next start answers
  // Yes: both later saves must be kept.
  std::string KillDeclineSaveTwiceRecover(int n);
  // A full disk from save call n on (FileCallKill.h), or a file size limit of that many bytes
  // through the save: the save says it failed and the stored project keeps the old state, or it
  // says it succeeded and holds the new one; the next start (No) and a second start keep it so.
  std::string FullDiskFrom(int n);
  std::string FileSizeLimitOf(long bytes);
  // The size of the stored database before the save.
  long StoredDatabaseSize() const;

  // The roll-forward: the save killed just after its commit point, the next start's calls recorded.
  std::string PrepareRollForward();
  const std::vector<std::string>& RollForwardCalls() const { return rollCalls_; }
  // The start killed at its roll-forward call m, a full disk from it on, or a file size limit
  // through it; the start after it must finish the save silently.
  std::string KillRollForward(int m);
  std::string RollForwardFullDiskFrom(int m);
  std::string RollForwardFileSizeLimitOf(long bytes);

  // A copy of the open project, holding edit set 2, into a new folder: Save As, Save as template,
  // an archive import. Killed at each of its calls that change a file (after Prepare), the next
  // start (answering No) must find the stored project as it was, the folder either as it was
  // before (missing, or what `before` made) or exactly as the whole copy made it, and nothing else
  // in the folder that holds it but a staged twin of it (".<name>.part").
  struct Copy {
    std::filesystem::path target;  // the folder the copy makes
    std::function<bool()> run;     // with the project open; true when it says it succeeded
    // After the start, with the new folder in place: opens it as the program would; unset: none.
    std::function<bool()> openTarget;
    // With the project open before edit set 2: makes the folder the copy replaces; unset: none.
    std::function<bool()> before;
    // The copy stores the open project's work whole under the new name (Save As): once the new
    // folder is in place, the start offers that work to the old project no more.
    bool takesTheWork = false;
  };
  // Records the copy's calls and what it makes; empty, or what failed.
  std::string PrepareCopy(Copy copy);
  const std::vector<std::string>& CopyCalls() const { return copyCalls_; }
  // With `planted` (".old" or ".part"), a hidden folder named as a build's aside or staging folder of
  // the target (".<name>.old", ".<name>.part") lies beside it before the copy: it never becomes the
  // copy, and the start after the kill removes it.
  std::string KillCopy(int n, const char* planted = nullptr);
  // The calls of the whole copy with `planted` beside its target: the planted folder's parents
  // already stand, so the copy may make fewer calls than without it. Empty when the copy failed.
  std::vector<std::string> PlantedCopyCalls(const char* planted);

  // Two instances open the project; the first saves edit set 2, then the second edit set 3. The
  // first one's saved work must stay, unless the second was refused or told its save failed.
  std::string TwoInstances();

  // One row of the sweep's table: every save call (Yes, then No), the declined offer at the rename
  // over the stored database, a full disk from every save call, a file size limit in the save, and
  // every roll-forward call with its full disk and file size limit.
  struct Row {
    std::string program;
    int points = 0;
    std::vector<std::string> bad;  // "<what> <n> <call>: <fault>"
  };
  Row Sweep(const std::function<void(int done, int total)>& progress);

  // Edit set 3, confirmed while the save of edit set 2 runs its file work and committed after it as
  // confirmed edits are, then stored by a second save, and the project closed. Records the calls of
  // the saves, the commit and the close; empty, or what failed (also when the stored project's
  // files then differ from those of the sets saved one after the other, or a start after the whole
  // run, answering Yes, does not find all three sets).
  std::string PrepareEditDuringSave();
  const std::vector<std::string>& EditDuringSaveCalls() const { return meanwhileCalls_; }
  // Kills that run at call n; the next start answering Yes must find every set whole and at least
  // those stored before the kill (set 2 once the save reached its commit point); empty, or the fault.
  std::string KillEditDuringSave(int n);
  static std::string Table(const std::vector<Row>& rows);

 private:
  // What a start in a child found: the offers it made, what it told, and what its body gave.
  struct Started {
    int asked = 0;
    std::string told;
    std::string text;
  };
  // What the next start must find after a fault of the save or the roll-forward.
  struct Expect {
    bool mustBeNew = false;
    bool mustBeOld = false;
    bool silent = false;           // a torn or stored save: no offer, no message
    bool workingHoldsNew = false;  // a Yes to an offer must store the new state
  };

  std::string WorkingText() const;  // " <working folder>/" as the call texts name it
  void Reset() const;
  void Restore(const std::filesystem::path& state) const;
  // The swept save, in a child: edit set 2 in the opened project, saved after arm(); "spilled" (the
  // working database had its journal before the save) or "saved" when it ran through.
  std::string SaveSetTwo(const std::function<void()>& arm) const;
  // The program's start after arm(), with the project opened and closed: the roll-forward.
  std::string StartArmed(const std::function<void()>& arm) const;
  bool CallHolds(int n, const std::vector<std::string>& parts) const;
  std::string Judge(const StoredProject& found, const Expect& expect) const;
  // Kills the save at n from the first state; empty, or what went wrong; what the stored project
  // held at the kill in expect.
  std::string KillAt(int n, Expect& expect) const;
  // The next start answering yes and a second start, judged.
  std::string CheckStarts(bool yes, Expect expect) const;
  // The stored project after a save that said it succeeded or failed, and the starts after it.
  std::string CheckSaveResult(const std::string& note) const;
  // The state after the save was killed at its commit point's next call.
  std::string RecordAfterKill() const;
  // body's text, run in a child after the program's start with that answer.
  Started AfterStart(bool yes, const std::function<std::string()>& body) const;

  // The copy's run in a child: `before`, edit set 2 in the opened project, the copy after arm().
  std::string CopySetTwo(const std::function<void()>& arm) const;
  // The run of PrepareEditDuringSave in a child, arm() before the save.
  std::string EditDuringSaveSetTwo(const std::function<void()>& arm) const;
  // Edit sets 2 and 3 each saved after it was made, and the project closed, in a child.
  std::string SetsThreeSavedApart() const;
  // The edit sets a start answering Yes finds, or what failed.
  std::string SetsAfterYes() const;
  // Lays the planted folder (".old" or ".part"; none when null) beside the copy's target.
  void Plant(const char* planted) const;
  // The start after a copy (answering No): the project and then the copy, when it is there,
  // opened and closed; text empty, or what failed.
  Started StartAfterCopy() const;
  // Every entry of the folder by name, a file with its bytes, a folder as "/".
  static std::map<std::string, std::string> Entries(const std::filesystem::path& folder);

  ProgramSave program_;
  Copy copy_;
  std::vector<std::string> copyCalls_;
  std::vector<std::string> meanwhileCalls_;
  StoredProject copied_;
  std::optional<StoredProject> replaced_;
  std::map<std::string, std::string> beside_;
  std::filesystem::path first_;
  std::filesystem::path committed_;
  std::filesystem::path scratch_;
  std::vector<std::string> calls_;
  std::vector<std::string> rollCalls_;
  bool spilled_ = false;
  StoredProject old_;
  StoredProject new_;
};

}  // namespace testsupport
