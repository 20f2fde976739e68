#pragma once

// 100 SIGKILLs (or as many as asked) of a program's project save, with a stored project of a few
// megabytes: after each kill the next start, which stores the unsaved work it is offered, must open
// the project with every save that finished (the one under way wholly or not at all), show no
// message, and leave a database that passes SQLite's integrity check. Prints the time; exits with
// 1 on the first fault. Run by hand (bench preset): <program> [rounds].

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "Environment.h"
#include "KillWriter.h"
#include "ProjectSaves.h"
#include "TempFolder.h"
#include "WorkingCopy.h"
#include "utUtf8Text.h"

namespace project_kill_bench {

namespace fs = std::filesystem;

inline utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

// Manager is the program's workspace manager; create makes and opens the project of the name,
// save is the program's save command (true when it succeeded).
template <class Manager, class Create, class Save>
int Run(int argc, char** argv, const char* program, const Create& create, const Save& save) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
  if (rounds < 1) {
    std::fprintf(stderr, "Usage: %s [rounds]\n", argv[0]);
    return 2;
  }
  const testsupport::TempFolder folder;
  ::setenv(platform::env::kSettingsFile, (folder / "settings.db").c_str(), 1);
  ::setenv(platform::env::kMachineSettingsFile, (folder / "machine-settings.db").c_str(), 1);
  fs::create_directories(folder / "install");
  Manager& mgr = Manager::Instance();
  std::u16string told;
  // What the program's start does, with its answers: store what is offered, show nothing else.
  const auto start = [&] {
    mgr.SetInstallDir(Wide(folder / "install"), Wide(folder / "data"));
    UnsavedWorkPrompts_S prompts;
    prompts.ask = [](const utWString_C&) { return true; };
    prompts.tell = [&told](const utWString_C& text) { told += text.GetStr(); };
    mgr.SetUnsavedWorkPrompts(prompts);
    mgr.SetWorkspaceFolder(Wide(folder / "ws"));
  };
  const utWString_C name(u"Saves");
  const auto open = [&] {
    int32_t error = -1;
    return mgr.OpenProject(name, error);
  };
  start();
  vrkProject_C* project = create(mgr, name);
  if (!project) return 1;
  project_saves::AddFiller(project, 4 << 20);
  if (!save()) return 1;
  mgr.CloseProject(false);
  const fs::path database = folder / "ws" / "Saves" / "oxuser.poi";
  std::printf("%s: a project of %.1f MB\n", program, static_cast<double>(fs::file_size(database)) / (1 << 20));

  testsupport::StoreUnderKill store{
      program, std::chrono::microseconds(150000),
      [&](int, const testsupport::SaveReporter& report) { project_saves::WriteUntilKilled(open(), save, report); },
      [&](std::string& fault) {
        fault = testsupport::TextOfChild([&] {
          start();
          std::string text;
          const int count = project_saves::CountSaves(open(), text);
          mgr.CloseProject(false);
          if (!told.empty()) return "told: " + utToUtf8(told);
          return count < 0 ? text : std::to_string(count);
        });
        if (fault.empty() || fault.find_first_not_of("0123456789") != std::string::npos) return -1;
        const int count = std::stoi(fault);
        fault = testsupport::SqliteIntegrity(database);
        return fault == "ok" ? count : -1;
      }};
  std::mt19937 random(20261217);
  const auto begin = std::chrono::steady_clock::now();
  int saved = 0;
  const std::string fault = testsupport::KillRounds(store, rounds, random, saved);
  if (!fault.empty()) {
    std::printf("%s\n", fault.c_str());
    return 1;
  }
  std::printf("%-15s %d kills, %d saves kept, %.1f s\n", program, rounds, saved,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  return 0;
}

}  // namespace project_kill_bench
