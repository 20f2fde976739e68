#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace testsupport {

// The child's side: tells the parent through a pipe when each numbered save begins and ends.
class SaveReporter {
 public:
  explicit SaveReporter(int fd) : fd_(fd) {}
  void Begin(int n) const { Send('b', n); }
  void Done(int n) const { Send('c', n); }

 private:
  void Send(char what, int n) const;
  int fd_;
};

// What a file must hold after its writer was killed: every save up to lastDone, and the save in
// progress at the kill (inProgress, 0 for none) either wholly or not at all.
struct KilledWriter {
  int lastDone = 0;
  int inProgress = 0;
  // False when the writer ended by itself; messages then tell what it said.
  bool killed = false;
  std::string messages;
};

// Runs writer in a forked child (it saves until it is killed and never returns), waits until it
// begins a save (with afterFirstSave, until it has finished one), lets it run for a random time up
// to maxDelay and kills it with SIGKILL. lastDone is the last save known from earlier rounds. The
// caller must have no SQLite connection open while it calls: connections do not survive a fork.
KilledWriter KillWriterMidSave(const std::function<void(const SaveReporter&)>& writer, std::mt19937& random,
                               std::chrono::microseconds maxDelay, bool afterFirstSave, int lastDone);

// A store whose writer is killed again and again: the writer runs in the child until killed,
// numbering its saves from the one after `saved`; saves answers the number of saves the store holds
// after the kill, or -1 with a fault.
struct StoreUnderKill {
  const char* name;
  std::chrono::microseconds saveTime;  // about one save, so that most kills fall inside one
  std::function<void(int saved, const SaveReporter& report)> writer;
  std::function<int(std::string& fault)> saves;
};

// Kills the store's writer that many rounds. After each kill the store must hold every save that
// finished and the one under way wholly or not at all. Empty when every round kept them, else what
// went wrong in which round; saved is the number of saves kept.
std::string KillRounds(const StoreUnderKill& store, int rounds, std::mt19937& random, int& saved);

// The text body returns, run in a forked child, for checks that must leave no state (open files,
// locks) in the test's own process; "child failed" when it did not end normally.
std::string TextOfChild(const std::function<std::string()>& body);

// SQLite's "PRAGMA integrity_check" of the file: "ok", or its first finding.
std::string SqliteIntegrity(const std::filesystem::path& file);

}  // namespace testsupport
