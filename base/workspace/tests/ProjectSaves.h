#pragma once

#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "EditCommitter.h"
#include "Environment.h"
#include "FolderMirror.h"
#include "IconMgr.h"
#include "KillWriter.h"
#include "SaveKillSweep.h"
#include "StoreRun.h"
#include "WorkingCopy.h"
#include "WorkspaceMgr.h"
#include "utStrPairList.h"
#include "utUtf8Text.h"
#include "vrkObjDB.h"
#include "vrkObjStore.h"
#include "vrkObjTable.h"
#include "vrkProject.h"
#include "vrkSQLiteDB.h"

// The saves of the project kill and full-disk tests and benchmarks: per save a map "save <n>" with
// its waypoints in the open project; a filler map of long-named waypoints gives the project its
// size.
namespace project_saves {

constexpr int kWayPointsPerSave = 25;

inline std::u16string MapName(int n) { return utFromUtf8("save " + std::to_string(n)); }

// The next save's map; false when the project cannot take it.
inline bool AddSave(vrkProject_C* project, int n) {
  vrkObjStore_C* store = project ? project->GetStore() : nullptr;
  vrkMap_C* map = store ? store->CreateMap(kVrkMap, MapName(n).c_str(), nullptr, nullptr, 0) : nullptr;
  for (int i = 0; map && i < kWayPointsPerSave; ++i)
    store->CreateWayPoint(kVrkWP, nullptr, duPoint_C(i, n), duCoordinate_C(8.0 + i * 1e-4, 47.0, 400.0), map,
                          nullptr, nullptr, i, 0, 0, 0, 0, 0, 0);
  return map != nullptr;
}

constexpr const char16_t* kFillerName = u"filler";

// About that many bytes of long-named places, without a map.
inline void AddFiller(vrkProject_C* project, int bytes) {
  constexpr int kNameLength = 400;  // UTF-16: about 800 bytes a place
  const std::u16string name = kFillerName + std::u16string(kNameLength, u'p');
  vrkObjStore_C* store = project->GetStore();
  for (int i = 0; i < bytes / (2 * kNameLength); ++i)
    store->CreatePOI(kVrkPOI, name.c_str(), duPoint_C(i, 0), duCoordinate_C(8.0, 47.0, 400.0), nullptr,
                     nullptr, 0);
}

// Deletes the filler, so that the database keeps its size with free pages.
inline void RemoveFiller(vrkProject_C* project) {
  vrkObjStore_C* store = project->GetStore();
  for (vrkObj_C* record = store->GetFirst(kVrkPOI); record;) {
    vrkObj_C* next = store->GetNext(record);
    const char16_t* name = static_cast<vrkPOI_C*>(record)->name;
    if (name && std::u16string(name).starts_with(kFillerName)) store->Delete(record, false);
    record = next;
  }
}

// The edit of the save kill sweeps: the save's map, and a quarter megabyte of places made by the
// first edit and renamed by each later one, on a connection whose page cache holds a few pages, so
// that the renames' pages reach the working database (beside its journal) before the save commits.
inline bool AddSpillingSave(vrkProject_C* project, int n) {
  vrkObjStore_C* store = project ? project->GetStore() : nullptr;
  if (!store || !store->GetDB()->GetConnection()->Execute(u"PRAGMA cache_size = 8;")) return false;
  if (n == 1) AddFiller(project, 256 << 10);
  const std::u16string name = kFillerName + std::u16string(400, static_cast<char16_t>(u'a' + n));
  for (vrkObj_C* record = store->GetFirst(kVrkPOI); record; record = store->GetNext(record)) {
    auto* place = static_cast<vrkPOI_C*>(record);
    if (place->name && std::u16string(place->name).starts_with(kFillerName) &&
        !place->SetText(place->name, name.c_str(), true))
      return false;
  }
  return AddSave(project, n);
}

// The attachments of the kill sweeps' edit set n, written into the working attachment folder and
// listed with the program's marks for a file to carry over and one to remove: set 1 adds
// "note1.txt" and "keep.txt"; set 2 adds "note2.txt", changes "keep.txt" and removes "note1.txt";
// each later set adds its own note. False when an entry to change or remove is not listed.
inline bool EditAttachments(utStrPairList_C& list, const std::filesystem::path& workingFolder, int n,
                            int32_t carryMark, int32_t removeMark) {
  const auto index = [&list](const char16_t* name) {
    for (int32_t i = 0; i < list.GetCount(); ++i)
      if (list.GetName(i).GetStr() && std::u16string(list.GetName(i).GetStr()) == name) return i;
    return -1;
  };
  const auto put = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(workingFolder / name, std::ios::binary) << bytes;
    int32_t at = index(utFromUtf8(name).c_str());
    if (at < 0) {
      list.Add(utWString_C(utFromUtf8(name).c_str()), utWString_C(u".txt"));
      at = list.GetCount() - 1;
    }
    list.SetMark(at, carryMark);
  };
  put("note" + std::to_string(n) + ".txt", "attachment " + std::to_string(n) + std::string(5000, 'a'));
  if (n == 1) put("keep.txt", "kept as first saved");
  if (n != 2) return true;
  put("keep.txt", "changed by the second save" + std::string(3000, 'c'));
  const int32_t removed = index(u"note1.txt");
  if (removed < 0) return false;
  list.SetMark(removed, removeMark);
  return true;
}

// Adds to the open project, as its commands do, a picture grid "p<n>" (its tile "tile.jpg" holding
// "<n>"), an attachment "note<n>.txt" and an icon "pin<n>" (from scratch through the system pool);
// false when one could not be added.
inline bool AddEntries(WorkspaceMgr& mgr, const std::filesystem::path& scratch, const std::string& n) {
  const auto wide = [](const std::filesystem::path& path) { return utWString_C(path.u16string().c_str()); };
  const std::filesystem::path working = mgr.GetProjectFolder().GetStr();
  const bool grid = !mgr.GetImageGridMirror().Add(wide(scratch / ("p" + n + ".jpg"))).IsEmpty() &&
                    std::ofstream(working / "imagegrid" / ("p" + n) / "tile.jpg") << n;
  const std::string note = "note" + n + ".txt";
  const bool attachment = static_cast<bool>(std::ofstream(working / "attachfile" / note) << n);
  utStrPairList_C& attachments = mgr.GetAttachments();
  attachments.Add(utWString_C(utFromUtf8(note).c_str()), utWString_C(u".txt"));
  attachments.SetMark(attachments.GetCount() - 1, kMarkChanged);
  const std::filesystem::path icon = scratch / ("pin" + n + ".png");
  std::filesystem::create_directories(SystemPoolIconMgr::Instance().GetFolder().GetStr());
  std::ofstream(icon) << n;
  return grid && attachment && !SystemPoolIconMgr::Instance().AddIconFile(wide(icon)).IsEmpty() &&
         !ProjectIconMgr::Instance().ImportIcon(utWString_C(utFromUtf8("pin" + n).c_str())).IsEmpty();
}

// The prompts of a start in the save kill sweeps: every offer answered and counted, every message
// kept.
inline UnsavedWorkPrompts_S AnsweringPrompts(testsupport::StartAnswers& answers) {
  UnsavedWorkPrompts_S prompts;
  prompts.ask = [&answers](const utWString_C&) {
    ++answers.asked;
    return answers.yes;
  };
  prompts.tell = [&answers](const utWString_C& text) { answers.told.push_back(utToUtf8(text.GetStr())); };
  return prompts;
}

// The settings stores of the processes of a sweep, inside its root.
inline void UseSettingsIn(const std::filesystem::path& root) {
  ::setenv(platform::env::kSettingsFile, (root / "settings.db").c_str(), 1);
  ::setenv(platform::env::kMachineSettingsFile, (root / "machine-settings.db").c_str(), 1);
}

// The number of saves the project holds, each whole; -1 with the fault when one is missing or
// incomplete.
inline int CountSaves(vrkProject_C* project, std::string& fault) {
  vrkObjStore_C* store = project ? project->GetStore() : nullptr;
  if (!store) {
    fault = "not open";
    return -1;
  }
  std::set<std::u16string> names;
  for (vrkObj_C* record = store->GetFirst(kVrkMap); record; record = store->GetNext(record))
    if (const char16_t* name = static_cast<vrkMap_C*>(record)->name) names.insert(name);
  int count = 0;
  while (names.count(MapName(count + 1))) ++count;
  if (names.count(MapName(count + 2))) {
    fault = "save " + std::to_string(count + 1) + " is missing";
    return -1;
  }
  return count;
}

// The writer of the kill tests: per save a map, then the program's save (true when it succeeded),
// telling the parent before and after each, until it is killed.
template <class Save>
[[noreturn]] void WriteUntilKilled(vrkProject_C* project, const Save& save,
                                   const testsupport::SaveReporter& report) {
  std::string fault;
  if (!project) _exit(2);
  for (int n = CountSaves(project, fault) + 1;; ++n) {
    if (!AddSave(project, n)) _exit(5);
    report.Begin(n);
    if (!save()) _exit(4);
    report.Done(n);
  }
}

template <class Manager>
bool CommitEdits();

// The sweep's save of a project of that name in root's workspace through the program's workspace
// manager: its start, open, close, edit sets, an edit during a save and the commit of confirmed
// edits; the program adds its create, edit and save.
template <class Manager>
testsupport::ProgramSave ManagerSave(const char* program, const std::filesystem::path& root,
                                     const char16_t* name) {
  UseSettingsIn(root);
  const auto wide = [](const std::filesystem::path& path) { return utWString_C(path.u16string().c_str()); };
  testsupport::ProgramSave save;
  save.program = program;
  save.root = root;
  save.stored = root / "ws" / std::filesystem::path(name);
  save.working = root / "data" / "ActiveProject" / std::filesystem::path(name);
  save.start = [root, wide](testsupport::StartAnswers& answers) {
    std::filesystem::create_directories(root / "install");
    Manager::Instance().SetInstallDir(wide(root / "install"), wide(root / "data"));
    Manager::Instance().SetUnsavedWorkPrompts(AnsweringPrompts(answers));
    Manager::Instance().SetWorkspaceFolder(wide(root / "ws"));
  };
  save.open = [name] {
    int32_t error = -1;
    return Manager::Instance().OpenProject(utWString_C(name), error) != nullptr;
  };
  save.close = [] { Manager::Instance().CloseProject(false); };
  save.editSets = [](std::string& fault) {
    return CountSaves(Manager::Instance().GetActiveProject(), fault);
  };
  save.duringSave = [](std::function<void()> meanwhile) {
    if (!meanwhile) {
      Manager::Instance().SetStoreRun({});
      return;
    }
    Manager::Instance().SetStoreRun([meanwhile](const Store_F& store) {
      store({});
      meanwhile();
      Manager::Instance().Edits().Edited();
    });
  };
  save.commitEdits = [] {
    // The commit runs in the event loop, as in the program.
    int argc = 1;
    char name[] = "edits";
    char* argv[] = {name, nullptr};
    QCoreApplication events(argc, argv);
    return CommitEdits<Manager>();
  };
  return save;
}

// What the edit-then-kill tests do with a program's confirmed edits.
struct ConfirmedEdits {
  // Edit n (from 1), through the program's commands.
  std::function<bool(int n)> edit;
  // What the program does after a confirmed edit; true once the edit is kept.
  std::function<bool()> keep;
  // Whether the next start offers the kept edits, and only then. Velorit stores them at once; its
  // start offers work only of a store that the kill cut short, which is not checked here.
  bool offered = true;
  // The last edit the open project holds, each whole; -1 with the fault when one is broken.
  std::function<int(std::string& fault)> found;
};

// Keeping a confirmed edit as Carvello and Wayfarn do: the manager's commit of confirmed edits into
// the working copy, run by the event loop.
template <class Manager>
bool CommitEdits() {
  EditCommitter& edits = Manager::Instance().Edits();
  edits.Edited();
  while (edits.Pending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return true;
}

// The edit-then-kill tests. A child starts the program and makes edit n (from the last one kept on)
// and keeps it as the program does, telling the parent when an edit begins and when it is kept;
// it is killed (SIGKILL) at a random moment after the first edit was kept, in the first round, or
// after an edit began. The next start, in a child, answers Yes to any offer. Every edit kept must
// be found, the one under way wholly or not at all, and where the program offers kept edits, the
// start must offer them exactly when there were some. Empty when every round kept them, else what
// went wrong.
inline std::string EditKillRounds(const testsupport::ProgramSave& program, const ConfirmedEdits& edits,
                                  int rounds, std::mt19937& random) {
  const std::string made = testsupport::TextOfChild([&program] {
    testsupport::StartAnswers answers;
    program.start(answers);
    return program.create() && program.save() ? std::string() : std::string("the project was not made");
  });
  if (!made.empty()) return made;
  int last = 0;
  testsupport::StoreUnderKill store{
      program.program.c_str(), std::chrono::microseconds(2000 * EditCommitter::kDelayMs),
      [&program, &edits](int saved, const testsupport::SaveReporter& report) {
        // The commits run in the event loop, as in the program.
        int argc = 1;
        char name[] = "edits";
        char* argv[] = {name, nullptr};
        QCoreApplication events(argc, argv);
        testsupport::StartAnswers answers;
        program.start(answers);
        if (!program.open()) _exit(2);
        for (int n = saved + 1;; ++n) {
          report.Begin(n);
          if (!edits.edit(n) || !edits.keep()) _exit(5);
          report.Done(n);
        }
      },
      [&program, &edits, &last](std::string& fault) {
        const std::string text = testsupport::TextOfChild([&program, &edits] {
          testsupport::StartAnswers answers;
          program.start(answers);
          if (!program.open()) return std::string("-1 0 the project does not open");
          std::string why;
          const int n = edits.found(why);
          if (n >= 0 && program.agrees) why = program.agrees();
          program.close();
          return std::to_string(why.empty() ? n : -1) + " " + std::to_string(answers.asked) + " " + why;
        });
        int n = -1;
        int asked = 0;
        if (std::sscanf(text.c_str(), "%d %d", &n, &asked) != 2) {
          fault = "the start failed: " + text;
          return -1;
        }
        fault = text;
        if (n >= 0 && edits.offered && (n > last) != (asked == 1)) {
          fault = std::to_string(asked) + " offers of " + std::to_string(n - last) + " new edits";
          return -1;
        }
        last = n;
        return n;
      }};
  int kept = 0;
  return testsupport::KillRounds(store, rounds, random, kept);
}

}  // namespace project_saves
