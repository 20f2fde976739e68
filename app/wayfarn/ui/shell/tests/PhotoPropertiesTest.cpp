#include <gtest/gtest.h>

#include "wayfarn/ui/photos/CPhotoGridListWnd.h"
#include "wayfarn/ui/photos/CPhotoListDlg.h"
#include "wayfarn/ui/photos/CPhotoPropDlg.h"
#include "wayfarn/ui/photos/CPhotoPropGridWnd.h"
#include "wayfarn/ui/shell/CTabPageWnds.h"
#include "wayfarn/ui/shell/tests/FramePhotosFixture.h"
#include "wayfarn/ui/shell/tests/GridClicks.h"

namespace {

class PhotoPropertiesTest : public FramePhotosFixture {};

// The properties rows a click on the photo's row of the Photo List shows: flash, focal length,
// exposure time, aperture, ISO and exposure bias (rows 4 to 9). A tag the file does not have
// shows "No" for the flash, 0.0 for the bias and nothing in the other rows.
TEST_F(PhotoPropertiesTest, TheRowsOfTagsTheFileDoesNotHaveStayEmpty) {
  struct Case {
    const char* file;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"IMG_2065.JPG", {"No", "7 mm", "1/320 sec", "f/7.1", "50", "0.0"}},
      {"kodak-dc210.jpg", {"Yes", "4 mm", "1/30 sec", "f/4.0", "", "0.0"}},
      // The camera records no exposure bias.
      {"20180717_080125.jpg", {"No", "2 mm", "1/125 sec", "f/2.2", "50", "0.0"}},
      // Read by the program's own reader, and without a shot time through exiftool.
      {"IMG_2065_no_exposure_tags.jpg", {"No", "", "", "", "", "0.0"}},
      {"IMG_2065_no_exposure_tags_no_date.jpg", {"No", "", "", "", "", "0.0"}},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) names.push_back(c.file);
  ASSERT_EQ(AddPhotos(names).size(), std::size(cases));
  // As added, and again once the trip is saved and opened as a later start does.
  for (const char* when : {"added", "reopened"}) {
    if (std::string(when) == "reopened") {
      Trigger(kCmdSaveProject);
      workspace().CloseProject(true);
      ASSERT_TRUE(document_->OpenProject(shell_test::Wide("Alps")));
    }
    const std::vector<CPhoto*> photos = Photos();
    ASSERT_EQ(photos.size(), std::size(cases)) << when;
    frame_->Pages()->setCurrentIndex(CMainFrame::kPhotoListPage);
    CPhotoPropGridWnd* grid = frame_->PhotoProperties()->Grid();
    for (const Case& c : cases) {
      CPhoto* photo = nullptr;
      for (CPhoto* p : photos)
        if (p->GetFileName() == u"trip-" + QString::fromUtf8(c.file).toStdU16String()) photo = p;
      ASSERT_NE(photo, nullptr) << c.file << " " << when;
      ClickRowOf(frame_->PhotoList()->Grid(), frame_->PhotoList()->Grid()->Model(), photo);
      ASSERT_EQ(grid->Value(0).toStdString(), std::string("trip-") + c.file) << when;
      for (size_t i = 0; i < c.rows.size(); ++i)
        EXPECT_EQ(grid->Value(static_cast<int>(i) + 4).toStdString(), c.rows[i]) << c.file << " row " << i + 4 << " " << when;
    }
  }
}

}  // namespace
