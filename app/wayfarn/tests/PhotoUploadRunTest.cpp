/*
 * Runs batches of photo uploads against a local HTTPS server and checks what was sent, what was
 * reported and what stays on disk. For each photo the run makes a work file, calls the progress
 * hook, then the upload hook, then the done hook with the result. The fixture's hooks record these
 * calls in its members, and the upload hook goes through the real Flickr client. Work files live
 * in a folder of their own per run, under the test's runs folder, and are gone once the run
 * returns.
 */
#include "wayfarn/PhotoUploadRun.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "wayfarn/CFlickrAPI.h"
#include "TestHttpServer.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;
// Serves as the end of the configured address, as the served path and as the filter in Uploads(),
// which must agree.
constexpr char kUpload[] = "/services/upload/";

// Binary mode keeps the bytes as they are, which the comparison of sent and original files relies
// on.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The Flickr services on the local server, photos written as JPEGs in the test's folder.
class PhotoUploadRunTest : public testsupport::WebServiceTest {
 protected:
  void SetUp() override {
    // The base class comes first, because the addresses below are built from its server_.
    WebServiceTest::SetUp();
    SetSetting(u"FlickrRestAddress", server_.HttpsBase() + "/services/rest/");
    SetSetting(u"FlickrUploadAddress", server_.HttpsBase() + kUpload);
    server_.Serve(kUpload, {200, "<rsp stat=\"ok\"><photoid>77</photoid></rsp>"});
    server_.Serve("/services/rest/?getSizes",
                  {200, "<rsp stat=\"ok\"><sizes><size label=\"Medium\" source=\"http://s/m.jpg\"/></sizes></rsp>"});
    account_.token = u"tok";
    fs::create_directories(tempPath() / "runs");
  }

  // A 300 x 200 JPEG at the path.
  PhotoUploadJob_S Photo(const fs::path& path) {
    fs::create_directories(path.parent_path());
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "JPG"));
    return PhotoUploadJob_S{path.u16string(), path.filename().u16string(), {}};
  }

  // Runs the jobs through the Flickr client; Cancel is pressed while photo cancelAt goes up.
  PhotoUploadResult_S Run(const std::vector<PhotoUploadJob_S>& jobs, int edge, int cancelAt = 0) {
    // The hooks capture locals by reference, which works because RunPhotoUploads returns before
    // they go out of scope. The recording members are not cleared here, so a second Run in one
    // test adds to the first one's entries.
    CFlickrAPI api(account_);
    bool cancel = false;
    PhotoUploadHooks_S hooks;
    hooks.cancelled = [&] { return cancel; };
    hooks.progress = [&](int n, int count, const std::u16string& workFile) {
      EXPECT_EQ(count, static_cast<int>(jobs.size()));
      workFiles_.push_back(fs::path(workFile));
      // Photos are counted from 1, so the default cancelAt of 0 matches none. The flag rises
      // before the upload of that photo starts, and the run sees it once the upload is back.
      cancel = n == cancelAt;
    };
    hooks.upload = [&](size_t index, const std::u16string& workFile, const CUploadPhotoInfo& info) {
      // The bytes have to be read now, as the work file is deleted before Run returns.
      sent_.push_back(ReadAll(fs::path(workFile)));
      EXPECT_EQ(fs::path(workFile).filename().u16string(), jobs[index].name);
      std::u16string id, image;
      return api.UploadPhoto(workFile, info, id, image);
    };
    hooks.done = [&](size_t index, int result) { results_.emplace_back(index, result); };
    return RunPhotoUploads(jobs, edge, hooks, (tempPath() / "runs").u16string());
  }
  size_t Uploads() const {
    size_t n = 0;
    // Counts by path, since the server's list can also hold the size queries that follow an
    // upload.
    for (const auto& request : server_.Requests()) n += request.Path() == kUpload ? 1 : 0;
    return n;
  }

  CFlickrAuth_C account_;
  std::vector<fs::path> workFiles_;
  std::vector<std::string> sent_;
  std::vector<std::pair<size_t, int>> results_;
};

TEST_F(PhotoUploadRunTest, CancelDuringTheThirdOfFive) {
  std::vector<PhotoUploadJob_S> jobs;
  for (int i = 1; i <= 5; ++i) jobs.push_back(Photo(tempPath() / ("p" + std::to_string(i) + ".jpg")));
  // The third upload completes although Cancel is already set, so it counts as attempted and gets
  // its done call with 0; photos four and five are not started.
  const PhotoUploadResult_S result = Run(jobs, 800, 3);
  EXPECT_EQ(Uploads(), 3u);
  EXPECT_EQ(result.attempted, 3);
  EXPECT_TRUE(result.cancelled);
  EXPECT_TRUE(result.AllUploaded()) << "the skipped photos are no failures";
  ASSERT_EQ(results_.size(), 3u);
  EXPECT_EQ(results_[2], std::make_pair(size_t{2}, 0));
  // The run's folder is gone, the cancelled run's too.
  ASSERT_FALSE(workFiles_.empty());
  // Each work file sits in a subfolder of its own inside the run's folder, so two parents up is
  // the run's folder, one level below runs.
  EXPECT_FALSE(fs::exists(workFiles_[0].parent_path().parent_path()));
  EXPECT_TRUE(fs::is_empty(tempPath() / "runs"));
}

TEST_F(PhotoUploadRunTest, FullSizeSendsTheFileUnchangedAndSameNamesNeverShare) {
  const std::vector<PhotoUploadJob_S> jobs = {Photo(tempPath() / "a" / "IMG.jpg"), Photo(tempPath() / "b" / "IMG.jpg")};
  // An edge of -1 means no scaling: the sent bytes equal the original file, not a newly encoded
  // JPEG.
  const PhotoUploadResult_S result = Run(jobs, -1);
  EXPECT_TRUE(result.AllUploaded());
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0], ReadAll(tempPath() / "a" / "IMG.jpg"));
  ASSERT_EQ(workFiles_.size(), 2u);
  // Both photos are called IMG.jpg, and the service must see that name, so the folders have to
  // differ instead of the file names.
  EXPECT_NE(workFiles_[0], workFiles_[1]);
  EXPECT_EQ(workFiles_[1].filename(), "IMG.jpg");
  // The service sees the photo's own name.
  EXPECT_NE(server_.Requests()[0].body.find("filename=\"IMG.jpg\""), std::string::npos);

  // A reduced copy is smaller than the file and keeps the name.
  sent_.clear();
  Run({jobs[0]}, 100);
  ASSERT_EQ(sent_.size(), 1u);
  const QImage copy = QImage::fromData(reinterpret_cast<const uchar*>(sent_[0].data()), static_cast<int>(sent_[0].size()));
  EXPECT_EQ(copy.width(), 100);
  // The longer side shrinks from 300 to 100, and 200 / 3 = 66.67 is cut to 66.
  EXPECT_EQ(copy.height(), 66);
}

TEST_F(PhotoUploadRunTest, RefusedTokenFailsEveryPhotoAndTheRunGoesOn) {
  server_.Serve(kUpload, {200, "<rsp stat=\"fail\"><err code=\"98\" msg=\"Invalid auth token\"/></rsp>"});
  const PhotoUploadResult_S result = Run({Photo(tempPath() / "x.jpg"), Photo(tempPath() / "y.jpg")}, 500);
  EXPECT_EQ(result.failed, 2);
  EXPECT_FALSE(result.AllUploaded());
  // The pairs are photo index and result. The service's error 98 arrives as the client's code 1,
  // and the first refusal does not keep the second photo from being tried.
  EXPECT_EQ(results_, (std::vector<std::pair<size_t, int>>{{0, 1}, {1, 1}}));
}

// A failed upload with Cancel pressed meanwhile was cut off by it: no failure, no done call, and
// the run ends there; a failure before the Cancel counts as one.
TEST_F(PhotoUploadRunTest, AnUploadThatCancelCutOffIsNoFailure) {
  server_.Serve(kUpload, {500, ""});
  // The first photo fails before Cancel and is counted. The second fails with Cancel set, so it
  // adds to attempted but not to failed, and the third is never sent.
  const PhotoUploadResult_S result =
      Run({Photo(tempPath() / "x.jpg"), Photo(tempPath() / "y.jpg"), Photo(tempPath() / "z.jpg")}, 500, 2);
  EXPECT_EQ(Uploads(), 2u);
  EXPECT_EQ(result.attempted, 2);
  EXPECT_EQ(result.failed, 1);
  EXPECT_TRUE(result.cancelled);
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].first, 0u);
  EXPECT_NE(results_[0].second, 0);
  EXPECT_TRUE(fs::is_empty(tempPath() / "runs"));
}

TEST_F(PhotoUploadRunTest, NoFolderSendsNothing) {
  PhotoUploadHooks_S hooks;
  hooks.cancelled = [] { return false; };
  // Neither hook may run: without a work folder the run stops before the first photo.
  hooks.progress = [](int, int, const std::u16string&) { ADD_FAILURE(); };
  hooks.upload = [](size_t, const std::u16string&, const CUploadPhotoInfo&) { return 0; };
  hooks.done = [](size_t, int) { ADD_FAILURE(); };
  const std::vector<PhotoUploadJob_S> jobs = {Photo(tempPath() / "x.jpg")};
  // A root whose parent is missing and an empty root are both refused, and the run must not create
  // the missing folders itself.
  for (const fs::path& root : {tempPath() / "missing" / "deeper", fs::path()}) {
    const PhotoUploadResult_S result = RunPhotoUploads(jobs, 0, hooks, root.u16string());
    EXPECT_TRUE(result.noFolder);
    EXPECT_FALSE(result.AllUploaded());
  }
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_FALSE(fs::exists(tempPath() / "missing"));
}

TEST_F(PhotoUploadRunTest, UnreadablePhotoGivesThreeWithoutARequest) {
  const PhotoUploadResult_S result =
      Run({PhotoUploadJob_S{(tempPath() / "gone.jpg").u16string(), u"gone.jpg", {}}}, 500);
  // The done hook still gets its call, with 3, the code whose Flickr message says that the image
  // file could not be opened.
  EXPECT_EQ(results_, (std::vector<std::pair<size_t, int>>{{0, 3}}));
  EXPECT_EQ(result.failed, 1);
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
