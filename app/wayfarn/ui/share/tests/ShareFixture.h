/*
 * Runs share tests against a local HTTP server. SetUp writes that server's addresses into the
 * stored options, registers canned replies and swaps the shared address opener; TearDown puts the
 * opener back and empties the photo manager. A test can register its own reply for a path with
 * Serve, then count what arrived with RequestsTo. WhenShown has to be armed before the call that
 * opens a modal window, because that call does not return until the window closes.
 */
#pragma once

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/commands/tests/CommandFixture.h"
#include "wayfarn/ui/share/OpenAddress.h"
#include "TestHttpServer.h"
#include "wayfarn/TripMgr.h"
#include "vrkPOIOps.h"

// A trip with photos, the Flickr and locr services on the local test server, the browser replaced
// by a record of the addresses opened, and every message box answered with its first button.
class ShareFixture : public CommandFixture {
 protected:
  static constexpr char kUpload[] = "/services/upload/";
  static constexpr char kRest[] = "/services/rest/";
  static constexpr char kLocrPost[] = "/api/post_photo_xml.php";
  static constexpr char kLocrCheck[] = "/api/get_account_xml.php";

  void SetUp() override {
    CommandFixture::SetUp();
    // A fatal failure here leaves SetUp before any address is written, and GoogleTest then skips
    // the test body.
    ASSERT_TRUE(server_.Running());
    testsupport::TrustTestServer();
    testsupport::WriteOptionsSetting(u"FlickrRestAddress", server_.HttpsBase() + kRest);
    testsupport::WriteOptionsSetting(u"FlickrUploadAddress", server_.HttpsBase() + kUpload);
    testsupport::WriteOptionsSetting(u"FlickrWebAddress", server_.HttpsBase());
    testsupport::WriteOptionsSetting(u"LocrApiAddress", server_.HttpsBase());
    server_.Serve(kUpload, {200, "<rsp stat=\"ok\"><photoid>77</photoid></rsp>"});
    // Both REST calls share one path, so each reply is registered under the path plus a method
    // name.
    server_.Serve(std::string(kRest) + "?getSizes",
                  {200, "<rsp stat=\"ok\"><sizes><size label=\"Medium\" source=\"http://s/m.jpg\"/></sizes></rsp>"});
    server_.Serve(std::string(kRest) + "?setLocation", {200, "<rsp stat=\"ok\"/>"});
    server_.Serve("/api/get_api_signature.php", {200, "SIG"});
    server_.Serve(kLocrCheck, {200, "<locr status=\"ok\"/>"});
    server_.Serve(kLocrPost, {200, "<locr status=\"ok\"><id>1</id></locr>"});
    // Saved before the swap, because the replacement captures this fixture and must not outlive
    // it.
    opener_ = AddressOpener();
    AddressOpener() = [this](const QString& address) { opened_.push_back(address.toStdString()); };
    photos().ClearAll();
    photos().SetProject(project_, TripMgr::Instance().GetPlaceMarkType());
  }
  void TearDown() override {
    driver_.stop();
    AddressOpener() = opener_;
    photos().ClearAll();
    // Drops the manager's project before the base fixture is torn down.
    photos().SetProject(nullptr, nullptr);
    testsupport::ForgetTestServer();
    CommandFixture::TearDown();
  }
  static CPhotoManager& photos() { return CPhotoManager::GetInstance(); }

  // A copy of a sample photo under the name (in a folder of the test's own), added to the trip.
  CPhoto* AddPhoto(const std::string& as, const char* sample = "kodak-dc210.jpg") {
    namespace fs = std::filesystem;
    // Working on a copy lets a test delete or change the file. The name must be new within the
    // test, as copy_file fails when the target exists.
    const fs::path target = tempPath() / "photos" / as;
    fs::create_directories(target.parent_path());
    fs::copy_file(fs::path(PHOTO_TEST_DATA) / sample, target);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    return photos().AddPhotoFile(target.u16string());
  }
  // Takes latitude first, while duCoordinate_C gets longitude first: (25.033, 121.5654) becomes
  // (121.5654, 25.033, 0).
  vrkPOI_C* PlaceMark(const char16_t* name, double lat, double lon) {
    return CreatePOI(project_, name, TripMgr::Instance().GetPlaceMarkType(), duPoint_C(0, 0),
                     duCoordinate_C(lon, lat, 0.0), nullptr, 0);
  }
  // A missing property and one without text both give an empty string.
  std::string TextProperty(const vrkObj_C* object, const char16_t* name) {
    const vrkProp_C* prop = project_->GetStore()->GetProperty(kVrkPropText, object, name);
    return prop && prop->textValue ? QString::fromStdU16String(prop->textValue).toStdString() : std::string();
  }
  size_t RequestsTo(const std::string& path) const {
    size_t n = 0;
    for (const auto& request : server_.Requests()) n += request.Path() == path ? 1 : 0;
    return n;
  }
  // Calls act once with the first modal window of the type that shows.
  template <typename Window>
  void WhenShown(std::function<void(Window*)> act) {
    // Drops the earlier handler, so one wait is armed at a time.
    driver_.disconnect();
    QObject::connect(&driver_, &QTimer::timeout, [this, act] {
      if (auto* window = dynamic_cast<Window*>(QApplication::activeModalWidget())) {
        // Stopped before act runs, because act may itself call WhenShown for the next window;
        // stopping afterwards would end that new wait.
        driver_.stop();
        act(window);
      }
    });
    driver_.start(20);
  }

  testsupport::TestHttpServer server_;
  std::function<void(const QString&)> opener_;
  std::vector<std::string> opened_;
  QTimer driver_;
};
