#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CRegistry.h"
#include "ComPortTable.h"
#include "dokka/DokkaSettings.h"
#include "Environment.h"
#include "FakeSysfs.h"
#include "RegistryStore.h"
#include "TempDir.h"

// A temporary suite layout "<temp>/suite/{Dokka,Velorit,Wayfarn}", a fake /sys tree with no ports,
// no virtual ports and settings stores of the test's own. Base is TempDirTest or a fixture made
// from it.
template <typename Base>
class DokkaFixtureOn : public Base {
 protected:
  using Base::temp;
  using Base::tempPath;

  DokkaFixtureOn()
      : sys_(tempPath() / "sys"),
        sysRoot_(platform::env::kSysRoot, sys_.root().string()),
        runtime_("XDG_RUNTIME_DIR", tempPath().string()) {
    std::filesystem::create_directories(dokkaFolder());
  }

  std::filesystem::path suiteFolder() const { return tempPath() / "suite"; }
  std::filesystem::path dokkaFolder() const { return suiteFolder() / "Dokka"; }

  // Puts the stub program at a path and returns the path.
  static std::filesystem::path installStub(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::copy_file(DOKKA_STUB_PROGRAM, path, std::filesystem::copy_options::overwrite_existing);
    return path;
  }
  std::filesystem::path installProgram(const std::string& name) const {
    return installStub(suiteFolder() / name / name);
  }

  // The arguments a started stub wrote down, argv[0] first; waits for the stub, which runs on its
  // own, to write them. Empty when it never does.
  static std::vector<std::string> argumentsOf(const std::filesystem::path& stub) {
    const std::filesystem::path file = stub.string() + ".argv";
    for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> lines;
    std::string text = testsupport::TempDir::readFile(file);
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }
  static bool wasStarted(const std::filesystem::path& stub) {
    return std::filesystem::exists(stub.string() + ".argv");
  }

  static void setUserValue(const char16_t* name, const char16_t* text) {
    CRegistry registry(CRegistry::kCreate);
    ASSERT_TRUE(registry.Open(kOptionsSettingKey, platform::RegKey::currentUser(), platform::kKeyAllAccess));
    registry[name] = text;
  }
  static void setUserDWord(const char16_t* name, uint32_t number) {
    CRegistry registry(CRegistry::kCreate);
    ASSERT_TRUE(registry.Open(kOptionsSettingKey, platform::RegKey::currentUser(), platform::kKeyAllAccess));
    registry[name] = number;
  }
  // The value as stored: its type and its text form.
  static std::pair<platform::RegType, std::u16string> storedUserValue(const char16_t* name) {
    platform::RegKey key;
    platform::RegValue value;
    if (platform::RegKey::currentUser().openSubKey(kOptionsSettingKey, platform::kKeyRead, key) !=
            platform::kRegSuccess ||
        key.queryValue(name, value) != platform::kRegSuccess) {
      return {platform::kRegNone, u""};
    }
    return {value.type, value.type == platform::kRegSz ? platform::regTextOf(value.data) : u""};
  }

  // Installs the racing program's path in the machine-wide store, as its installer would.
  void setRacingProgramPath(const std::u16string& path) const {
    std::shared_ptr<platform::RegistryStore> store;
    ASSERT_EQ(platform::RegistryStore::open(tempPath() / "machine-settings.db",
                                            platform::RegistryStore::Mode::kReadWrite, store),
              platform::kRegSuccess);
    platform::RegKey key;
    ASSERT_EQ(store->rootKey().createSubKey(kRacingProgramKey, platform::kKeyAllAccess, false, key),
              platform::kRegSuccess);
    const std::vector<uint8_t> data = platform::regTextData(path);
    ASSERT_EQ(key.setValue(u"ProgramPath", platform::kRegSz, data), platform::kRegSuccess);
  }

  // Plugs an adapter into a USB socket; returns its COM number.
  uint32_t plugAdapter(const std::string& tty, const std::string& socket,
                       const std::string& driver = "pl2303") {
    sys_.addUsbSerial(tty, {socket}, driver);
    return comNumberOf("/dev/" + tty);
  }
  // Pulls a port out; plugging it in again gives it back its place in the tree.
  void unplug(const std::string& tty) {
    unplugged_[tty] = std::filesystem::read_symlink(sys_.root() / "class" / "tty" / tty);
    sys_.unplug(tty);
  }
  void replug(const std::string& tty) {
    std::filesystem::create_directory_symlink(unplugged_.at(tty), sys_.root() / "class" / "tty" / tty);
  }

  static uint32_t comNumberOf(const std::string& devicePath) {
    std::vector<ComPort> ports;
    ComPortTable().List(ports);
    for (const ComPort& port : ports) {
      if (port.devicePath == devicePath) return port.number;
    }
    ADD_FAILURE() << "no port " << devicePath;
    return 0;
  }

  platform::fake::FakeSysfs sys_;
  std::map<std::string, std::filesystem::path> unplugged_;
  testsupport::ScopedEnv sysRoot_;
  testsupport::ScopedEnv runtime_;
  testsupport::ScopedEnv noVirtualPorts_{platform::env::kVirtualPorts, std::nullopt};
};

using DokkaFixture = DokkaFixtureOn<testsupport::TempDirTest>;
