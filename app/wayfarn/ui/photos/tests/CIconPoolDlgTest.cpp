/*
 * Tests the icon manager dialog and the icon selector against real files in a temporary pool
 * folder. The fixture points the process-wide system icon manager at that folder, and hooks stand
 * in for the file chooser, the question box and the error box, so no test waits for a user. The
 * tests drive the dialogs through their buttons, list items and key events, then compare the
 * labels with the files on disk.
 */
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <filesystem>
#include <optional>

#include "wayfarn/ui/photos/CIconListCtrl.h"
#include "wayfarn/ui/photos/CIconMgrDlg.h"
#include "wayfarn/ui/photos/CIconSelectorDlg.h"
#include "IconMgr.h"
#include "QtAppTest.h"
#include "wayfarn/WayfarnStrings.h"
#include "XMessageBox.h"

namespace {

namespace fs = std::filesystem;

class CIconPoolDlgTest : public testsupport::QtAppTest {
 protected:
  // The manager gets the parent folder and works in its "icon" subfolder, which is made first. As
  // the manager is a singleton, each test points it at its own folder again.
  CIconPoolDlgTest() {
    fs::create_directories(Pool());
    SystemPoolIconMgr::Instance().SetFolder(utWString_C(tempPath().u16string().c_str()));
  }
  fs::path Pool() const { return tempPath() / "icon"; }
  // Writes a real 16 x 16 PNG, whatever the extension's case. A failed ASSERT leaves only this
  // helper, not the test that called it.
  void Picture(const fs::path& file) const {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
  }
  // Hooks that choose the files given, answer with the button given and keep the errors shown.
  CIconPoolDlg::Hooks_S Hooks(std::optional<QStringList> files, int answer) {
    return {[files](const QString&) { return files; },
            [this, answer](const utWString_C&, uint32_t style) {
              ++asked;
              askedStyles.push_back(style);
              return answer;
            },
            [this](int32_t code, const utWString_C&) { errors.push_back(code); }};
  }
  static QStringList Labels(const CIconPoolDlg& dialog) {
    QStringList labels;
    for (int row = 0; row < dialog.List()->count(); ++row) labels << dialog.List()->item(row)->text();
    return labels;
  }
  // Types the text into the label editor of the row and ends the edit with the key.
  static void EditLabel(CIconPoolDlg& dialog, int row, const QString& text, int key) {
    CIconListCtrl* list = dialog.List();
    list->setCurrentRow(row);
    list->editItem(list->item(row));
    // Lets the list finish opening its editor before it is looked up as a child of the list.
    QApplication::processEvents();
    auto* editor = list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(editor, &press);
    // The item delegate commits on Return through a queued call, so the rename happens only once
    // the events are processed.
    QApplication::processEvents();
  }

  int asked = 0;
  std::vector<uint32_t> askedStyles;
  std::vector<int32_t> errors;
};

TEST_F(CIconPoolDlgTest, AFileThatIsNoImageIsRefusedWithAMessage) {
  InstallWayfarnStrings();
  Picture(tempPath() / "good.png");
  // The extension says PNG but the content is plain text, so only a look into the file can tell
  // that it is no image.
  const fs::path notes = temp().writeFile("notes.png", "not a picture");
  std::vector<std::u16string> told;
  CIconMgrDlg dialog;
  // The bad file comes first, so the good one after it shows that a refusal does not end the
  // import.
  dialog.SetHooks({[&](const QString&) {
                     return std::optional<QStringList>(
                         {QString::fromStdString(notes.string()), QString::fromStdString((tempPath() / "good.png").string())});
                   },
                   [&](const utWString_C& text, uint32_t) {
                     told.emplace_back(text.GetStr());
                     return XMB::kIdOk;
                   },
                   [this](int32_t code, const utWString_C&) { errors.push_back(code); }});
  dialog.show();
  dialog.ImportButton()->click();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], u"'" + notes.u16string() + u"' is not an image file.");
  EXPECT_EQ(Labels(dialog), QStringList{"good.png"});
  EXPECT_FALSE(fs::exists(Pool() / "notes.png"));
  // The refusal arrives through the question hook, not as an error code.
  EXPECT_TRUE(errors.empty());
}

TEST_F(CIconPoolDlgTest, RemovingTwoSelectedIconsDeletesBothFiles) {
  for (const char* name : {"a.png", "b.png", "c.png"}) Picture(Pool() / name);
  CIconMgrDlg dialog;
  dialog.SetHooks(Hooks(std::nullopt, XMB::kIdOk));
  dialog.FillList();
  EXPECT_EQ(Labels(dialog), (QStringList{"a.png", "b.png", "c.png"}));
  EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
  // Rows 0 and 2 are chosen with a gap between them; b.png in the middle must survive the removal
  // of both.
  dialog.List()->item(0)->setSelected(true);
  dialog.List()->item(2)->setSelected(true);
  ASSERT_TRUE(dialog.RemoveButton()->isEnabled());
  dialog.RemoveButton()->click();
  EXPECT_EQ(Labels(dialog), QStringList{"b.png"});
  EXPECT_FALSE(fs::exists(Pool() / "a.png"));
  EXPECT_FALSE(fs::exists(Pool() / "c.png"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(CIconPoolDlgTest, LabelEditsRenameByThePlainName) {
  Picture(Pool() / "flag.png");
  Picture(Pool() / "home.png");
  CIconMgrDlg dialog;
  dialog.SetHooks(Hooks(std::nullopt, XMB::kIdOk));
  dialog.show();
  dialog.FillList();
  EditLabel(dialog, 0, QStringLiteral("boat"), Qt::Key_Escape);
  EXPECT_TRUE(fs::exists(Pool() / "flag.png")) << "Escape renames nothing";
  // Typing the full label again must not add a second extension, which would give flag.png.png.
  EditLabel(dialog, 0, QStringLiteral("flag.png"), Qt::Key_Return);
  EXPECT_TRUE(fs::exists(Pool() / "flag.png")) << "the unchanged name renames nothing";
  EXPECT_FALSE(fs::exists(Pool() / "flag.png.png"));
  // "home" is typed without an extension, yet it clashes with home.png, so the names are compared
  // by their plain part. The label must then go back to the old name.
  EditLabel(dialog, 0, QStringLiteral("home"), Qt::Key_Return);
  EXPECT_EQ(errors, std::vector<int32_t>{IconMgr::kBadName}) << "an existing name is refused";
  EXPECT_EQ(dialog.List()->item(0)->text().toStdString(), "flag.png");
  // The typed extension is not doubled: the file becomes star.png.
  EditLabel(dialog, 0, QStringLiteral("star.png"), Qt::Key_Return);
  EXPECT_TRUE(fs::exists(Pool() / "star.png"));
  EXPECT_FALSE(fs::exists(Pool() / "flag.png"));
  EXPECT_EQ(dialog.List()->item(0)->text().toStdString(), "star.png");
}

TEST_F(CIconPoolDlgTest, ImportAsksBeforeReplacingAndFirstImportCancelledOpensNothing) {
  Picture(Pool() / "flag.png");
  fs::create_directories(tempPath() / "in");
  Picture(tempPath() / "in" / "flag.png");
  Picture(tempPath() / "in" / "new.PNG");
  // One name is already in the pool and one is new, so exactly one question is expected.
  const QStringList files = {QString::fromStdString((tempPath() / "in" / "flag.png").string()),
                             QString::fromStdString((tempPath() / "in" / "new.PNG").string())};
  CIconMgrDlg dialog;
  dialog.SetHooks(Hooks(files, XMB::kIdCancel));
  // The write time is taken before the import, so an overwritten icon would show even though the
  // name stays the same.
  const auto before = fs::last_write_time(Pool() / "flag.png");
  // The import counts as accepted although one of its two files was declined.
  EXPECT_EQ(dialog.Import(), QDialog::Accepted);
  EXPECT_EQ(asked, 1) << "only the file of a name the pool holds";
  ASSERT_EQ(askedStyles.size(), 1u);
  EXPECT_EQ(askedStyles[0] & XMB::kDefaultButtonMask, XMB::kDefaultButton2) << "Cancel is the default";
  EXPECT_EQ(fs::last_write_time(Pool() / "flag.png"), before) << "Cancel keeps the old icon";
  EXPECT_TRUE(fs::exists(Pool() / "new.PNG"));

  // The chooser now gives no files, so with the import set to come first DoModal has to return
  // Rejected and leave the dialog hidden.
  dialog.SetHooks(Hooks(std::nullopt, XMB::kIdOk));
  dialog.SetImportFirst(true);
  EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(CIconPoolDlg::ImageFilter().contains(QStringLiteral("*.png *.PNG")));
}

TEST_F(CIconPoolDlgTest, TheSelectorReturnsTheChosenOrTheGivenName) {
  Picture(Pool() / "flag.png");
  Picture(Pool() / "home.png");
  // The given name is found in the pool and marked at once, before the dialog is shown.
  CIconSelectorDlg marked(QStringLiteral("home.png"));
  ASSERT_EQ(marked.List()->selectedItems().size(), 1);
  EXPECT_EQ(marked.List()->selectedItems().front()->text().toStdString(), "home.png");
  marked.List()->clearSelection();
  marked.List()->item(0)->setSelected(true);
  marked.accept();
  EXPECT_EQ(marked.SelectedName().toStdString(), "flag.png");

  // A name the pool does not hold marks nothing, and accepting without a choice returns it
  // unchanged instead of an empty one.
  CIconSelectorDlg unknown(QStringLiteral("none"));
  EXPECT_TRUE(unknown.List()->selectedItems().isEmpty());
  unknown.accept();
  EXPECT_EQ(unknown.SelectedName().toStdString(), "none");
}

}  // namespace
