#include <gtest/gtest.h>

#include <QImageReader>
#include <QToolButton>

#include "wayfarn/ui/photos/CPhotoMgrDlg.h"
#include "wayfarn/ui/shell/CTabPageWnds.h"
#include "wayfarn/ui/shell/tests/FramePhotosFixture.h"

namespace {

QSize PictureSize(const CPhoto* photo) {
  QImageReader reader(QString::fromStdU16String(photo->GetWorkingPath()));
  reader.setAutoTransform(true);
  return reader.size();
}

class PhotoRotationTest : public FramePhotosFixture {
 protected:
  // Saves the trip, closes it and opens it again as a later start does.
  CPhoto* SaveAndReopen() {
    Trigger(kCmdSaveProject);
    EXPECT_FALSE(document_->IsModified());
    workspace().CloseProject(true);
    EXPECT_TRUE(document_->OpenProject(shell_test::Wide("Alps")));
    const std::vector<CPhoto*> photos = Photos();
    return photos.size() == 1 ? photos.front() : nullptr;
  }
  // Shows the photo on the Photo View page and clicks its rotate buttons: +1 right, -1 left.
  void Turn(CPhoto* photo, const std::vector<int>& clicks) {
    frame_->Pages()->setCurrentIndex(CMainFrame::kPhotoViewPage);
    CPhotoManager::GetInstance().SetCurrentPhoto(photo);
    frame_->PhotoView()->ShowPhoto(photo, true);
    for (int click : clicks) {
      QToolButton* button = click > 0 ? frame_->PhotoView()->RotateRightButton() : frame_->PhotoView()->RotateLeftButton();
      ASSERT_TRUE(button->isEnabled());
      button->click();
    }
  }
};

// Turns given by the Photo View's buttons (right +1, left -1) and the picture's size after the
// trip is saved and opened again.
struct TurnCase {
  const char* name;
  std::vector<int> clicks;
  bool upright;  // the 640x480 picture stands 480x640
};

class PhotoRotationKeptTest : public PhotoRotationTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(PhotoRotationKeptTest, TheTurnsOfThePhotoViewAreKeptWithTheTrip) {
  const std::vector<CPhoto*> added = AddPhotos({"kodak-dc210.jpg"});
  ASSERT_EQ(added.size(), 1u);
  ASSERT_EQ(PictureSize(added[0]), QSize(640, 480));
  Turn(added[0], GetParam().clicks);
  const QSize turned = GetParam().upright ? QSize(480, 640) : QSize(640, 480);
  EXPECT_EQ(PictureSize(added[0]), turned);
  EXPECT_TRUE(document_->IsModified()) << "a turn is a change of the trip";

  CPhoto* reopened = SaveAndReopen();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(PictureSize(reopened), turned);
  EXPECT_EQ(reopened->GetThumbnail(120).width() < reopened->GetThumbnail(120).height(), GetParam().upright);
}

INSTANTIATE_TEST_SUITE_P(Turns, PhotoRotationKeptTest,
                         ::testing::Values(TurnCase{"Right", {1}, true}, TurnCase{"Left", {-1}, true},
                                           TurnCase{"RightTwice", {1, 1}, false},
                                           TurnCase{"RightThenLeft", {1, -1}, false},
                                           TurnCase{"LeftThrice", {-1, -1, -1}, true}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

// A turned picture of a half turn must show turned, not only sized as before: its top-left
// corner moves to the bottom-right.
TEST_F(PhotoRotationTest, AHalfTurnIsTheTurnedPictureAfterReopening) {
  const std::vector<CPhoto*> added = AddPhotos({"kodak-dc210.jpg"});
  ASSERT_EQ(added.size(), 1u);
  const QImage before(QString::fromStdU16String(added[0]->GetWorkingPath()));
  Turn(added[0], {1, 1});
  CPhoto* reopened = SaveAndReopen();
  ASSERT_NE(reopened, nullptr);
  const QImage after(QString::fromStdU16String(reopened->GetWorkingPath()));
  ASSERT_EQ(after.size(), before.size());
  const QImage expected = before.transformed(QTransform().rotate(180));
  int close = 0;
  for (QPoint p : {QPoint(10, 10), QPoint(600, 40), QPoint(320, 240), QPoint(50, 450)}) {
    const QColor a = after.pixelColor(p), b = expected.pixelColor(p);
    close += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40 ? 1 : 0;
  }
  EXPECT_EQ(close, 4);
  EXPECT_NE(QString::fromStdU16String(reopened->GetWorkingPath()), QString::fromStdU16String(reopened->GetSourcePath()))
      << "the photo file itself is never changed";
}

}  // namespace
