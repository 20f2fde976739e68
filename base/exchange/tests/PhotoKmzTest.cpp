#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "CPhotoManager.h"
#include "CancelScope.h"
#include "ExportProjectFixture.h"
#include "OutsideTools.h"
#include "PhotoBindMarks.h"
#include "PhotoTestFiles.h"

namespace {

namespace fs = std::filesystem;

std::vector<int32_t>* g_percents = nullptr;
int32_t g_stopAt = -1;

bool Record(int32_t percent, const char16_t*) {
  g_percents->push_back(percent);
  return percent != g_stopAt;
}

QString Unzip(const QStringList& arguments, int* exitCode = nullptr) {
  QProcess process;
  process.start(QStringLiteral("unzip"), arguments);
  process.waitForFinished(60000);
  if (exitCode) *exitCode = process.exitCode();
  return QString::fromUtf8(process.readAllStandardOutput());
}

class PhotoKmzTest : public ExportProjectFixture {
 protected:
  void SetUp() override {
    ExportProjectFixture::SetUp();
    g_percents = &percents_;
    g_stopAt = -1;
    manager_.SetProject(project_.get(), type_);
    // Four photos at the two GPS positions of the real photo: two of them share one POI.
    const char* names[] = {"IMG_2065.JPG", "IMG_2065.JPG", "kodak-dc210.jpg", "20180717_080125.jpg"};
    for (int i = 0; i < 4; ++i) {
      CPhoto* photo = manager_.AddPhotoFile(
          CopyTestPhoto(names[i], tempPath() / ("p " + std::to_string(i) + ".jpg")).u16string());
      ASSERT_NE(photo, nullptr);
      photos_.push_back(photo);
    }
    photos_[2]->SetPosition(44.0, 15.0, 0);
    photos_[3]->SetPosition(45.0, 16.0, 0);
    line_ = Line(u"track", {{15.0, 44.0, 1, 1000}, {15.1, 44.1, 2, 1060}});
    manager_.SetMessageHook([this](const std::u16string& text) { messages_.push_back(text); });
    fs::create_directories(tempPath() / "icons" / "sub");
    fs::create_directories(tempPath() / "icons" / "Image");
    temp().writeFile("icons/a.png", "a");
    temp().writeFile("icons/sub/b.png", "b");
    temp().writeFile("icons/Image/x.png", "x");
    manager_.SetSystemIconFolder((tempPath() / "icons").u16string());
    manager_.RebindPhotos();
    userPOI_ = Poi(u"placed by hand", 10, 10, 0);
    photos_[2]->BindToObject(userPOI_, true, type_);
  }

  // Run folders left in the work folder (beside the thumbnails).
  int RunFolders() {
    int count = 0;
    for (const std::string& name : FolderEntries(fs::path(manager_.GetWorkFolder())))
      count += name.rfind("kmz-", 0) == 0;
    return count;
  }

  CPhotoManager manager_;
  std::vector<CPhoto*> photos_;
  vrkLine_C* line_ = nullptr;
  vrkPOI_C* userPOI_ = nullptr;
  std::vector<int32_t> percents_;
  std::vector<std::u16string> messages_;
};

TEST_F(PhotoKmzTest, PackageOfChosenTracksAndPhotos) {
#if defined(__SANITIZE_THREAD__)
  // The photos are scaled by Qt over its own thread pool, whose hand-over the thread checker cannot
  // see (futexes in uninstrumented code); the checker's runtime then fails while building the report
  // of that race (a CHECK in its thread registry), before any filter can leave it out. The package
  // is made on this thread alone; the address checker's run covers this test.
  GTEST_SKIP() << "not under ThreadSanitizer";
#endif
  fs::path archive = tempPath() / "out 'x'.kmz";
  utList_C<vrkLine_C*> tracks;
  tracks.AddTail(line_);
  ASSERT_TRUE(manager_.ExportKMZ(archive.u16string(), tracks, photos_, 64, Record, false));
  EXPECT_EQ(percents_, (std::vector<int32_t>{5, 10, 31, 52, 73, 95, 98, 100}));
  EXPECT_TRUE(messages_.empty());

  int status = -1;
  QString test = Unzip({QStringLiteral("-t"), QString::fromStdString(archive.string())}, &status);
  EXPECT_EQ(status, 0) << test.toStdString();
  QStringList entries = Unzip({QStringLiteral("-Z1"), QString::fromStdString(archive.string())})
                            .split('\n', Qt::SkipEmptyParts);
  QStringList expected = {QStringLiteral("track.kml"), QStringLiteral("photo/")};
  for (CPhoto* photo : photos_)
    expected << QStringLiteral("photo/") + QString::fromStdU16String(MakeScaledPhotoName(*photo, u"p"));
  std::sort(expected.begin() + 2, expected.end());
  expected << QStringLiteral("icon/") << QStringLiteral("icon/a.png") << QStringLiteral("icon/sub/")
           << QStringLiteral("icon/sub/b.png");
  EXPECT_EQ(entries, expected);

  // The document refers to the photos by the names they have in the package.
  fs::path kml = tempPath() / "track.kml";
  {
    QProcess unzip;
    unzip.setStandardOutputFile(QString::fromStdString(kml.string()));
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), QString::fromStdString(archive.string()),
                                          QStringLiteral("track.kml")});
    ASSERT_TRUE(unzip.waitForFinished(60000));
  }
  std::string text = testsupport::TempDir::readFile(kml);
  // Photo 3 is bound to no POI, so the document does not show it.
  for (CPhoto* photo : {photos_[0], photos_[1], photos_[2]}) {
    std::string href = "photo/" + QString::fromStdU16String(MakeScaledPhotoName(*photo, u"p")).toStdString();
    EXPECT_NE(text.find(href), std::string::npos) << href;
  }
  EXPECT_NE(text.find("placed by hand"), std::string::npos);
  OutsideResult valid =
      ValidateWithSchema(testsupport::testData("schema/ogckml22.xsd").string(), kml.string());
  EXPECT_EQ(valid.exitCode, 0) << valid.output;
  EXPECT_EQ(RunFolders(), 0);
}

TEST_F(PhotoKmzTest, ObjectsOfThePhotos) {
  utList_C<vrkPOI_C*> pois;
  // Photos 0 and 1 share a POI; photo 2's automatic POI is not among the chosen.
  EXPECT_EQ(manager_.GetPhotoObjects({photos_[0], photos_[1]}, pois), 2);
  EXPECT_EQ(pois.GetHead(), photos_[0]->GetBoundObject());
  EXPECT_EQ(photos_[0]->GetBoundObject(), photos_[1]->GetBoundObject());
  EXPECT_TRUE(pois.Contains(userPOI_));
  EXPECT_EQ(photos_[3]->GetBoundObject(), nullptr);
}

TEST_F(PhotoKmzTest, StoppedPackingLeavesNothing) {
  fs::path archive = tempPath() / "stopped.kmz";
  g_stopAt = 52;
  EXPECT_FALSE(manager_.BuildKMZ(archive.u16string(), 64, Record, false));
  EXPECT_FALSE(fs::exists(archive));
  EXPECT_EQ(RunFolders(), 0);
}

// A Cancel or a quit while the archive is being written (the photos copied, its progress told)
// stops it between two entries: the file that was there stays as it was, and neither a part of
// the archive nor the run's folder is left.
TEST_F(PhotoKmzTest, ACancelWhileTheArchiveIsWrittenKeepsTheFileThatWasThere) {
  const fs::path folder = tempPath() / "out";
  fs::create_directories(folder);
  const fs::path archive = temp().writeFile("out/trip.kmz", "older");
  std::atomic<bool> cancel{false};
  const PhotoProgress_F progress = [&cancel](int32_t percent, const char16_t*) {
    // The last photo copied: the archive comes next.
    if (percent == 95) cancel = true;
    return true;
  };
  const CPhotoManager::PhotoRun_F run = [&cancel, &progress](const CPhotoManager::PhotoWork_F& work) {
    const CancelScope scope(&cancel);
    return work(progress, [](const std::function<void()>& block) { block(); });
  };
  utList_C<vrkLine_C*> tracks;
  tracks.AddTail(line_);
  EXPECT_FALSE(manager_.ExportKMZ(archive.u16string(), tracks, photos_, 64, progress, false, run));
  EXPECT_TRUE(cancel);
  EXPECT_EQ(testsupport::TempDir::readFile(archive), "older");
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"trip.kmz"});
  EXPECT_EQ(RunFolders(), 0);
}

TEST_F(PhotoKmzTest, FailedCopiesAreTold) {
  temp().writeFile("p 2.jpg", "spoiled");
  fs::path archive = tempPath() / "partial.kmz";
  ASSERT_TRUE(manager_.BuildKMZ(archive.u16string(), 64, nullptr, false));
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(PhotoKmzTest, ViewOpensTheDocumentAndCopiesThePhotos) {
  std::vector<std::u16string> opened;
  manager_.SetOpenDocument([&](const std::u16string& path) {
    opened.push_back(path);
    return true;
  });
  ASSERT_TRUE(manager_.ViewInGoogleEarth(64));
  ASSERT_EQ(opened.size(), 1u);
  fs::path folder = fs::path(opened[0]).parent_path();
  EXPECT_TRUE(fs::exists(folder / "icon" / "a.png"));
  fs::path last = folder / "photo" / fs::path(MakeScaledPhotoName(*photos_[3], u"p"));
  for (int waited = 0; !fs::exists(last) && waited < 600; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(fs::exists(last));

  manager_.SetOpenDocument([](const std::u16string&) { return false; });
  std::vector<std::u16string> told;
  manager_.SetMessageHook([&](const std::u16string& text) { told.push_back(text); });
  EXPECT_FALSE(manager_.ViewInGoogleEarth(64));
  ASSERT_EQ(told.size(), 1u) << "a view that nothing showed is told";
  EXPECT_TRUE(
      QString::fromStdU16String(told[0]).startsWith(QStringLiteral("No program of this computer opened ")));
  EXPECT_TRUE(QString::fromStdU16String(told[0]).endsWith(QStringLiteral(".kml to show it.")));
  manager_.SetMessageHook(nullptr);
}

// Background copies that stall until their run is asked to stop (or, to end a broken run, for a
// long time): a second view starts without waiting for the first run, and the stop at exit ends
// every run while the thread goes on handling its events.
TEST_F(PhotoKmzTest, AStalledCopyHoldsUpNeitherASecondViewNorTheExit) {
  int argc = 0;
  std::optional<QCoreApplication> app;
  if (!QCoreApplication::instance()) app.emplace(argc, nullptr);
  const auto waitFor = [](const auto& condition) {
    for (int waited = 0; !condition() && waited < 30000; waited += 5) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
  };
  std::atomic<int> started{0};
  std::atomic<int> stopped{0};
  // Set by an event of the thread that stops the runs: a stop that blocks it never sets it.
  std::atomic<bool> eventsHandled{true};
  manager_.SetOpenDocument([](const std::u16string&) { return true; });
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  manager_.SetPhotoCopy([&](const std::u16string&, const std::u16string&, uint32_t, const std::atomic<bool>& stop) {
    ++started;
    while (!(stop && eventsHandled) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (stop && eventsHandled) ++stopped;
    return false;
  });

  ASSERT_TRUE(manager_.ViewInGoogleEarth(64));
  ASSERT_TRUE(waitFor([&] { return started == 1; }));
  // Waiting for the first run, the second view would return only once its copy gave up.
  ASSERT_TRUE(manager_.ViewInGoogleEarth(64));
  // The stopped run copies nothing more and ends.
  ASSERT_TRUE(waitFor([&] { return stopped == 1 && started == 2 && manager_.RunningPhotoCopies() == 1; }))
      << started << " " << stopped;

  // The stop returns at once: the run ends while the thread goes on with its events.
  eventsHandled = false;
  QTimer::singleShot(0, [&] { eventsHandled = true; });
  manager_.StopPhotoCopies();
  EXPECT_FALSE(eventsHandled) << "the stop ran no events of its own";
  ASSERT_TRUE(waitFor([&] { return manager_.RunningPhotoCopies() == 0; }));
  EXPECT_EQ(stopped, 2);
  EXPECT_EQ(started, 2) << "each run ended at its first copy";
}

}  // namespace

// The run's work folder taken from the disk (a cleaner of the temporary folder) is made anew for
// the next package, so that it and those after it are still written.
TEST_F(PhotoKmzTest, APackageAfterTheWorkFolderWentMakesItAnew) {
  const fs::path gone(manager_.GetWorkFolder());
  ASSERT_FALSE(gone.empty());
  fs::remove_all(gone);
  utList_C<vrkLine_C*> tracks;
  tracks.AddTail(line_);
  const fs::path archive = tempPath() / "after.kmz";
  EXPECT_TRUE(manager_.ExportKMZ(archive.u16string(), tracks, {}, 64, Record, false));
  EXPECT_TRUE(fs::exists(archive));
  EXPECT_TRUE(fs::is_directory(fs::path(manager_.GetWorkFolder())));
}
