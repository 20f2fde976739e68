#include <gtest/gtest.h>

#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>
#include <string>
#include <vector>

#include "CPhoto.h"
#include "wayfarn/ui/photos/CShiftPhotoTimeDlg.h"
#include "wayfarn/ui/shell/tests/FrameAnswers.h"
#include "wayfarn/ui/shell/tests/FramePhotosFixture.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

// The frame over an open trip "Alps" with photos added as the user adds them; the message boxes
// of the photo runs are read and closed, and their event loops load the frame's pages.
class FramePhotoRunsTest : public FramePhotosFixture {
 protected:
  FramePhotoRunsTest() { photoFolder_ = SHELL_TEST_DATA; }

  FrameAnswers answers_;
};

// Write GPS Info into Photos leaves a photo the user made read-only as it is and says so; the
// others get their positions.
TEST_F(FramePhotoRunsTest, WritingGpsIntoPhotosSkipsAndNamesTheReadOnlyOnes) {
  const std::vector<CPhoto*> photos = AddPhotos({"kodak-dc210.jpg", "IMG_2065.JPG"});
  ASSERT_EQ(photos.size(), 2u);
  CPhoto* locked = photos[0]->GetFileName() == u"trip-kodak-dc210.jpg" ? photos[0] : photos[1];
  CPhoto* open = locked == photos[0] ? photos[1] : photos[0];
  for (CPhoto* photo : photos) photo->SetPosition(24.5, 120.25, 12);
  const fs::path lockedFile(locked->GetSourcePath());
  const std::string before = testsupport::TempDir::readFile(lockedFile);
  const fs::path openFile(open->GetSourcePath());
  const std::string openBefore = testsupport::TempDir::readFile(openFile);
  fs::permissions(lockedFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  Trigger(32977);
  ASSERT_TRUE(waitFor([&] { return !answers_.messages.empty(); }));
  EXPECT_EQ(answers_.messages.back(),
            "These photos are read-only and were left unchanged:\ntrip-kodak-dc210.jpg");
  EXPECT_EQ(testsupport::TempDir::readFile(lockedFile), before);
  EXPECT_EQ(fs::status(lockedFile).permissions(),
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_TRUE(locked->IsPositionChanged()) << "still to be written";
  EXPECT_NE(testsupport::TempDir::readFile(openFile), openBefore);
  EXPECT_FALSE(open->IsPositionChanged());
}

// Shift Photo/Media Time by an hour later, on all photos, as the dialog is filled: a photo the user
// made read-only keeps its file and its time and is named; the other takes the hour.
TEST_F(FramePhotoRunsTest, ShiftingPhotoTimesSkipsAndNamesTheReadOnlyOnes) {
  const std::vector<CPhoto*> photos = AddPhotos({"kodak-dc210.jpg", "IMG_2065.JPG"});
  ASSERT_EQ(photos.size(), 2u);
  CPhoto* locked = photos[0]->GetFileName() == u"trip-kodak-dc210.jpg" ? photos[0] : photos[1];
  CPhoto* open = locked == photos[0] ? photos[1] : photos[0];
  const fs::path lockedFile(locked->GetSourcePath());
  const std::string before = testsupport::TempDir::readFile(lockedFile);
  const uint64_t lockedTime = locked->GetShotTime();
  const uint64_t openTime = open->GetShotTime();
  fs::permissions(lockedFile, fs::perms::owner_read);
  answers_.On<CShiftPhotoTimeDlg>([](CShiftPhotoTimeDlg* dialog) {
    dialog->PlusButton()->click();
    dialog->Field(1)->setText(QStringLiteral("1"));
    dialog->OkButton()->click();
  });

  Trigger(32979);
  ASSERT_TRUE(waitFor([&] { return !answers_.messages.empty(); }));
  EXPECT_EQ(answers_.messages.back(),
            "These photos are read-only and were left unchanged:\ntrip-kodak-dc210.jpg");
  EXPECT_EQ(testsupport::TempDir::readFile(lockedFile), before);
  EXPECT_EQ(locked->GetShotTime(), lockedTime);
  EXPECT_EQ(open->GetShotTime(), openTime + 36000000000ull) << "an hour later";
}

}  // namespace
