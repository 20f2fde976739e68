/*
 * Checks that saves survive a SIGKILL: a forked child saves in a loop and reports each begin and
 * end through a pipe, and the parent kills it at a random moment and works out from the reports
 * which saves must be there. KillRounds repeats this on one store, handing the count found after
 * each kill to the next writer as its start. TextOfChild uses the same fork and pipe for a body
 * that ends by itself, and SqliteIntegrity asks SQLite about one file.
 */
#include "KillWriter.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace testsupport {

void SaveReporter::Send(char what, int n) const {
  // The beginning of save 5 travels as "b5" and a newline, its end as "c5".
  const std::string line = what + std::to_string(n) + "\n";
  if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(3);
}

namespace {

// Reads until the awaited message letter has come or the writer closed its end.
void ReadUntil(int fd, char awaited, std::string& messages) {
  char buffer[4096];
  // Messages hold only b, c, digits and newlines, so the letter can come from nothing but a report
  // of that kind.
  while (messages.find(awaited) == std::string::npos) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    messages.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

KilledWriter KillWriterMidSave(const std::function<void(const SaveReporter&)>& writer, std::mt19937& random,
                               std::chrono::microseconds maxDelay, bool afterFirstSave, int lastDone) {
  KilledWriter result;
  result.lastDone = lastDone;
  int fds[2];
  if (::pipe(fds) != 0) return result;
  const pid_t child = ::fork();
  if (child < 0) return result;
  if (child == 0) {
    ::close(fds[0]);
    writer(SaveReporter(fds[1]));
    ::_exit(4);
  }
  ::close(fds[1]);
  ReadUntil(fds[0], afterFirstSave ? 'c' : 'b', result.messages);
  std::this_thread::sleep_for(std::chrono::microseconds(
      std::uniform_int_distribution<int64_t>(0, maxDelay.count())(random)));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  char buffer[4096];
  // Reports sent between the wait and the kill are still in the pipe; the child's death closed its
  // end, so this stops once they are read.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) result.messages.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  // Replays the reports in order: "b5", "c5", "b6" leaves lastDone 5 and inProgress 6.
  for (size_t at = 0; at < result.messages.size();) {
    const size_t end = result.messages.find('\n', at);
    if (end == std::string::npos) break;
    const int n = std::stoi(result.messages.substr(at + 1, end - at - 1));
    if (result.messages[at] == 'c') {
      result.lastDone = n;
      result.inProgress = 0;
    } else {
      result.inProgress = n;
    }
    at = end + 1;
  }
  return result;
}

std::string KillRounds(const StoreUnderKill& store, int rounds, std::mt19937& random, int& saved) {
  saved = 0;
  for (int round = 0; round < rounds; ++round) {
    const KilledWriter killed = KillWriterMidSave([&](const SaveReporter& report) { store.writer(saved, report); },
                                                  random, store.saveTime, round == 0, saved);
    const std::string where = std::string(store.name) + ": round " + std::to_string(round) + ": ";
    if (!killed.killed) return where + "the writer stopped by itself after: " + killed.messages;
    std::string fault;
    const int found = store.saves(fault);
    // With save 5 finished and 6 under way, 5 and 6 pass while 4 and 7 fail. An inProgress of 0
    // means none, so it must not let an empty store pass.
    const bool whole = found == killed.lastDone || (killed.inProgress && found == killed.inProgress);
    if (found < 0 || !whole)
      return where + std::to_string(found) + " saves found, " + std::to_string(killed.lastDone) + " finished (" +
             std::to_string(killed.inProgress) + " under way): " + fault;
    // A save can be kept although the kill came before its report, so the next round counts from
    // what the store holds.
    saved = found;
  }
  return saved > 0 ? std::string() : std::string(store.name) + ": no save was kept";
}

std::string TextOfChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "child failed";
  const pid_t child = ::fork();
  if (child < 0) return "child failed";
  if (child == 0) {
    ::close(fds[0]);
    const std::string text = body();
    const bool sent = ::write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "child failed";
}

std::string SqliteIntegrity(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open " + file.string();
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  // A handle can exist even after a failed open, so it is closed on both paths.
  sqlite3_close(db);
  return result;
}

}  // namespace testsupport
