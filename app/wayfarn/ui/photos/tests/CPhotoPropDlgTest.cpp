/*
 * Checks the properties page in its two roles: a table of values read from real image files, and
 * the remove command for the photos selected in a linked list grid. The table is filled through
 * ShowPhoto. The remove command takes its photos from the grid given by SetPhotoGrid, asks through
 * the function given by SetAsk, and then changes the photo manager and tells the hub.
 */
#include "wayfarn/ui/photos/CPhotoPropDlg.h"

#include <QToolButton>

#include "wayfarn/ui/photos/CPhotoGridListWnd.h"
#include "wayfarn/ui/photos/CPhotoListDlg.h"
#include "wayfarn/ui/photos/CPhotoPropGridWnd.h"
#include "wayfarn/ui/photos/tests/PhotoPagesFixture.h"

class CPhotoPropDlgTest : public PhotoPagesFixture {};

TEST_F(CPhotoPropDlgTest, TheGridShowsTheExifDataOfRealPhotos) {
  struct Case {
    const char* file;
    // Rows 2 to 9; null where the photo's value is not checked.
    std::vector<const char*> values;
  };
  // An empty string is checked too: a photo without the tag must show an empty cell. Only null
  // skips a row.
  const Case cases[] = {
      {"IMG_2065.JPG", {"Canon", "Canon DIGITAL IXUS 400", "No", "7 mm", "1/320 sec", "f/7.1", "50", "0.0"}},
      {"kodak-dc210.jpg", {nullptr, nullptr, "Yes", "4 mm", "1/30 sec", "f/4.0", "", nullptr}},  // no ISO tag
      {"20180717_080125.jpg", {nullptr, nullptr, nullptr, "2 mm", "1/125 sec", "f/2.2", nullptr, nullptr}},
  };
  CPhotoPropDlg page;
  page.resize(700, 300);
  page.show();
  for (const Case& c : cases) {
    CPhoto* photo = AddPhoto(c.file, c.file);
    ASSERT_NE(photo, nullptr);
    page.ShowPhoto(photo, false);
    EXPECT_EQ(page.Grid()->Value(0).toStdString(), c.file);
    for (size_t i = 0; i < c.values.size(); ++i) {
      if (c.values[i] == nullptr) continue;
      // Entry i belongs to row i + 2: "1/320 sec" is entry 4 and so row 6, whose header is checked
      // below as "Exposure Time".
      EXPECT_EQ(page.Grid()->Value(static_cast<int>(i) + 2).toStdString(), c.values[i]) << c.file << " row " << i + 2;
    }
  }
  EXPECT_EQ(page.Grid()->verticalHeaderItem(6)->text().toStdString(), "Exposure Time");
  // Without a photo the values are emptied, but the row headers stay.
  page.ShowPhoto(nullptr, false);
  EXPECT_EQ(page.Grid()->Value(0).toStdString(), "");
  EXPECT_EQ(page.Grid()->verticalHeaderItem(0)->text().toStdString(), "Photo Name");
}

TEST_F(CPhotoPropDlgTest, RemovingThreeSelectedPhotosAsksOnceAndTellsOnce) {
  AddThree();
  CPhotoListDlg list;
  list.show();
  CPhotoPropDlg page;
  std::vector<std::string> asked;
  uint32_t style = 0;
  page.SetAsk([&](const utWString_C& text, uint32_t asStyle) {
    asked.push_back(QString::fromStdU16String(std::u16string(text.GetStr(), text.GetLength())).toStdString());
    style = asStyle;
    return XMB::kIdYes;
  });
  page.SetPhotoGrid(list.Grid());
  page.UpdateRemoveButton();
  EXPECT_FALSE(page.RemoveButton()->isEnabled()) << "no row selected";
  list.Grid()->selectAll();
  // Brings the button up to date with the new selection; a disabled button would ignore the click
  // below.
  page.UpdateRemoveButton();
  ASSERT_TRUE(page.RemoveButton()->isEnabled());
  heard_.clear();
  page.RemoveButton()->click();
  // The question names what goes and defaults to No.
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "Are you sure you want to delete selection(s)?\n\n\"a.jpg\"\n\"b.jpg\"\n\"c.jpg\""}));
  EXPECT_EQ(style & XMB::kDefaultButtonMask, XMB::kDefaultButton2);
  EXPECT_EQ(photos().GetPhotoCount(), 0);
  // Three photos go, yet each kind of message is sent once, with the one about the photo list
  // last.
  EXPECT_EQ(Count(kPrjHubObjectChanged), 1);
  ASSERT_EQ(Count(kHubPhotosChanged), 1);
  EXPECT_EQ(heard_.back().kind, kPhotosRemoved);
  EXPECT_TRUE(document_.modified);
}

TEST_F(CPhotoPropDlgTest, NoKeepsThePhotos) {
  AddThree();
  CPhotoListDlg list;
  CPhotoPropDlg page;
  page.SetAsk([](const utWString_C&, uint32_t) { return XMB::kIdNo; });
  page.SetPhotoGrid(list.Grid());
  list.Grid()->selectAll();
  heard_.clear();
  // Called directly, not through the button, so the button's state plays no part and the answer No
  // is all that keeps the photos.
  page.RemoveSelectedPhotos();
  EXPECT_EQ(photos().GetPhotoCount(), 3);
  EXPECT_TRUE(heard_.empty());
}
