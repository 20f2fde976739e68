/*
 * Drives the rename, category, destination and trip manager dialogs from code: the tests fill the
 * edits, call the dialogs' own methods and read back results, button states and stored names.
 * Callbacks given to the dialogs take the place of message boxes, file pickers and the category
 * store, and they write to or read from local variables of the test. They capture those locals by
 * reference, so the locals must be declared before the dialog and outlive it.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "wayfarn/ui/shell/CEditCategoryDlg.h"
#include "wayfarn/ui/shell/CPrjMgrDlg.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/shell/CRenameDlg.h"
#include "wayfarn/ui/shell/CSelectDestItemDlg.h"
#include "wayfarn/ui/shell/tests/ShellFixture.h"

using shell_test::Str;
using shell_test::Wide;

class SmallDialogsTest : public ShellFixture {};

TEST_F(SmallDialogsTest, RenameRefusesAnEmptyNameAndThePlaceholder) {
  struct Case {
    const char* typed;
    bool accepted;
    const char* result;
  };
  const Case cases[] = {
      {nullptr, true, "Alps"},  // left unchanged
      {"", false, ""},
      {"<Enter Name>", false, ""},
      {"Dolomites", true, "Dolomites"},
  };
  // Each case gets a new dialog, because a refused one stays open and would carry its state into
  // the next.
  for (const Case& c : cases) {
    std::vector<QString> told;
    CRenameDlg dialog(QStringLiteral("Alps"), IDS_RENAME_TRIP, nullptr, [&](const QString& text) { told.push_back(text); });
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Rename Trip");
    // A null entry leaves the edit alone, so the initial "Alps" is what gets accepted; an empty
    // string really clears the edit.
    if (c.typed) dialog.Edit()->setText(QString::fromUtf8(c.typed));
    dialog.show();
    dialog.accept();
    // A dialog that was never closed also has the result 0, the same as Rejected, so the
    // visibility check below is what tells a refusal from a cancel.
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << (c.typed ? c.typed : "(unchanged)");
    // After a refusal the new name is empty and not the typed text: "<Enter Name>" gives "".
    EXPECT_EQ(dialog.NewName().toStdString(), c.result);
    EXPECT_EQ(told.size(), c.accepted ? 0u : 1u);
    if (!c.accepted) {
      EXPECT_TRUE(dialog.isVisible()) << "stays open";
    }
  }
}

TEST_F(SmallDialogsTest, CategoryNamesAreShortAndLatinOne) {
  struct Case {
    QString name;
    bool valid;
  };
  // The limits on both sides: 15 characters pass and 16 do not; U+00E9 lies within Latin-1, while
  // U+0151 is above U+00FF and fails although the name is short.
  const Case cases[] = {
      {QStringLiteral("Restaurants"), true},
      {QString(15, QLatin1Char('a')), true},
      {QString(16, QLatin1Char('a')), false},
      {QString(), false},
      {QString::fromUtf16(u"Caf\u00e9"), true},
      {QString::fromUtf16(u"Bo\u0151"), false},
      {QString::fromUtf16(u"\u9910\u5ef3"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(CEditCategoryDlg::IsValidName(c.name), c.valid) << c.name.toStdString();
}

TEST_F(SmallDialogsTest, AnInvalidThirdNameStopsTheApplyingOnceAndOkStillCloses) {
  std::vector<QString> names = {"a", "b", "c", "d", "e"};
  std::vector<QString> told;
  // The first callback hands out a copy of the names, the second writes one name back by its
  // index, so the vector shows exactly which edits were applied.
  CEditCategoryDlg dialog({[&] { return names; }, [&](int i, const QString& name) { names[static_cast<size_t>(i)] = name; }},
                          nullptr, [&](const QString& text) { told.push_back(text); });
  dialog.Edit(0)->setText(QStringLiteral("Hotels"));
  dialog.Edit(1)->setText(QStringLiteral("Beaches"));
  dialog.Edit(2)->setText(QString(16, QLatin1Char('x')));
  dialog.Edit(3)->setText(QStringLiteral("Museums"));
  dialog.show();
  dialog.accept();
  // Names are applied in order up to the first invalid one: 0 and 1 are stored, the 16 characters
  // at 2 stop the run, and the valid "Museums" at 3 is not reached, so "d" stays.
  EXPECT_EQ(names, (std::vector<QString>{"Hotels", "Beaches", "c", "d", "e"}));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].startsWith(QStringLiteral("Empty name or invalid string")));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SmallDialogsTest, SetAsDefaultStoresTheNamesAndDisablesCancel) {
  std::vector<QString> names = {"a", "b", "c", "d", "e"};
  CEditCategoryDlg dialog({[&] { return names; }, [&](int i, const QString& name) { names[static_cast<size_t>(i)] = name; }});
  dialog.Edit(4)->setText(QStringLiteral("Shops"));
  dialog.SetAsDefault();
  EXPECT_FALSE(dialog.CancelButton()->isEnabled());
  // Read back from the program-wide settings, not from the test's vector. All five names are
  // stored, the untouched "a" as well as the edited "Shops".
  const std::vector<utWString_C>& defaults = CRegistrySetting::g_GetDefaultCategories();
  ASSERT_EQ(defaults.size(), 5u);
  EXPECT_EQ(Str(defaults[4]), "Shops");
  EXPECT_EQ(Str(defaults[0]), "a");
}

TEST_F(SmallDialogsTest, TheCategoryEditorOffersOnlyTheCategoriesThatExist) {
  std::vector<QString> names = {"a", "b"};
  std::vector<QString> told;
  // Access through at() throws for an index past the two names, so a write for a category that
  // does not exist cannot go unnoticed.
  CEditCategoryDlg dialog({[&] { return names; }, [&](int i, const QString& name) { names.at(static_cast<size_t>(i)) = name; }},
                          nullptr, [&](const QString& text) { told.push_back(text); });
  EXPECT_EQ(dialog.Count(), 2);
  EXPECT_EQ(dialog.Edit(2), nullptr);
  dialog.Edit(1)->setText(QStringLiteral("Bays"));
  EXPECT_TRUE(dialog.ApplyEdits());
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(names, (std::vector<QString>{"a", "Bays"}));
}

TEST_F(SmallDialogsTest, DestinationItemsNeedATickForOk) {
  // With no items there is nothing to tick, so OK can't become enabled.
  CSelectDestItemDlg empty({});
  EXPECT_FALSE(empty.OkButton()->isEnabled());
  CSelectDestItemDlg dialog({QStringLiteral("Harbour"), QStringLiteral("Castle")});
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Destination Items");
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  dialog.List()->item(1)->setCheckState(Qt::Checked);
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  // The result holds row numbers, not texts: "Castle" is row 1.
  EXPECT_EQ(dialog.Checked(), (std::vector<int>{1}));
  dialog.List()->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
}

// Grown by the user, the list takes the room; the line keeps to the bottom over the whole width and
// OK and Cancel keep to the bottom-right corner.
TEST_F(SmallDialogsTest, DestinationItemsListGrowsWithTheDialog) {
  CSelectDestItemDlg dialog({QStringLiteral("Harbour"), QStringLiteral("Castle")});
  dialog.show();
  ASSERT_TRUE(waitFor([&] { return dialog.isVisible(); }));
  QFrame* line = nullptr;
  for (QFrame* frame : dialog.findChildren<QFrame*>()) {
    // Labels and lists are frames too, so the separator is found by its shape.
    if (frame->frameShape() == QFrame::HLine) line = frame;
  }
  ASSERT_NE(line, nullptr);
  QPushButton* cancel = nullptr;
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    // Found by its caption, which relies on the fixture having set the language to English.
    if (button->text() == QLatin1String("Cancel")) cancel = button;
  }
  ASSERT_NE(cancel, nullptr);
  // The buttons sit in a button box: their corner in the dialog's own coordinates.
  const auto fromBottomRight = [&](QWidget* widget) {
    // The bottom-right point of a rect is its last pixel inside, so a widget filling the corner of
    // a 300 x 200 dialog gives (1, 1), from 300 - 299 and 200 - 199. Mapping to the dialog is
    // needed because a button's own position is relative to its parent.
    return QPoint(dialog.width(), dialog.height()) - widget->mapTo(&dialog, widget->rect().bottomRight());
  };
  const QSize list = dialog.List()->size();
  const QPoint ok = fromBottomRight(dialog.OkButton());
  const QPoint cancelAt = fromBottomRight(cancel);
  const int lineWidth = line->width();
  const int lineFromBottom = dialog.height() - line->geometry().bottom();
  // Distances are counted from the right edge, so the larger one is further left.
  EXPECT_GT(ok.x(), cancelAt.x()) << "OK stands left of Cancel";

  dialog.resize(dialog.size() + QSize(200, 150));
  // The layout follows the resize through events; the list changing size shows that it has run.
  ASSERT_TRUE(waitFor([&] { return dialog.List()->size() != list; }));
  // The list must take the whole growth, 200 wide and 150 high, which leaves none for the line's
  // height, the buttons or the gaps.
  EXPECT_EQ(dialog.List()->size(), list + QSize(200, 150));
  EXPECT_EQ(fromBottomRight(dialog.OkButton()), ok);
  EXPECT_EQ(fromBottomRight(cancel), cancelAt);
  EXPECT_EQ(line->width(), lineWidth + 200);
  EXPECT_EQ(dialog.height() - line->geometry().bottom(), lineFromBottom);
}

TEST_F(SmallDialogsTest, TheProjectManagerInImportModeWithNothingPickedIsNeverShown) {
  CPrjMgrDlg dialog(document_.get());
  int picks = 0;
  // An empty list is what a cancelled file choice gives; the counter shows that the picker was
  // asked exactly once.
  dialog.SetPickers([&] {
    ++picks;
    return QStringList();
  }, {});
  dialog.SetImportMode(true);
  // The call has to return by itself: a dialog that was really shown would wait here for a user.
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_EQ(picks, 1);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SmallDialogsTest, ImportingThreeArchivesSelectsTheLastTrip) {
  QStringList archives;
  for (const char* name : {"Alps", "Coast", "Bay"}) {
    MakeTrip(name);
    const std::string archive = (tempPath() / (std::string(name) + ".oxm")).string();
    ASSERT_TRUE(document_->ExportArchive(Wide(name), Wide(archive))) << name;
    // Assigning replaces the whole queue, so no answer left from the round before can reach a box
    // of this deletion.
    answers_ = {XMB::kIdOk};
    // The trip is deleted after its export, so the import below has to bring it back from the
    // archive.
    ASSERT_TRUE(document_->DeleteProject(Wide(name), false)) << name;
    archives << QString::fromStdString(archive);
  }
  CPrjMgrDlg dialog(document_.get());
  dialog.SetPickers([&] { return archives; }, {});
  EXPECT_EQ(dialog.ImportArchives().toStdString(), "Bay");
  // The lower-case name must still select "Bay", so the match ignores case.
  dialog.FillList(QStringLiteral("bay"));
  ASSERT_EQ(dialog.List()->count(), 3);
  ASSERT_NE(dialog.List()->currentItem(), nullptr);
  EXPECT_EQ(dialog.List()->currentItem()->text().toStdString(), "Bay");
  EXPECT_TRUE(dialog.Button(CPrjMgrDlg::kExport)->isEnabled());
}
