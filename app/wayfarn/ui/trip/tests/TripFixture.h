/*
 * Gives the trip tests a program folder holding real page assets and a photo manager tied to the
 * open trip. SetUp builds on the base fixture, so the trip must be open before the photo manager
 * and the command objects are wired to it. TearDown undoes the singletons' links while the trip
 * still exists, then lets the base close up.
 */
#pragma once

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CPhotoManager.h"
#include "wayfarn/commands/tests/CommandFixture.h"
#include "wayfarn/commands/TripPageExport.h"
#include "wayfarn/commands/photoCmdObj.h"
#include "wayfarn/commands/prjCmdObj.h"

// An open trip of the workspace with the program's page assets in the program folder, the
// project commands registered and the photo manager on the trip.
class TripFixture : public CommandFixture {
 protected:
  void SetUp() override {
    // Must run first: the copies below need program(), and SetProject needs project_.
    CommandFixture::SetUp();
    namespace fs = std::filesystem;
    const fs::path built = fs::path(SUITE_BIN_DIR) / "Wayfarn";
    fs::copy(built / "web", program() / "web", fs::copy_options::recursive);
    fs::copy_file(built / "kestav_logo.png", program() / "kestav_logo.png");
    photos().ClearAll();
    photos().SetProject(project_, nullptr);
    prjCmdObj_C::Instance().RegisterCommands();
    photoCmdObj_C::Instance().RegisterCommands();
    prjCmdObj_C::Instance().SetPageWriter(&WriteTripPage);
  }
  void TearDown() override {
    // The writer is a function pointer held by a singleton, so it would outlast this test if not
    // reset.
    prjCmdObj_C::Instance().SetPageWriter(nullptr);
    photos().ClearAll();
    photos().SetProject(nullptr, nullptr);
    CommandFixture::TearDown();
  }

  std::filesystem::path program() const { return tempPath() / "program"; }
  static CPhotoManager& photos() { return CPhotoManager::GetInstance(); }
  static QString Q(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }
  static std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static size_t Count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    // Steps on by one character, so overlapping hits count: "aa" is found twice in "aaa".
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }
  // A copy of a sample photo in the test's folder, added to the trip.
  CPhoto* AddPhoto(const std::string& name, const char* sample = "kodak-dc210.jpg") {
    namespace fs = std::filesystem;
    const fs::path target = tempPath() / name;
    fs::copy_file(fs::path(PHOTO_TEST_DATA) / sample, target);
    // copy_file takes over the sample's mode; a read-only sample would otherwise give a read-only
    // copy.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    return photos().AddPhotoFile(target.u16string());
  }
};
