/*
 * Walks both upload wizards through their three pages at one window size, then opens the two
 * sign-in dialogs, and measures and photographs each stop. Accounts and photos are stored first so
 * that the pages have content to lay out. Check does the measuring by comparing a widget's real
 * width with the width its text asks for.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <cstdlib>
#include <filesystem>

#include "wayfarn/ui/share/CFlickrAuthDlg.h"
#include "wayfarn/ui/share/CLocrAuthDlg.h"
#include "wayfarn/ui/share/CUploadLocrWizard.h"
#include "wayfarn/ui/share/CUploadPhotoSettingDlg.h"
#include "wayfarn/ui/share/CUploadPhotoWizard.h"
#include "wayfarn/ui/share/tests/ShareFixture.h"

namespace {

class SharePagesLookTest : public ShareFixture {
 protected:
  // Every visible label and button shows its whole text, and the picture is saved (also into
  // WAYFARN_SCREENSHOT_DIR when set).
  void Check(QWidget& window, const std::string& name) {
    // Lets pending show and layout events finish, otherwise the widths measured below could be
    // stale.
    QApplication::processEvents();
    for (QLabel* label : window.findChildren<QLabel*>()) {
      // A wrapped label may be narrower than its hint without losing text, so it is left out.
      if (!label->isVisibleTo(&window) || label->wordWrap() || label->text().isEmpty()) continue;
      EXPECT_GE(label->width(), label->sizeHint().width()) << name << ": " << label->text().toStdString();
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
      if (!button->isVisibleTo(&window) || button->text().isEmpty()) continue;
      EXPECT_GE(button->width(), button->sizeHint().width()) << name << ": " << button->text().toStdString();
    }
    EXPECT_TRUE(testsupport::saveScreenshot(window, tempPath() / (name + ".png")));
    if (const char* folder = std::getenv("WAYFARN_SCREENSHOT_DIR"))
      testsupport::saveScreenshot(window, std::filesystem::path(folder) / (name + ".png"));
  }
};

TEST_F(SharePagesLookTest, EveryPageAt1280x800) {
  CRegistrySetting::g_SetFlickrAccounts({{u"1@N", u"ann", u"", u"t", u""}}, utWString_C(u"ann"));
  CRegistrySetting::g_SetLocrAccounts({{u"joe", u"p"}}, utWString_C(u"joe"));
  // Gives IMG_2060.JPG to IMG_2065.JPG, alternating between the two samples, three of each.
  for (int i = 0; i < 6; ++i) AddPhoto("IMG_" + std::to_string(2060 + i) + ".JPG", i % 2 ? "IMG_2065.JPG" : "kodak-dc210.jpg");
  for (bool locr : {false, true}) {
    std::unique_ptr<CUploadWizardBase> wizard;
    if (locr) {
      wizard = std::make_unique<CUploadLocrWizard>();
    } else {
      wizard = std::make_unique<CUploadPhotoWizard>();
    }
    wizard->resize(1280, 800);
    wizard->show();
    // Next is not enabled at once, so pressing it straight after show would be too early.
    ASSERT_TRUE(waitFor([&] { return wizard->NextButton()->isEnabled(); }));
    const std::string prefix = locr ? "locr-" : "flickr-";
    Check(*wizard, prefix + "select");
    wizard->PressNext();
    auto* options = static_cast<CUploadPhotoSettingDlg*>(wizard->currentPage());
    // Two selected rows bring up the boxes beside the fields, which a single row hides, so they
    // are measured too.
    options->List()->item(0)->setSelected(true);
    options->List()->item(1)->setSelected(true);
    Check(*wizard, prefix + "options");
    wizard->PressNext();
    Check(*wizard, prefix + "account");
  }
  CFlickrAuthDlg flickr;
  flickr.show();
  Check(flickr, "flickr-authorization");
  CLocrAuthDlg locr;
  locr.show();
  Check(locr, "locr-sign-in");
}

}  // namespace
