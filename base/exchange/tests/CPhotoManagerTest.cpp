/*
 * Drives a CPhotoManager against a project in a temporary folder and checks that the manager's
 * lists, the project's file records, the placemarks bound to photos and the files on disk stay in
 * step. The helpers first stand in for the program around the manager: they run its photo work
 * either in place or on a second thread, gather progress reports and listen on the message hub.
 * The tests then add, load, reload, save and remove photos and media through the fixture's
 * manager. Runs, hooks and hubs given to it often refer to a test's locals, while the manager
 * itself outlives the test body. The last test swaps the exiftool program for a small script that
 * counts its runs.
 */
#include "CPhotoManager.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <condition_variable>
#include <chrono>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "ExifReadCache.h"
#include "ExifToolRunner.h"
#include "ExportProjectFixture.h"
#include "PhotoBindMarks.h"
#include "PhotoTestFiles.h"
#include "utProgramHubs.h"
#include "vrkFileRecord.h"
#include "vrkPOIOps.h"

namespace {

namespace fs = std::filesystem;

// Holds the reports of one run, so that percents[i] and texts[i] come from the same call.
struct Calls {
  std::vector<int32_t> percents;
  std::vector<std::u16string> texts;
};

// The returned function refers to `calls`, which must therefore outlive each use of it. It answers
// true so that the work goes on; the test of a stopped reload answers false to end the read early.
PhotoProgress_F Record(Calls& calls) {
  return [&calls](int32_t percent, const char16_t* text) {
    calls.percents.push_back(percent);
    calls.texts.push_back(text);
    return true;
  };
}

// A photo run on the calling thread that records the work's progress.
CPhotoManager::PhotoRun_F RecordedRun(Calls& calls) {
  return [&calls](const CPhotoManager::PhotoWork_F& work) {
    // Blocks run at once on the calling thread, so no lock or queue is needed and the work's
    // answer is passed straight back.
    return work(Record(calls), [](const std::function<void()>& block) { block(); });
  };
}

// A photo run as the program's: the work on a thread of its own, the blocks it hands over run on
// the calling thread meanwhile. Each block's run is told to `block`, the work's to `work`.
class WorkerRun {
 public:
  std::function<void(const std::function<void()>& run)> block = [](const std::function<void()>& run) { run(); };
  int works = 0;

  // The returned function captures `this`, so the WorkerRun must outlive its use by the manager.
  // The calling thread serves as the manager's thread: it loops over the queue, running blocks in
  // the order they were handed over, until the work has ended and the queue is empty.
  CPhotoManager::PhotoRun_F Run() {
    return [this](const CPhotoManager::PhotoWork_F& work) {
      ++works;
      std::mutex mutex;
      std::condition_variable changed;
      std::deque<std::function<void()>> blocks;
      bool ended = false;
      bool answer = false;
      std::thread worker([&] {
        // The progress function is empty here, so the work has to cope with having no one to
        // report to. Handing over a block only queues it; the worker does not wait for the block
        // to have run.
        answer = work({}, [&](std::function<void()> handed) {
          const std::lock_guard lock(mutex);
          blocks.push_back(std::move(handed));
          changed.notify_one();
        });
        const std::lock_guard lock(mutex);
        // Set under the mutex, so that the waiting thread cannot test `ended`, miss the change and
        // then sleep through the notification.
        ended = true;
        changed.notify_one();
      });
      std::unique_lock lock(mutex);
      // Both conditions count: the work may end with blocks still queued, and those must run
      // before the answer is returned.
      while (!ended || !blocks.empty()) {
        changed.wait(lock, [&] { return ended || !blocks.empty(); });
        while (!blocks.empty()) {
          const std::function<void()> next = std::move(blocks.front());
          blocks.pop_front();
          // The lock is let go while the block runs, so that the worker can queue further blocks
          // meanwhile. The block was moved out of the queue first, since the queue may change
          // during that time.
          lock.unlock();
          block(next);
          lock.lock();
        }
      }
      lock.unlock();
      // The worker refers to the mutex, the queue and `answer`, all locals of this function, so it
      // must be finished before they go. Destroying a std::thread that was not joined would also
      // end the program.
      worker.join();
      return answer;
    };
  }
};

// Appends three numbers for a message: its code, the kind of change and the object's identifier. A
// list of {12, 4, id} is thus one message, not three. `user` must point to the vector given at
// Register.
int32_t Listen(int32_t, int32_t code, utHubParam_C param, void* user) {
  auto* seen = static_cast<std::vector<int32_t>*>(user);
  const utHubObjectChange_S change = param.Read(kPrjHubObjectChanged);
  seen->push_back(code);
  seen->push_back(change.kind);
  seen->push_back(change.id);
  EXPECT_EQ(change.object, nullptr) << "a removed placemark is named by its identifier";
  return 0;
}

// Gives each test a fresh manager set on the fixture's project. The manager gets the project as a
// raw pointer; being a member of the derived class, it is destroyed before the inherited project_.
class CPhotoManagerTest : public ExportProjectFixture {
 protected:
  void SetUp() override {
    ExportProjectFixture::SetUp();
    manager_ = std::make_unique<CPhotoManager>();
    manager_->SetProject(project_.get(), type_);
  }
  // Copies a sample photo into the temporary folder under the name `as` and returns the full path
  // of the copy, which tests may then move or spoil.
  std::u16string Copy(const std::string& name, const std::string& as) {
    return CopyTestPhoto(name, tempPath() / as).u16string();
  }
  // Asks the project rather than the manager, so that a test can compare the records with the
  // manager's own lists.
  int32_t FileRecordCount(uint8_t kind) {
    utList_C<vrkFile_C*> records;
    return project_->GetFileRecords(records, kind);
  }

  std::unique_ptr<CPhotoManager> manager_;
};

TEST_F(CPhotoManagerTest, AddingFilesAndTheWorkFolder) {
  std::u16string path = Copy("IMG_2065.JPG", "a.jpg");
  CPhoto* photo = manager_->AddPhotoFile(path);
  ASSERT_NE(photo, nullptr);
  // Adding the same path twice yields the photo already listed, not a second one.
  EXPECT_EQ(manager_->AddPhotoFile(path), photo);
  EXPECT_EQ(manager_->GetPhotoCount(), 1);
  EXPECT_EQ(manager_->FindPhoto(path), photo);
  EXPECT_EQ(manager_->GetCurrentPhoto(), photo);
  fs::path folder(manager_->GetWorkFolder());
  EXPECT_TRUE(fs::exists(folder / fs::path(MakeScaledPhotoName(*photo, u"p"))));
  // Masked to the permission bits, the folder's mode must be exactly the owner's read, write and
  // search, with nothing for group or others.
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

  temp().writeFile("notes.txt", "x");
  temp().writeFile("clip.avi", "x");
  // Both calls answer null, but for different outcomes: the text file is dropped, while the clip
  // is listed as media and gets a record of its own kind. Hence one media item and one record of
  // other media below.
  EXPECT_EQ(manager_->AddPhotoFile((tempPath() / "notes.txt").u16string()), nullptr);
  EXPECT_EQ(manager_->AddPhotoFile((tempPath() / "clip.avi").u16string()), nullptr);
  EXPECT_EQ(manager_->GetMediaCount(), 1);
  EXPECT_EQ(FileRecordCount(vrkMediaKind::kPhoto), 1);
  EXPECT_EQ(FileRecordCount(vrkMediaKind::kOtherMedia), 1);
  std::vector<std::u16string> cameras;
  EXPECT_EQ(manager_->ListCameras(cameras), 1);

  // The work folder lives as long as its manager: destroying the manager removes it.
  manager_.reset();
  EXPECT_FALSE(fs::exists(folder));
}

// The thumbnails of a batch are written on the photo run's worker once the photos have their
// records (which name the files): no block handed to the manager's thread writes one, and after
// the add each photo's thumbnail is in the work folder.
TEST_F(CPhotoManagerTest, ABatchsThumbnailsAreWrittenOnTheWorkerOnceThePhotosHaveTheirRecords) {
  std::vector<std::u16string> paths;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) paths.push_back(Copy("IMG_2065.JPG", name));
  // A portrait picture beside them, whose thumbnail has a shape of its own.
  QImage portrait(300, 600, QImage::Format_RGB32);
  portrait.fill(Qt::darkGreen);
  const fs::path upright = tempPath() / "upright.jpg";
  ASSERT_TRUE(portrait.save(QString::fromStdString(upright.string()), "JPEG"));
  paths.push_back(upright.u16string());
  const fs::path folder(manager_->GetWorkFolder());
  // Counts the .jpg files directly in the work folder, so it can be called before and after a
  // block to see whether that block wrote one.
  const auto thumbnails = [&folder] {
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      count += entry.is_regular_file() && entry.path().extension() == ".jpg" ? 1 : 0;
    return count;
  };
  WorkerRun run;
  int blocks = 0;
  run.block = [&](const std::function<void()>& next) {
    const int before = thumbnails();
    next();
    ++blocks;
    EXPECT_EQ(thumbnails(), before) << "a thumbnail was written on the manager's thread";
  };
  manager_->SetPhotoRun(run.Run());
  std::vector<CPhoto*> listed;
  EXPECT_TRUE(manager_->AddPhotoFiles(paths, [&listed](CPhoto* photo) { listed.push_back(photo); }));
  // The run refers to `run` and to the lambda's locals, which end with this test, while manager_
  // lives on.
  manager_->SetPhotoRun({});
  // Four paths were given, three copies and the portrait, and four blocks came back to the
  // manager's thread.
  EXPECT_EQ(blocks, 4);
  EXPECT_EQ(run.works, 2) << "the read, then the thumbnails' writes";
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(thumbnails(), 4);
  for (CPhoto* photo : listed) {
    const fs::path file = folder / fs::path(MakeScaledPhotoName(*photo, u"p"));
    const QImage written(QString::fromStdString(file.string()));
    ASSERT_FALSE(written.isNull()) << file;
    // The file on disk must have the same size as the thumbnail kept in memory.
    EXPECT_EQ(written.size(), photo->KeptThumbnail().size()) << file;
  }
  // Relies on the photos being listed in the order of the paths: index 0 is a copy of
  // IMG_2065.JPG, index 3 the portrait of 300 by 600.
  EXPECT_NE(listed[0]->KeptThumbnail().size(), listed[3]->KeptThumbnail().size()) << "two shapes of photo";
}

// Thumbnails that cannot be written (the work folder gone while the photos were read) lose no
// photo and are told to no one: the photos are listed without them.
TEST_F(CPhotoManagerTest, ThumbnailsThatCannotBeWrittenLoseNoPhoto) {
  const std::vector<std::u16string> paths{Copy("IMG_2065.JPG", "a.jpg"), Copy("kodak-dc210.jpg", "k.jpg")};
  const fs::path folder(manager_->GetWorkFolder());
  std::vector<std::u16string> messages;
  manager_->SetMessageHook([&messages](const std::u16string& text) { messages.push_back(text); });
  WorkerRun run;
  // The folder goes when the first block runs, during the read and thus before the second piece of
  // work writes thumbnails. Removing it again for the next block does no harm, as remove_all
  // accepts a path that does not exist.
  run.block = [&folder](const std::function<void()>& next) {
    fs::remove_all(folder);
    next();
  };
  manager_->SetPhotoRun(run.Run());
  EXPECT_TRUE(manager_->AddPhotoFiles(paths));
  manager_->SetPhotoRun({});
  manager_->SetMessageHook(nullptr);
  // The writes were still tried as a second piece of work; it is their failure that must stay
  // silent.
  EXPECT_EQ(run.works, 2);
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(manager_->GetPhotoCount(), 2);
  EXPECT_EQ(FileRecordCount(vrkMediaKind::kPhoto), 2);
  for (const std::u16string& path : paths) {
    ASSERT_NE(manager_->FindPhoto(path), nullptr);
    // The thumbnail in memory does not depend on the file, so it is there although nothing was
    // written.
    EXPECT_FALSE(manager_->FindPhoto(path)->KeptThumbnail().isNull());
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(CPhotoManagerTest, LoadingFolders) {
  fs::create_directories(tempPath() / "in" / "sub");
  CopyTestPhoto("IMG_2065.JPG", tempPath() / "in" / "sub" / "a.jpg");
  CopyTestPhoto("kodak-dc210.jpg", tempPath() / "in" / "sub" / "b.jpg");
  Calls flat;
  manager_->SetPhotoRun(RecordedRun(flat));
  // The photos lie only in the subfolder, so a load that does not descend succeeds with nothing
  // found and reports a single 0.
  EXPECT_TRUE(manager_->LoadPhotos((tempPath() / "in").u16string(), false));
  EXPECT_EQ(manager_->GetPhotoCount(), 0);
  EXPECT_EQ(flat.percents, std::vector<int32_t>{0});
  Calls deep;
  manager_->SetPhotoRun(RecordedRun(deep));
  EXPECT_TRUE(manager_->LoadPhotos((tempPath() / "in").u16string(), true));
  EXPECT_EQ(manager_->GetPhotoCount(), 2);
  // The first 0 comes as in the flat load; the two photos then report 0 and 50, their position
  // times 100 divided by 2. ASSERT is used because texts[1] and texts[2] are read next.
  ASSERT_EQ(deep.percents, (std::vector<int32_t>{0, 0, 50}));
  // The count is of the whole run of the program: it grows between the entries.
  int before = QString::fromStdU16String(deep.texts[1]).section(' ', 0, 0).toInt();
  // The text starts with a number and a space, and section(' ', 0, 0) takes the part before that
  // space. Only the step of one is checked, since the starting value depends on what ran earlier.
  EXPECT_EQ(QString::fromStdU16String(deep.texts[2]).section(' ', 0, 0).toInt(), before + 1);
  // Sorted by shot time: the Kodak photo of 2000 comes first.
  EXPECT_EQ(manager_->Photos().front()->GetFileName(), u"b.jpg");
  EXPECT_EQ(manager_->GetCurrentPhoto(), manager_->Photos().front().get());
}

TEST_F(CPhotoManagerTest, RemovingPhotosAndTheirAutomaticPOIs) {
  utMsgHub_C hub;
  std::vector<int32_t> seen;
  hub.Register(Listen, &seen);
  manager_->SetProjectHub(&hub);
  CPhoto* older = manager_->AddPhotoFile(Copy("kodak-dc210.jpg", "old.jpg"));
  CPhoto* gps = manager_->AddPhotoFile(Copy("IMG_2065.JPG", "gps.jpg"));
  manager_->RebindPhotos();
  auto* poi = static_cast<vrkPOI_C*>(gps->GetBoundObject());
  ASSERT_NE(poi, nullptr);
  ASSERT_TRUE(IsAutoBound(poi));
  // Taken before the removal, because the hub message names the placemark by its identifier and
  // carries no object.
  const int32_t id = poi->GetID();
  // Makes the photo about to be removed the current one, so that the manager has to choose
  // another; with one photo left that is `gps`, and with none it is null.
  manager_->SetCurrentPhoto(older);
  manager_->RemovePhoto(older);
  EXPECT_EQ(manager_->GetCurrentPhoto(), gps);
  EXPECT_TRUE(seen.empty());
  manager_->RemovePhoto(gps);
  EXPECT_EQ(manager_->GetCurrentPhoto(), nullptr);
  EXPECT_EQ(seen, (std::vector<int32_t>{12, 4, id}));
  // Removal marks the placemark as deleted but leaves the object readable, which is why `poi` can
  // still be asked here.
  EXPECT_TRUE(poi->IsDeleted());
  EXPECT_EQ(FileRecordCount(vrkMediaKind::kPhoto), 0);
}

TEST_F(CPhotoManagerTest, RemovingMediaDropsItsPlacemarkSilently) {
  utMsgHub_C hub;
  std::vector<int32_t> seen;
  hub.Register(Listen, &seen);
  manager_->SetProjectHub(&hub);
  temp().writeFile("clip.avi", "x");
  manager_->AddMediaFile((tempPath() / "clip.avi").u16string());
  ASSERT_EQ(manager_->GetMediaCount(), 1);
  CMediaFile* item = manager_->Media().front().get();
  vrkPOI_C* poi = CreatePOI(project_.get(), u"clip", type_, duPoint_C(0, 0), duCoordinate_C(121.5, 25.0, 0),
                            project_->GetGlobalMap(), 0);
  ASSERT_NE(poi, nullptr);
  // Marks the handmade placemark as automatic, so that removing the media item takes it along.
  // Unlike the removal of a photo with such a placemark, this sends nothing to the hub.
  SetAutoBind(project_.get(), type_, poi);
  item->SetBoundPOI(poi);
  manager_->RemoveMedia(item);
  EXPECT_EQ(manager_->GetMediaCount(), 0);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(poi->IsDeleted());
  // The hub is a local of this test, so the manager is detached from it before it goes.
  manager_->SetProjectHub(nullptr);
}

TEST_F(CPhotoManagerTest, ALineAddedOnTheProjectHubBindsThePhotosAgain) {
  utMsgHub_C hub;
  manager_->SetProjectHub(&hub);
  CPhoto* gps = manager_->AddPhotoFile(Copy("IMG_2065.JPG", "gps.jpg"));
  ASSERT_NE(gps, nullptr);
  ASSERT_EQ(gps->GetBoundObject(), nullptr);
  // A change of kind 0 and a message of another code are both sent first, to show that neither
  // sets off a binding.
  utHubObjectChange_S edited{0, nullptr, 0};
  hub.Broadcast(-1, kPrjHubObjectChanged, edited);
  hub.Broadcast(-1, kPrjHubProjectClosed);
  EXPECT_EQ(gps->GetBoundObject(), nullptr) << "other changes leave the binding";
  // The object is null and the identifier 0, so the kind of change alone must be enough to bind
  // the photos again.
  utHubObjectChange_S added{kObjectChangeLineAdded, nullptr, 0};
  hub.Broadcast(-1, kPrjHubObjectChanged, added);
  EXPECT_NE(gps->GetBoundObject(), nullptr);
  manager_->SetProjectHub(nullptr);
}

TEST_F(CPhotoManagerTest, ReloadKeepsPhotosWhoseFileIsAway) {
  std::u16string away = Copy("IMG_2065.JPG", "away.jpg");
  std::u16string here = Copy("kodak-dc210.jpg", "here.jpg");
  std::u16string spoiled = Copy("kodak-dc210.jpg", "spoiled.jpg");
  manager_->AddPhotoFile(away);
  manager_->AddPhotoFile(here);
  manager_->AddPhotoFile(spoiled);
  manager_->RebindPhotos();
  auto* poi = static_cast<vrkPOI_C*>(manager_->FindPhoto(away)->GetBoundObject());
  ASSERT_NE(poi, nullptr);
  // From here the three files differ: one is gone from its path, one is intact and one exists but
  // is no picture. The reload keeps the first two, the absent one marked as missing, and drops the
  // third with its record, so three photos become two.
  fs::rename(fs::path(away), tempPath() / "elsewhere.jpg");
  temp().writeFile("spoiled.jpg", "no longer a picture");

  manager_->ReloadFromProject();
  EXPECT_EQ(manager_->GetPhotoCount(), 2);
  CPhoto* missing = manager_->FindPhoto(away);
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->IsMissing());
  EXPECT_EQ(missing->GetBoundObject(), poi);
  EXPECT_FALSE(missing->IsManualBinding());
  EXPECT_EQ(manager_->FindPhoto(spoiled), nullptr);
  EXPECT_EQ(FileRecordCount(vrkMediaKind::kPhoto), 2);

  // A new binding must not treat the missing photo's placemark as left over: it stays, and still
  // leads back to the photo object made by the reload.
  manager_->RebindPhotos();
  EXPECT_FALSE(poi->IsDeleted());
  EXPECT_EQ(GetObjectPhotoFile(poi), missing);
}

// A reload whose read is stopped after the first photo (Cancel): the photos not read are listed
// as missing, so that their records and their placemark stay through a new binding.
TEST_F(CPhotoManagerTest, AReloadStoppedPartWayKeepsThePhotosNotReadWithTheirRecordsAndBindings) {
  const std::u16string first = Copy("kodak-dc210.jpg", "first.jpg");
  const std::u16string gps = Copy("IMG_2065.JPG", "gps.jpg");
  manager_->AddPhotoFile(first);
  manager_->AddPhotoFile(gps);
  manager_->FindPhoto(first)->SetComment(u"kept");
  manager_->RebindPhotos();
  auto* poi = static_cast<vrkPOI_C*>(manager_->FindPhoto(gps)->GetBoundObject());
  ASSERT_NE(poi, nullptr);
  ASSERT_TRUE(IsAutoBound(poi));

  int reports = 0;
  std::u16string firstText;
  manager_->SetPhotoRun([&reports, &firstText](const CPhotoManager::PhotoWork_F& work) {
    work([&reports, &firstText](int32_t, const char16_t* text) {
           if (reports == 0) firstText = text;
           // The first call raises `reports` to 1 and answers true; the second raises it to 2 and
           // answers false, which stops the read before the second photo. The text is saved before
           // the count goes up, so it is the first photo's.
           return ++reports == 1;
         },
         [](const std::function<void()>& block) { block(); });
    // A stopped run answers false whatever the work returned, and the reload passes that on to its
    // caller.
    return false;
  });
  EXPECT_FALSE(manager_->ReloadFromProject());
  EXPECT_EQ(reports, 2) << "the read stopped at the second photo";
  // The progress names the photo, not the folder it lives in.
  EXPECT_TRUE(firstText.ends_with(u" first.jpg")) << utToUtf8(firstText);
  EXPECT_EQ(firstText.find(u'/'), std::u16string::npos) << utToUtf8(firstText);
  ASSERT_EQ(manager_->GetPhotoCount(), 2);
  const CPhoto* read = manager_->FindPhoto(first);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->IsValid());
  EXPECT_EQ(read->GetComment(), u"kept");
  EXPECT_FALSE(read->KeptThumbnail().isNull()) << "made on the read";
  CPhoto* unread = manager_->FindPhoto(gps);
  ASSERT_NE(unread, nullptr);
  EXPECT_TRUE(unread->IsMissing());
  EXPECT_EQ(unread->GetFileName(), u"gps.jpg");
  EXPECT_EQ(unread->GetBoundObject(), poi);
  EXPECT_EQ(FileRecordCount(vrkMediaKind::kPhoto), 2);
  manager_->RebindPhotos();
  EXPECT_FALSE(poi->IsDeleted());
  EXPECT_EQ(GetObjectPhotoFile(poi), unread);

  // Read to its end, the photo is there again.
  manager_->SetPhotoRun({});
  // With the stopping run taken away the same reload completes, and the photo listed as missing
  // becomes valid with its placemark unchanged.
  EXPECT_TRUE(manager_->ReloadFromProject());
  ASSERT_NE(manager_->FindPhoto(gps), nullptr);
  EXPECT_TRUE(manager_->FindPhoto(gps)->IsValid());
  EXPECT_EQ(manager_->FindPhoto(gps)->GetBoundObject(), poi);
}

TEST_F(CPhotoManagerTest, SavingPositions) {
  std::u16string path = Copy("kodak-dc210.jpg", "k.jpg");
  CPhoto* photo = manager_->AddPhotoFile(path);
  photo->SetPosition(24.5, 120.25, 12);
  std::vector<std::u16string> messages;
  manager_->SetMessageHook([&](const std::u16string& text) { messages.push_back(text); });
  Calls calls;
  manager_->SaveGPSData(Record(calls));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(calls.percents, std::vector<int32_t>{100});
  // Read back from the file itself, not from the photo object. The tolerance leaves room for EXIF
  // storing a latitude as fractions of degrees, minutes and seconds: 24.5 is 24 degrees and 30
  // minutes.
  EXPECT_NEAR(ReadBackTags(path).value("GPSLatitude").toDouble(), 24.5, 1e-7);

  photo->SetPosition(1, 2, 3);
  // Overwrites the picture after the new position is set, so that the save has something to write
  // and a file that cannot take it. The call below also shows that a null progress function is
  // accepted.
  temp().writeFile("k.jpg", "gone bad");
  manager_->SaveGPSData(nullptr);
  // Just one message in all, so the earlier save that worked added none; it gives the file's name
  // without its folder.
  EXPECT_EQ(messages, std::vector<std::u16string>{u"Can not save GPS data to k.jpg"});
}

}  // namespace

namespace {

// An exiftool stand-in that counts its runs and finds a camera but no shot time.
class CountingExifTool {
 public:
  explicit CountingExifTool(const fs::path& folder) : m_tool(folder / "exiftool"), m_calls(folder / "calls") {
    // The script appends an x to the calls file, then loops over its arguments so that `last` ends
    // as the final one. Its output goes beside that argument with the extension replaced: a/b.jpg
    // gives a/b.exif. The stream is a temporary, so the script is written and closed before it is
    // made executable and set as the tool.
    std::ofstream(m_tool) << "#!/bin/sh\nprintf x >> '" << m_calls.string()
                          << "'\nfor last; do :; done\n"
                             "printf 'Make                            : Acme\\n' > \"${last%.*}.exif\"\n";
    fs::permissions(m_tool, fs::perms::owner_all);
    SetExifToolProgram(QString::fromStdString(m_tool.string()));
  }
  // The tool's path is a setting outside this object, so it is taken back here; otherwise later
  // tests would call a script in a folder that is gone.
  ~CountingExifTool() { SetExifToolProgram(QString()); }
  // Each run appends one byte.
  int Runs() const {
    std::error_code error;
    // Before the first run there is no calls file, so the size query fails and the count is 0.
    const uintmax_t size = fs::file_size(m_calls, error);
    return error ? 0 : static_cast<int>(size);
  }

 private:
  fs::path m_tool;
  fs::path m_calls;
};

}  // namespace

// A photo that neither its EXIF nor the tool gives a shot time: a later read of the trip (the
// run's memory of the tool emptied, as after a start) takes what the record kept, and the tool
// reads the file again only once it changed.
TEST_F(CPhotoManagerTest, AReloadTakesTheToolsReadTheRecordKeptUntilTheFileChanges) {
  const CountingExifTool tool(tempPath());
  const fs::path file = tempPath() / "undated.jpg";
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "JPG"));
  // Emptied so that nothing remembered from earlier in the process can answer in place of the
  // tool, which makes the count of 1 below exact.
  ExifReadCache::Instance().Clear();
  ASSERT_NE(manager_->AddPhotoFile(file.u16string()), nullptr);
  ASSERT_EQ(tool.Runs(), 1);

  ExifReadCache::Instance().Clear();
  ASSERT_TRUE(manager_->ReloadFromProject());
  EXPECT_EQ(tool.Runs(), 1) << "the open ran the tool for a photo the trip kept";
  const CPhoto* photo = manager_->FindPhoto(file.u16string());
  ASSERT_NE(photo, nullptr);
  EXPECT_TRUE(photo->IsValid());
  EXPECT_FALSE(photo->HasShotTime());
  // The make comes from the script's output alone, so finding it after the reload with the count
  // still at 1 shows that the record kept it.
  EXPECT_EQ(photo->GetCameraMake(), u"Acme");

  picture.fill(Qt::darkRed);
  ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "JPG", 20));
  // Moves the write time on by five seconds, since the two saves may fall within one step of the
  // file system's clock. The other colour and the quality of 20 change the content as well.
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
  ExifReadCache::Instance().Clear();
  ASSERT_TRUE(manager_->ReloadFromProject());
  EXPECT_EQ(tool.Runs(), 2) << "a changed file is read again";
  ASSERT_NE(manager_->FindPhoto(file.u16string()), nullptr);
  EXPECT_TRUE(manager_->FindPhoto(file.u16string())->IsValid());
}
