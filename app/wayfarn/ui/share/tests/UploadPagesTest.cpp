/*
 * Drives the wizard pages as a user would and checks what ends up in the wizard's items, which is
 * the data the pages pass along. The selection page decides which photos become items, the options
 * page edits the items of the selected rows, and the account page writes privacy, picture size and
 * account through ApplyToWizard. UploadPagesTest covers the first two pages with four photos,
 * AccountPagesTest the last with two. No test here presses Finish, so no upload is started.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "wayfarn/ui/share/CFlickrAuthDlg.h"
#include "wayfarn/ui/share/CLocrGlobalSettingDlg.h"
#include "wayfarn/ui/trip/CPhotoTickList.h"
#include "wayfarn/ui/share/CUploadGlobalSettingDlg.h"
#include "wayfarn/ui/share/CUploadLocrWizard.h"
#include "wayfarn/ui/share/CUploadPhotoSettingDlg.h"
#include "wayfarn/ui/share/CUploadPhotoWizard.h"
#include "wayfarn/ui/share/CUploadSelPhotoDlg.h"
#include "wayfarn/ui/share/tests/ShareFixture.h"

namespace {

using Field = CUploadPhotoSettingDlg::Field;

class UploadPagesTest : public ShareFixture {
 protected:
  void SetUp() override {
    ShareFixture::SetUp();
    // Added in name order, so list row n shows photos_[n] as long as no photo is unticked.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) photos_.push_back(AddPhoto(name));
  }
  // The wizard on its options page.
  void ToOptions(CUploadWizardBase& wizard) {
    wizard.show();
    // The selection page enables Next some time after it is shown, hence the wait before pressing
    // it.
    ASSERT_TRUE(waitFor([&] { return wizard.currentId() == 0 && wizard.NextButton()->isEnabled(); }));
    wizard.PressNext();
    ASSERT_EQ(wizard.currentId(), 1);
  }
  // Replaces the selection; without the clearing, rows from an earlier call would stay selected
  // and be edited too.
  static void Select(CUploadPhotoSettingDlg& page, std::initializer_list<int> rows) {
    page.List()->clearSelection();
    for (int row : rows) page.List()->item(row)->setSelected(true);
  }
  static void Type(CUploadPhotoSettingDlg& page, Field field, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(page.Edit(field))) {
      line->setText(text);
    } else {
      static_cast<QPlainTextEdit*>(page.Edit(field))->setPlainText(text);
    }
    // Setting text from code does not end an entry. The focus event, sent by hand because the
    // field may never have had the focus, stands in for the user leaving it.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(page.Edit(field), &out);
  }
  // Reads the wizard's items rather than the fields, so a match proves that the page wrote the
  // text through.
  static std::vector<std::u16string> Titles(CUploadWizardBase& wizard) {
    std::vector<std::u16string> titles;
    for (const CUploadPhotoItem& item : wizard.Items()) titles.push_back(item.info.title);
    return titles;
  }

  std::vector<CPhoto*> photos_;
};

TEST_F(UploadPagesTest, SelectionCountsTicksAndBuildsTheList) {
  CUploadPhotoWizard wizard;
  wizard.show();
  CUploadSelPhotoDlg& page = *wizard.SelectionPage();
  // The list fills after show returns. The next check reads 4 / 4 because photos start out ticked.
  ASSERT_TRUE(waitFor([&] { return page.List()->count() == 4; }));
  EXPECT_EQ(page.Counter()->text(), "4 / 4 selected");
  EXPECT_FALSE(wizard.BackButton()->isEnabled());
  EXPECT_FALSE(wizard.FinishButton()->isEnabled());
  page.ClearButton()->click();
  EXPECT_EQ(page.Counter()->text(), "0 / 4 selected");
  // A selected row is ticked.
  page.List()->item(2)->setSelected(true);
  EXPECT_EQ(page.TickedPhotos(), std::vector<CPhoto*>{photos_[2]});
  // Leaving the page turns the ticked photos into items: one tick, one item.
  wizard.PressNext();
  ASSERT_EQ(wizard.Items().size(), 1u);
  EXPECT_EQ(wizard.Items().front().photo, photos_[2]);
  // Pressed while the options page is showing; the selection page still ticks its rows and updates
  // its counter.
  page.SelectAllButton()->click();
  EXPECT_EQ(page.Counter()->text(), "4 / 4 selected");
}

// The tiles are drawn on a worker from copies: a photo with no thumbnail kept gets its tile, and the
// photo keeps none (the worker writes nothing into the photos).
TEST_F(UploadPagesTest, TilesComeFromCopiesAndLeaveThePhotosAlone) {
  ASSERT_TRUE(photos_[1]->Rotate(13));
  // Confirms the precondition: after the rotation this photo holds no thumbnail, while photos_[0]
  // still has one.
  ASSERT_TRUE(photos_[1]->KeptThumbnail().isNull());
  const QImage kept = photos_[0]->KeptThumbnail();
  ASSERT_FALSE(kept.isNull());
  CUploadPhotoWizard wizard;
  wizard.show();
  CUploadSelPhotoDlg& page = *wizard.SelectionPage();
  ASSERT_TRUE(waitFor([&] { return page.List()->count() == 4; }));
  for (int row = 0; row < 4; ++row) EXPECT_FALSE(page.List()->item(row)->icon().isNull()) << row;
  EXPECT_TRUE(photos_[1]->KeptThumbnail().isNull());
  // Equal cache keys mean the very same image data, so a thumbnail that was redrawn with identical
  // pixels would fail here.
  EXPECT_EQ(photos_[0]->KeptThumbnail().cacheKey(), kept.cacheKey());
}

TEST_F(UploadPagesTest, CommonValuesAndTheirBoxes) {
  CUploadPhotoWizard wizard;
  ToOptions(wizard);
  CUploadPhotoSettingDlg& page = *wizard.OptionsPage();
  // Before any typing, a title is the photo's file name.
  EXPECT_EQ(Titles(wizard), (std::vector<std::u16string>{u"a.jpg", u"b.jpg", u"c.jpg", u"d.jpg"}));
  // One row: no boxes, every field enabled.
  Select(page, {0});
  EXPECT_EQ(page.EditText(CUploadPhotoSettingDlg::kTitle), "a.jpg");
  EXPECT_FALSE(page.Box(CUploadPhotoSettingDlg::kTitle)->isVisibleTo(&page));
  EXPECT_TRUE(page.Edit(CUploadPhotoSettingDlg::kTitle)->isEnabled());

  // Typing with three rows selected writes all three, not the fourth.
  Select(page, {0, 1, 2});
  EXPECT_EQ(page.Counter()->text(), "3 / 4 selected");
  Type(page, CUploadPhotoSettingDlg::kTitle, "A");
  Type(page, CUploadPhotoSettingDlg::kTags, "x y");
  EXPECT_EQ(Titles(wizard), (std::vector<std::u16string>{u"A", u"A", u"A", u"d.jpg"}));

  // The rows to select, the title the field should then show, and whether the rows agree on it.
  struct Case {
    std::initializer_list<int> rows;
    QString title;
    bool agreed;
  };
  // After the typing above, rows 0 and 1 both hold "A", so the field shows it, ticked and enabled.
  // Rows 1 and 3 hold "A" and "d.jpg", so the field is empty, unticked and disabled.
  const Case cases[] = {{{0, 1}, "A", true}, {{1, 3}, "", false}};
  for (const Case& c : cases) {
    Select(page, c.rows);
    EXPECT_EQ(page.EditText(CUploadPhotoSettingDlg::kTitle), c.title);
    EXPECT_TRUE(page.Box(CUploadPhotoSettingDlg::kTitle)->isVisibleTo(&page));
    EXPECT_EQ(page.Box(CUploadPhotoSettingDlg::kTitle)->isChecked(), c.agreed);
    EXPECT_EQ(page.Edit(CUploadPhotoSettingDlg::kTitle)->isEnabled(), c.agreed);
  }
  // Tags of rows 1 and 3: only one is set, so they agree.
  EXPECT_EQ(page.EditText(CUploadPhotoSettingDlg::kTags), "x y");
  // The titles of rows 1 and 3 still differ; ticking the box by hand unlocks the field all the
  // same.
  page.Box(CUploadPhotoSettingDlg::kTitle)->click();
  EXPECT_TRUE(page.Edit(CUploadPhotoSettingDlg::kTitle)->isEnabled());

  // Enter in the title writes it and goes no further.
  Select(page, {3});
  // Set without Type, which would send a focus event; this way the Enter key alone has to write
  // the title.
  static_cast<QLineEdit*>(page.Edit(CUploadPhotoSettingDlg::kTitle))->setText("D");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // A true result means the key was handled. The page ID checked below shows that it did not press
  // Next either.
  EXPECT_TRUE(QApplication::sendEvent(page.Edit(CUploadPhotoSettingDlg::kTitle), &enter));
  EXPECT_EQ(Titles(wizard).back(), u"D");
  EXPECT_EQ(wizard.currentId(), 1);
}

// Back and forth, also through the selection page, keeps what was typed; unticked photos drop out.
TEST_F(UploadPagesTest, TypedOptionsSurviveBackAndForth) {
  CUploadLocrWizard wizard;
  ToOptions(wizard);
  CUploadPhotoSettingDlg& page = *wizard.OptionsPage();
  Select(page, {0, 1});
  Type(page, CUploadPhotoSettingDlg::kDescription, "typed");
  wizard.PressNext();
  EXPECT_TRUE(wizard.FinishButton()->isEnabled());
  // Two steps back: from the account page to the options, then to the selection.
  wizard.PressBack();
  wizard.PressBack();
  // Unticks b.jpg, leaving a, c and d. The second item is therefore photos_[2], and the text typed
  // for a.jpg must survive the change of the list.
  wizard.SelectionPage()->List()->item(1)->setCheckState(Qt::Unchecked);
  wizard.PressNext();
  ASSERT_EQ(wizard.Items().size(), 3u);
  EXPECT_EQ(wizard.Items().front().info.description, u"typed");
  EXPECT_EQ(wizard.Items().front().info.title, u"a.jpg");
  EXPECT_EQ(std::next(wizard.Items().begin())->photo, photos_[2]);
  EXPECT_EQ(page.List()->count(), 3);
}

TEST_F(UploadPagesTest, PositionFromThePlacemark) {
  // Only b.jpg, the second item, gets a position; a photo bound to no placemark keeps 0, 0.
  photos_[1]->BindToObject(PlaceMark(u"Taipei", 25.033, 121.5654), true, nullptr);
  CUploadPhotoWizard wizard;
  ToOptions(wizard);
  const CUploadPhotoItem& unbound = wizard.Items().front();
  const CUploadPhotoItem& bound = *std::next(wizard.Items().begin());
  EXPECT_EQ(unbound.info.latitude, 0.0);
  EXPECT_EQ(unbound.info.longitude, 0.0);
  EXPECT_DOUBLE_EQ(bound.info.latitude, 25.033);
  EXPECT_DOUBLE_EQ(bound.info.longitude, 121.5654);
}

class AccountPagesTest : public ShareFixture {
 protected:
  // Two photos, so the loops over the items can show that a choice reaches more than the first
  // one.
  void SetUp() override {
    ShareFixture::SetUp();
    AddPhoto("a.jpg");
    AddPhoto("b.jpg");
  }
};

TEST_F(AccountPagesTest, FlickrChoicesGoIntoTheWizard) {
  CRegistrySetting::g_SetFlickrAccounts({{u"1@N", u"ann", u"", u"t-ann", u"write"}, {u"2@N", u"bob", u"", u"t-bob", u"write"}},
                                        utWString_C(u"nobody"));
  // The first four fields are what the user does, the rest what the wizard should hold. The
  // friends and family inputs are applied only with makePrivate, and an edgeIndex of -1 leaves the
  // size box at its initial choice.
  struct Case {
    bool makePrivate;
    bool friends, family;
    int edgeIndex;
    bool isPublic, wantFriends, wantFamily;
    int edge;
  };
  // The first row stays public, so its friends and family inputs are never entered and both
  // results are false, with the initial edge of 1280. Index 5 gives -1 and index 0 gives 500.
  const Case cases[] = {
      {false, true, true, -1, true, false, false, 1280},
      {true, false, false, 5, false, false, false, -1},
      {true, true, false, 0, false, true, false, 500},
  };
  for (const Case& c : cases) {
    // A new wizard for each case keeps the choices of one from leaking into the next.
    CUploadPhotoWizard wizard;
    wizard.show();
    ASSERT_TRUE(waitFor([&] { return wizard.NextButton()->isEnabled(); }));
    wizard.PressNext();
    wizard.PressNext();
    CUploadGlobalSettingDlg& page = *wizard.AccountPage();
    // No account of the active name: the first is chosen.
    EXPECT_EQ(page.AccountBox()->currentText(), "ann");
    EXPECT_FALSE(page.FriendsBox()->isEnabled());
    if (c.makePrivate) {
      page.PrivateButton()->click();
      EXPECT_TRUE(page.FriendsBox()->isEnabled());
      page.FriendsBox()->setChecked(c.friends);
      page.FamilyBox()->setChecked(c.family);
    }
    if (c.edgeIndex >= 0) page.EdgeBox()->setCurrentIndex(c.edgeIndex);
    // Called directly instead of through Finish, so the choices can be read without uploading.
    page.ApplyToWizard(wizard);
    EXPECT_EQ(wizard.Account().token, u"t-ann");
    EXPECT_EQ(wizard.LargestEdge(), c.edge);
    ASSERT_EQ(wizard.Items().size(), 2u);
    for (const CUploadPhotoItem& item : wizard.Items()) {
      EXPECT_EQ(item.info.isPublic, c.isPublic);
      EXPECT_EQ(item.info.friends, c.wantFriends);
      EXPECT_EQ(item.info.family, c.wantFamily);
    }
  }
}

TEST_F(AccountPagesTest, LocrFamilyFullSizeAndTheLastOfTwoNames) {
  CRegistrySetting::g_SetLocrAccounts({{u"joe", u"p1"}, {u"max", u"p2"}}, utWString_C(u"max"));
  CUploadLocrWizard wizard;
  wizard.show();
  ASSERT_TRUE(waitFor([&] { return wizard.NextButton()->isEnabled(); }));
  wizard.PressNext();
  wizard.PressNext();
  CLocrGlobalSettingDlg& page = *wizard.AccountPage();
  // The active name selects the account, here the second of the two.
  EXPECT_EQ(page.AccountBox()->currentText(), "max");
  page.PrivacyButton(LocrPrivacy::kFamily)->click();
  // The privacy buttons exclude each other: choosing Family releases Public.
  EXPECT_FALSE(page.PrivacyButton(LocrPrivacy::kPublic)->isChecked());
  page.EdgeBox()->setCurrentIndex(5);
  page.ApplyToWizard(wizard);
  EXPECT_EQ(wizard.Account().password, u"p2");
  EXPECT_EQ(wizard.LargestEdge(), -1);
  for (const CUploadPhotoItem& item : wizard.Items()) {
    EXPECT_FALSE(item.info.isPublic);
    EXPECT_FALSE(item.info.friends);
    EXPECT_TRUE(item.info.family);
  }
  // Delete Account (answered Yes) removes the selected account and leaves nothing selected.
  page.DeleteButton()->click();
  EXPECT_EQ(page.AccountBox()->count(), 1);
  EXPECT_EQ(page.AccountBox()->currentIndex(), -1);
  utWString_C active;
  // Read back from the settings: the deletion is stored at once, with no further ApplyToWizard.
  const auto& stored = CRegistrySetting::g_GetLocrAccounts(active);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.front().userName, u"joe");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Are you sure you want to remove Locr Account max?");
}

// The Flickr page's account buttons act as the locr page's do.
TEST_F(AccountPagesTest, FlickrDeleteAndNewAccount) {
  CRegistrySetting::g_SetFlickrAccounts({{u"1@N", u"ann", u"", u"a", u""}, {u"2@N", u"bob", u"", u"b", u""}},
                                        utWString_C(u"bob"));
  CUploadGlobalSettingDlg page;
  EXPECT_EQ(page.AccountBox()->currentText(), "bob");
  bool asked = false;
  // Armed before the click, which returns only once the dialog has closed.
  WhenShown<CFlickrAuthDlg>([&](CFlickrAuthDlg* dialog) {
    asked = true;
    dialog->reject();
  });
  page.NewButton()->click();
  EXPECT_TRUE(asked);
  // Rejecting the dialog adds no account.
  EXPECT_EQ(page.AccountBox()->count(), 2);
  page.DeleteButton()->click();
  EXPECT_EQ(messages_, std::vector<std::string>{"Are you sure you want to delete bob?"});
  utWString_C active;
  const auto& stored = CRegistrySetting::g_GetFlickrAccounts(active);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.front().userName, u"ann");
  // With bob gone nothing is selected, so a second press must leave ann in place and the button
  // enabled.
  page.DeleteButton()->click();
  EXPECT_EQ(page.AccountBox()->count(), 1);
  EXPECT_TRUE(page.DeleteButton()->isEnabled());
}

}  // namespace
