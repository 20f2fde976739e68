#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QWebEngineProfile>
#include <QWebEngineView>

#include "CHttpClient.h"
#include "CRegistry.h"
#include "wayfarn/FacebookUploader.h"
#include "TestHttpServer.h"
#include "TraceLog.h"
#include "wayfarn/ui/trip/tests/TripFixture.h"
#include "wayfarn/TripMgr.h"
#include "oxWebBrowser.h"
#include "vrkPOIOps.h"

// A trip with photos, the social network and the maker's web application on the local test
// server (HTTPS against the test authority), and the trace in the test's folder.
class SocialFixture : public TripFixture {
 protected:
  void SetUp() override {
    TripFixture::SetUp();
    ASSERT_TRUE(server_.Running());
    HttpSettings_S settings;
    settings.caFile = testsupport::TestHttpServer::CaFile();
    settings.connectTimeoutMs = 2000;
    settings.timeoutMs = 1500;
    settings.maxReplyBytes = 1 << 20;
    CHttpClient::SetSettings(settings);
    SetSetting(u"FacebookGraphAddress", server_.HttpsBase() + "/graph");
    SetSetting(u"WebAppAddress", server_.HttpsBase() + "/app/");
    SetSetting(u"FacebookHomePage", "https://home.example/");
    TraceLog::SetFolder(Wide(tempPath() / "trace"));
  }
  void TearDown() override {
    CHttpClient::SetSettings(HttpSettings_S());
    TripFixture::TearDown();
  }
  static void SetSetting(const char16_t* name, const std::string& value) {
    CRegistry registry(CRegistry::kCreate);
    ASSERT_TRUE(registry.Open(u"Software\\Kestav Applications\\Velorit\\OptionsSetting",
                              platform::RegKey::currentUser(), platform::kKeyAllAccess));
    registry[name] = utFromUtf8(value).c_str();
  }
  // True when the pane's browser window keeps its cookies in a profile of its own, in memory.
  static bool InOwnPrivateProfile(const oxWebBrowser& web) {
    const auto* view = qobject_cast<QWebEngineView*>(web.GetControl());
    if (view == nullptr) return false;
    const QWebEngineProfile* profile = view->page()->profile();
    return profile->isOffTheRecord() && profile != QWebEngineProfile::defaultProfile();
  }
  static std::string Api(const char* script) { return std::string("/app/facebookApp/api_v2/") + script; }
  // Every reply of a successful run.
  void ServeSuccess() {
    server_.Serve(Api("requestHtmlLink.php"), {200, "  {\"link\": \"https://maker.example/m/1\"}"});
    server_.Serve("/graph/me/albums", {200, "{\"id\": \"A1\"}"});
    server_.Serve("/graph/A1/photos", {200, "{\"id\": \"P1\"}"});
    server_.Serve("/graph/P1", {200, "{\"source\": \"https://cdn.example/1.jpg\", \"picture\": \"https://cdn.example/1t.jpg\"}"});
    server_.Serve(Api("uploadGMapFile.php"), {200, "{\"link\": \"https://maker.example/page/1\"}"});
    server_.Serve(Api("uploadPictureLink.php"), {200, "{\"photoLink\": \"https://maker.example/pic/1\"}"});
    server_.Serve("/graph/me/feed", {200, "{\"id\": \"F1\"}"});
    server_.Serve(Api("updateProject.php"), {200, "{}"});
    server_.Serve(Api("deleteProject.php"), {200, "{}"});
    server_.Serve("/graph/me", {200, "{\"id\": \"U7\"}"});
  }
  // A photo bound to a new placemark of the trip.
  CPhoto* AddBoundPhoto(const std::string& name, const char16_t* comment) {
    CPhoto* photo = AddPhoto(name);
    vrkPOI_C* mark = CreatePOI(project_, u"Spot", TripMgr::Instance().GetPlaceMarkType(), duPoint_C(0, 0),
                               duCoordinate_C(121.5, 25.0, 0), nullptr, 0);
    photo->BindToObject(mark, true, nullptr);
    photo->SetComment(comment);
    return photo;
  }
  // Every file under the folder that holds the text, as UTF-8 or UTF-16.
  static std::vector<std::filesystem::path> FilesHolding(const std::string& text, const std::filesystem::path& root) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      const std::string content = ReadFile(entry.path());
      std::u16string wide = utFromUtf8(text);
      const std::string utf16(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
      if (content.find(text) != std::string::npos || content.find(utf16) != std::string::npos)
        found.push_back(entry.path());
    }
    return found;
  }

  testsupport::TestHttpServer server_;
};

// The windows' side of an upload, recorded: messages and opened addresses; work runs on the spot.
class RecordingHost : public SocialUploadHost_I {
 public:
  void ShowMessage(const std::u16string& text) override { messages.push_back(utToUtf8(text.c_str())); }
  void OnGuiThread(const std::function<void()>& work) override { work(); }
  void SetProgress(int position, int range, const std::u16string& text) override {
    progress.push_back(std::to_string(position) + "/" + std::to_string(range) + " " + utToUtf8(text.c_str()));
  }
  void OpenAddress(const std::u16string& address) override { opened.push_back(utToUtf8(address.c_str())); }

  std::vector<std::string> messages;
  std::vector<std::string> progress;
  std::vector<std::string> opened;
};
