/*
 * Drives the tag selector through its list and checks the text it leaves in the line edit it was
 * given. The fixture hands the dialog that field and two callbacks, one supplying the used tags
 * and one splitting the field's text into tags. A click is played by selecting a row and calling
 * the list's handler directly, so no mouse events are involved and the result can be read from the
 * field at once.
 */
#include "wayfarn/ui/maps/CTagSelectorDlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <memory>

#include "QtAppTest.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

// The destination splitter's reading: blanks separate tags, double quotes keep blanks in one.
QStringList SplitLikeDestinations(const QString& text) {
  QStringList tags;
  const QRegularExpression tag(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
  for (auto it = tag.globalMatch(text); it.hasNext();) {
    // Group 1 is tested by whether it took part, not by being empty, so an empty pair of quotes
    // yields an empty tag instead of falling through to group 2.
    const auto match = it.next();
    tags << (match.hasCaptured(1) ? match.captured(1) : match.captured(2));
  }
  return tags;
}

class CTagSelectorDlgTest : public testsupport::QtAppTest {
 protected:
  void SetUp() override {
    InstallWayfarnStrings();
    field_ = std::make_unique<QLineEdit>();
    dialog_ = std::make_unique<CTagSelectorDlg>(
        field_.get(), CTagSelectorDlg::Tags_S{[this] { return used_; }, &SplitLikeDestinations});
  }
  void Click(int row) {
    QListWidget* list = dialog_->TagList();
    // Cleared first because the cases share one dialog; a negative row then leaves nothing
    // selected.
    list->clearSelection();
    if (row >= 0) list->item(row)->setSelected(true);
    dialog_->OnClickTagList();
  }

  QStringList used_{QStringLiteral("beach"), QStringLiteral("food"), QStringLiteral("old town")};
  // Declared before the dialog that writes into it, so it is destroyed after it.
  std::unique_ptr<QLineEdit> field_;
  std::unique_ptr<CTagSelectorDlg> dialog_;
};

}  // namespace

TEST_F(CTagSelectorDlgTest, ListsTheUsedTagsWithItsTexts) {
  ASSERT_EQ(dialog_->TagList()->count(), 3);
  EXPECT_EQ(dialog_->TagList()->item(2)->text(), QStringLiteral("old town"));
  EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Tag Selector"));
}

TEST_F(CTagSelectorDlgTest, ClicksAppendTags) {
  struct Case {
    const char* field;
    int row;
    const char* result;
  } cases[] = {
      {"", 0, "beach"},                          // empty field: no leading blank
      {"food", 0, "food beach"},                 // appended after a blank
      {"beach food", 0, "beach food"},           // already there: unchanged
      {"food", -1, "food"},                      // no selection: unchanged
      {"beach", 2, "beach \"old town\""},        // white space: quoted
      {"\"old town\"", 2, "\"old town\""},       // the quoted tag counts as present
  };
  for (const Case& c : cases) {
    field_->setText(QString::fromUtf8(c.field));
    Click(c.row);
    EXPECT_EQ(field_->text().toStdString(), c.result) << c.field << " + " << c.row;
  }
}

TEST_F(CTagSelectorDlgTest, ATwoWordTagReadsBackAsOneTag) {
  field_->setText(QStringLiteral("beach"));
  Click(2);
  // The field now reads beach "old town"; without the quotes the splitter would return three tags.
  EXPECT_EQ(SplitLikeDestinations(field_->text()), (QStringList{QStringLiteral("beach"), QStringLiteral("old town")}));
}

