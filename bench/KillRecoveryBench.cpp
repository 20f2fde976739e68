// 100 SIGKILLs of a writer in the middle of its saves, for each store that keeps the user's data:
// the object store's project file, Velorit's sport database and the settings store. After each kill
// the store is opened again, the sport database answering Yes to its offer of unsaved work; it must
// hold every save that finished (the one under way at the kill wholly or not at all), show no
// message and pass SQLite's integrity check. Prints each store's time; exits with 1 on the first
// fault. Run by hand (bench preset): kill_recovery_bench [rounds].

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "velorit/CSportDB.h"
#include "velorit/CSportUser.h"
#include "Environment.h"
#include "KillWriter.h"
#include "ObjStoreSaves.h"
#include "RegistryStore.h"
#include "TempFolder.h"
#include "WorkspaceMgr.h"
#include "utList.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;
using testsupport::SaveReporter;
using testsupport::StoreUnderKill;

// The object store: per save a map and its waypoints.
using objstore_saves::kWayPointsPerSave;
using objstore_saves::MapName;

StoreUnderKill ObjectStore(const fs::path& file) {
  const std::u16string path = utFromUtf8(file.string());
  return {"object store", std::chrono::microseconds(20000),
          [path](int, const SaveReporter& report) { objstore_saves::WriteUntilKilled(path, report); },
          [path, file](std::string& fault) {
            int maps = -1;
            {
              vrkObjStore_C store;
              if (!store.Open(kVrkObjectTypes, path.c_str(), nullptr)) {
                fault = "does not open: " + utToUtf8(store.GetMessage());
                return -1;
              }
              maps = store.GetDB()->GetTable(kVrkMap)->GetHighest();
              if (store.GetDB()->GetTable(kVrkWP)->GetHighest() != maps * kWayPointsPerSave) {
                fault = "waypoints and maps disagree";
                return -1;
              }
              for (int n = 1; n <= maps; ++n) {
                auto* map = static_cast<vrkMap_C*>(store.Find(kVrkMap, n));
                if (!map || std::u16string(map->name) != MapName(n)) {
                  fault = "map " + std::to_string(n) + " is missing";
                  return -1;
                }
              }
            }
            fault = testsupport::SqliteIntegrity(file);
            return fault == "ok" ? maps : -1;
          }};
}

// The settings store: per save a value of its own.
std::u16string ValueName(int n) {
  const std::string text = "v" + std::to_string(n);
  return {text.begin(), text.end()};
}

StoreUnderKill SettingsStore(const fs::path& file) {
  using namespace platform;
  return {"settings store", std::chrono::microseconds(5000),
          [file](int saved, const SaveReporter& report) {
            std::shared_ptr<RegistryStore> store;
            RegKey key;
            if (RegistryStore::open(file, RegistryStore::Mode::kReadWrite, store) != kRegSuccess ||
                store->rootKey().createSubKey(u"Saves", kKeyAllAccess, false, key) != kRegSuccess)
              _exit(2);
            for (int n = saved + 1;; ++n) {
              std::vector<uint8_t> data(20000, 'p');
              data[0] = static_cast<uint8_t>(n);
              report.Begin(n);
              if (key.setValue(ValueName(n), kRegBinary, data) != kRegSuccess) _exit(4);
              report.Done(n);
            }
          },
          [file](std::string& fault) {
            int count = 0;
            {
              std::shared_ptr<RegistryStore> store;
              RegKey key;
              if (RegistryStore::open(file, RegistryStore::Mode::kReadWrite, store) != kRegSuccess ||
                  store->rootKey().createSubKey(u"Saves", kKeyAllAccess, false, key) != kRegSuccess) {
                fault = "does not open";
                return -1;
              }
              RegValue value;
              while (key.queryValue(ValueName(count + 1), value) == kRegSuccess) {
                if (value.data.size() != 20000 || value.data[0] != static_cast<uint8_t>(count + 1)) {
                  fault = "value " + std::to_string(count + 1) + " is damaged";
                  return -1;
                }
                ++count;
              }
              RegKeyInfo info;
              if (key.queryInfo(info) != kRegSuccess || info.values != static_cast<uint32_t>(count)) {
                fault = "values after a gap";
                return -1;
              }
            }
            fault = testsupport::SqliteIntegrity(file);
            return fault == "ok" ? count : -1;
          }};
}

// The sport database: per save a rider. Its lock file stays locked while the database is open, so
// the check runs in a child of its own and the benchmark's process holds nothing.
utWString_C RiderName(int n) { return utWString_C(utFromUtf8("Rider " + std::to_string(n)).c_str()); }

int RiderCount(CSportDB& db) {
  utList_C<CSportUser*> riders;
  return db.FindUsers(u"Rider ", riders);
}

bool IsSqliteFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char head[16] = {};
  return in.read(head, sizeof head) && std::string(head, sizeof head) == std::string("SQLite format 3\0", 16);
}

// What the sport database's start showed; every offer of unsaved work is answered Yes.
std::string g_told;

std::string InspectSportDB(const fs::path& workspace) {
  CSportDB& db = CSportDB::Instance();
  if (db.Open(workspace.u16string().c_str()) != CSportDB::kOk) return "does not open";
  if (!g_told.empty()) return "told: " + g_told;
  const int count = RiderCount(db);
  for (int n = 1; n <= count; ++n) {
    bool found = false;
    utList_C<CSportUser*> riders;
    db.FindUsers(RiderName(n).GetStr(), riders);
    for (utListNode_S* pos = riders.GetHeadPosition(); pos;)
      found |= std::u16string(utList_C<CSportUser*>::GetNext(pos)->GetName().GetStr()) == RiderName(n).GetStr();
    if (!found) return "rider " + std::to_string(n) + " of " + std::to_string(count) + " is missing";
  }
  WorkspaceMgr::Instance().CloseProject(false);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(workspace)) {
    // A kill during a save can leave the copy that was being written beside the stored file.
    if (!entry.is_regular_file() || entry.path().extension() == ".part" || !IsSqliteFile(entry.path())) continue;
    const std::string integrity = testsupport::SqliteIntegrity(entry.path());
    if (integrity != "ok") return entry.path().string() + ": " + integrity;
  }
  return std::to_string(count);
}

StoreUnderKill SportDatabase(const fs::path& folder) {
  fs::create_directories(folder / "data");
  WorkspaceMgr::Instance().SetInstallDir(utWString_C(folder.u16string().c_str()),
                                         utWString_C((folder / "data").u16string().c_str()));
  SportDBPrompts_S prompts;
  prompts.sleep = [](int32_t) {};
  CSportDB::Instance().SetPrompts(prompts);
  UnsavedWorkPrompts_S unsaved;
  unsaved.ask = [](const utWString_C&) { return true; };
  unsaved.tell = [](const utWString_C& text) { g_told += utToUtf8(text.GetStr()); };
  WorkspaceMgr::Instance().SetUnsavedWorkPrompts(unsaved);
  const fs::path workspace = folder / "ws";
  return {"sport database", std::chrono::microseconds(30000),
          [workspace](int, const SaveReporter& report) {
            CSportDB& db = CSportDB::Instance();
            if (db.Open(workspace.u16string().c_str()) != CSportDB::kOk) _exit(2);
            for (int n = RiderCount(db) + 1;; ++n) {
              if (!db.NewUser(RiderName(n), false)) _exit(5);
              report.Begin(n);
              if (db.SaveAll() != 0) _exit(4);
              report.Done(n);
            }
          },
          [workspace](std::string& fault) {
            fault = testsupport::TextOfChild([&] { return InspectSportDB(workspace); });
            const bool number = !fault.empty() && fault.find_first_not_of("0123456789") == std::string::npos;
            return number ? std::stoi(fault) : -1;
          }};
}

bool Run(const StoreUnderKill& store, int rounds, std::mt19937& random) {
  const auto start = std::chrono::steady_clock::now();
  int saved = 0;
  const std::string fault = testsupport::KillRounds(store, rounds, random, saved);
  if (!fault.empty()) {
    std::printf("%s\n", fault.c_str());
    return false;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-15s %d kills, %d saves kept, %.1f s\n", store.name, rounds, saved, seconds);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
  if (rounds < 1) {
    std::fprintf(stderr, "Usage: %s [rounds]\n", argv[0]);
    return 2;
  }
  const testsupport::TempFolder folder;
  ::setenv(platform::env::kSettingsFile, (folder / "settings.db").c_str(), 1);
  ::setenv(platform::env::kMachineSettingsFile, (folder / "machine-settings.db").c_str(), 1);
  std::mt19937 random(20261216);
  const auto start = std::chrono::steady_clock::now();
  for (const StoreUnderKill& store :
       {ObjectStore(folder / "project.db"), SettingsStore(folder / "kill-settings.db"), SportDatabase(folder / "sport")})
    if (!Run(store, rounds, random)) return 1;
  std::printf("all three: %.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}
