/*
 * Runs FacebookUploader without a window against the local test server, while a RecordingHost
 * takes its messages, progress and opened addresses. The steps build on each other: the photos go
 * up first, the map page is written, its upload fills pageLink_ and pictureLink_, and the wall
 * post uses both. The tests check the requests and their order, the fields sent, where the token
 * may appear, and how a run ends when one reply is bad.
 */
#include "wayfarn/FacebookUploader.h"

#include <QTemporaryDir>

#include "wayfarn/ui/social/tests/SocialFixture.h"
#include "wayfarn/TripMgr.h"

namespace {

using testsupport::RecordedRequest;

class FacebookUploaderTest : public SocialFixture {
 protected:
  void SetUp() override {
    SocialFixture::SetUp();
    ServeSuccess();
    // Read() has to come after SocialFixture::SetUp(), which stores the test server's addresses in
    // the settings.
    uploader_ = std::make_unique<FacebookUploader>(FacebookWebConfig_S::Read(), host_);
    uploader_->SetToken(u"EAAB-secret-token");
    uploader_->SetUserId(u"U7");
    ASSERT_TRUE(work_.isValid());
    uploader_->SetWorkFolder(work_.path().toStdU16String());
  }
  // The whole run; false at the first step that fails.
  bool Publish(const std::vector<CPhoto*>& photos) {
    utList_C<vrkLine_C*> lines;
    if (!Upload(photos, 640)) return false;
    // The || keeps the order and stops at the first failure, so a page that could not be written
    // is not uploaded.
    if (!uploader_->WriteMapPage(lines, photos) || !uploader_->UploadMapPage(pageLink_, pictureLink_)) return false;
    return uploader_->PostToWall(u"Look", pageLink_, pictureLink_, u"Trip \"1\"", u"");
  }
  // The photos' upload into the trip's album, with what it takes read here as the window does.
  bool Upload(const std::vector<CPhoto*>& photos, int maxEdge) {
    return uploader_->UploadPhotos(TripMgr::Instance().GetProjectName().GetStr(),
                                   FacebookUploader::PhotoUploads(photos), maxEdge);
  }
  static std::string Field(const RecordedRequest& request, const std::string& name) {
    const std::string start = "name=\"" + name + "\"";
    size_t at = request.body.find(start);
    if (at == std::string::npos) return "<none>";
    at = request.body.find("\r\n\r\n", at) + 4;
    return request.body.substr(at, request.body.find("\r\n--", at) - at);
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const RecordedRequest& r : server_.Requests()) paths.push_back(r.method + " " + r.Path());
    return paths;
  }

  // Declared before uploader_, which is built with it, so it is destroyed after the uploader.
  RecordingHost host_;
  QTemporaryDir work_;
  std::unique_ptr<FacebookUploader> uploader_;
  std::u16string pageLink_, pictureLink_;
};

TEST_F(FacebookUploaderTest, PublishingRunSendsEveryRequestInOrder) {
  CPhoto* bound = AddBoundPhoto("a.jpg", u"Sunset");
  CPhoto* loose = AddPhoto("b.jpg");
  // The call itself uses up a number, so the first photo of the run gets the next one. If it
  // returns 4, firstNumber is 5 and the file name is P005.jpg; 12 gives P012.jpg.
  const int firstNumber = FacebookUploader::NextPhotoNumber() + 1;
  ASSERT_TRUE(Publish({bound, loose}));
  EXPECT_TRUE(host_.messages.empty());
  const std::vector<std::string> expected = {
      "GET " + Api("requestHtmlLink.php"), "POST /graph/me/albums", "POST /graph/A1/photos", "GET /graph/P1",
      "POST /graph/A1/photos",             "GET /graph/P1",         "POST " + Api("uploadGMapFile.php"),
      "POST " + Api("uploadPictureLink.php"), "POST /graph/me/feed", "POST " + Api("updateProject.php")};
  // The page address is asked for first because each photo's message contains it. Each photo is
  // followed by the query for its links, and the project update comes last because it carries the
  // id of the post. Both photos get the id P1, as the server gives each upload the same reply.
  EXPECT_EQ(Paths(), expected);
  const auto requests = server_.Requests();
  EXPECT_EQ(Field(requests[1], "name"), "Trip");
  EXPECT_EQ(Field(requests[1], "message"), "<none>");
  EXPECT_EQ(Field(requests[2], "message"), "Show photo on map: https://maker.example/m/1 \r\n \r\n Sunset");
  EXPECT_NE(requests[2].body.find("filename=\"P" + std::string(firstNumber < 10 ? "00" : "0") +
                                  std::to_string(firstNumber) + ".jpg\""),
            std::string::npos);
  // The photo without a comment still gets the link and the separator, with nothing after it.
  EXPECT_EQ(Field(requests[4], "message"), "Show photo on map: https://maker.example/m/1 \r\n \r\n ");
  EXPECT_EQ(Field(requests[6], "fbUserId"), "U7");
  EXPECT_EQ(Field(requests[6], "gmapFileLink"), "https://maker.example/m/1");
  EXPECT_EQ(Field(requests[6], "htmlVer"), "3.0");
  EXPECT_NE(requests[6].body.find("filename=\"tmpGMapFile_FB.htm\"\r\nContent-Type: text/html"), std::string::npos);
  // This is the "picture" address of the reply for P1, the small image, and not its "source".
  EXPECT_EQ(Field(requests[7], "pictureLink"), "https://cdn.example/1t.jpg");
  EXPECT_EQ(Field(requests[8], "link"), "https://maker.example/page/1");
  EXPECT_EQ(Field(requests[8], "picture"), "https://maker.example/pic/1");
  // Publish() passes an empty description, and the field is then left out rather than sent empty.
  EXPECT_EQ(Field(requests[8], "description"), "<none>");
  EXPECT_EQ(Field(requests[9], "fbPostId"), "F1");
  // The quotes of the name Trip "1" arrive with a backslash before each.
  EXPECT_EQ(Field(requests[9], "projectName"), "Trip \\\"1\\\"");
  EXPECT_EQ(host_.opened, std::vector<std::string>{"https://home.example/"});
  EXPECT_EQ(host_.progress, (std::vector<std::string>{"1/2 Uploading 1 of 2 photos", "2/2 Uploading 2 of 2 photos"}));

  std::u16string id, source, thumb;
  ASSERT_TRUE(bound->GetSharedIDs(id, source, thumb));
  EXPECT_EQ(id, u"P1");
  EXPECT_EQ(source, u"https://cdn.example/1.jpg");
  EXPECT_EQ(thumb, u"https://cdn.example/1t.jpg");
  std::u16string looseId;
  // Both photos were uploaded, but only the one bound to a placemark keeps the ids.
  loose->GetSharedIDs(looseId, source, thumb);
  EXPECT_TRUE(looseId.empty());

  // The token travels in a header over HTTPS only.
  for (const RecordedRequest& r : requests) {
    EXPECT_EQ(r.target.find("EAAB-secret"), std::string::npos) << r.target;
    EXPECT_EQ(r.body.find("EAAB-secret"), std::string::npos) << r.target;
    // Compares two truth values, so it fails both when a /graph request lacks the token and when a
    // request to the web application carries it.
    EXPECT_EQ(r.Header("Authorization") == "Bearer EAAB-secret-token", r.Path().rfind("/graph", 0) == 0) << r.target;
    EXPECT_EQ(r.scheme, "https");
  }
  TraceLog::SetFolder(Wide(tempPath() / "other"));
  EXPECT_TRUE(FilesHolding("EAAB-secret-token", tempPath()).empty());
  EXPECT_TRUE(FilesHolding("EAAB-secret-token", work_.path().toStdString()).empty());
  // The counter-check: the trace of this run was written and can be searched. Without it, the
  // search for the token would also pass on an empty folder.
  EXPECT_FALSE(FilesHolding(">>_UploadGMapHtm2Server", tempPath()).empty());
}

// Without photos there is no album and no picture to upload, so four requests remain and the post
// takes the default picture of the web application.
TEST_F(FacebookUploaderTest, NoPhotosUploadsThePageWithTheDefaultPicture) {
  ASSERT_TRUE(Publish({}));
  EXPECT_EQ(Paths(), (std::vector<std::string>{"GET " + Api("requestHtmlLink.php"), "POST " + Api("uploadGMapFile.php"),
                                               "POST /graph/me/feed", "POST " + Api("updateProject.php")}));
  EXPECT_EQ(Field(server_.Requests()[2], "picture"), server_.HttpsBase() + "/app/webApp/Mirelo/V3.0/images/defaultTrip.png");
}

TEST_F(FacebookUploaderTest, FailureTable) {
  struct Case {
    // Labels a failed check and also starts the file names of the case's photos, which keeps them
    // distinct from case to case.
    const char* name;
    std::string path;
    testsupport::ServedReply reply;
    bool withFolder;
    bool result;
    std::vector<std::string> messages;
    // A full run with two photos makes 10: page address, album, two for each photo, map page,
    // picture link, post and project update. With the photo links missing there is no picture to
    // pass on, so 9 remain; with an empty page link the run stops after 7, as the post is not
    // sent.
    size_t requests;
  };
  const Case cases[] = {
      {"page address not sent", Api("requestHtmlLink.php"), {200, "{\"link\":\"x\"}", 0, true}, true, false, {}, 1},
      {"page address empty", Api("requestHtmlLink.php"), {200, "{\"other\":1}"}, true, false,
       {"Failed to get photo link!"}, 1},
      {"album refused", "/graph/me/albums", {502, "<html>Bad Gateway</html>"}, true, false,
       {"<html>Bad Gateway</html>", "Can't get album id!"}, 2},
      {"photo refused", "/graph/A1/photos", {400, "{\"error\":{}}"}, true, false, {"Failed to upload photo!"}, 3},
      {"no temporary folder", "", {}, false, false, {"Failed to upload photo!"}, 2},
      {"photo links missing", "/graph/P1", {200, "{\"source\":\"s\"}"}, true, true,
       {"Failed to get photo link!", "Failed to get photo link!"}, 9},
      {"page link empty", Api("uploadGMapFile.php"), {200, "{}"}, true, false,
       {"Failed to get photo link!", "Html URL is empty!"}, 7},
      {"picture link empty", Api("uploadPictureLink.php"), {200, "{}"}, true, true, {"Failed to get photo link!"}, 10},
      {"post refused", "/graph/me/feed", {200, "{\"error\":\"x\"}"}, true, false, {"Failed to get Post link!"}, 9},
      {"project update refused", Api("updateProject.php"), {500, "Update refused"}, true, false, {"Update refused"}, 10},
  };
  for (const Case& c : cases) {
    // Puts back the reply that the case before replaced, so that one reply at most is bad in each
    // case.
    ServeSuccess();
    if (!c.path.empty()) server_.Serve(c.path, c.reply);
    host_ = RecordingHost();
    uploader_->SetWorkFolder(c.withFolder ? work_.path().toStdU16String() : std::u16string());
    // The server's record grows over all cases, so each one counts from where it began.
    const size_t before = server_.Requests().size();
    // Links left from an earlier case would let the post go out in the case where the page link
    // comes back empty.
    pageLink_.clear();
    pictureLink_.clear();
    CPhoto* first = AddBoundPhoto(std::string(c.name) + "1.jpg", u"");
    CPhoto* second = AddBoundPhoto(std::string(c.name) + "2.jpg", u"");
    utList_C<vrkLine_C*> lines;
    bool result = Upload({first, second}, 0);
    if (result) {
      // A failed page upload is followed by the post with what came back, as the wizard would not.
      EXPECT_TRUE(uploader_->WriteMapPage(lines, {first, second})) << c.name;
      uploader_->UploadMapPage(pageLink_, pictureLink_);
      result = uploader_->PostToWall(u"m", pageLink_, pictureLink_, u"n", u"d");
    }
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(host_.messages, c.messages) << c.name;
    EXPECT_EQ(server_.Requests().size() - before, c.requests) << c.name;
    // The home page is opened exactly when the run succeeds, even if messages were shown on the
    // way.
    EXPECT_EQ(host_.opened.empty(), !c.result) << c.name;
  }
}

// Both calls stop before sending and each shows the message once, hence two equal entries and no
// request.
TEST_F(FacebookUploaderTest, NoTokenAsksNothing) {
  uploader_->SetToken(u"");
  EXPECT_EQ(uploader_->FetchUserId(), u"");
  EXPECT_FALSE(uploader_->PostToWall(u"m", u"https://maker.example/page/1", u"", u"", u""));
  EXPECT_EQ(host_.messages, (std::vector<std::string>{"AccessToken is null!", "AccessToken is null!"}));
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
