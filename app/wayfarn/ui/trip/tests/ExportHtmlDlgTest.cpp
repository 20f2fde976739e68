/*
 * Runs the HTML export dialog over a trip with two tracks, with its save dialog and its messages
 * replaced by hooks. Start builds a dialog whose hooks record the filter asked for and the text
 * told, and the tests read those lists after pressing Save or calling Export. The lists belong to
 * the fixture, so dialogs started within one test share them. Results are checked on disk as well
 * as in the dialog's result code.
 */
#include "wayfarn/ui/trip/CExportHtmlDlg.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>

#include "wayfarn/ui/trip/tests/TripFixture.h"
#include "wayfarn/ui/trip/TripPagePreview.h"

namespace fs = std::filesystem;

namespace {

class ExportHtmlDlgTest : public TripFixture {
 protected:
  void SetUp() override {
    TripFixture::SetUp();
    AddLine(u"north", 8.0, 20);
    AddLine(u"south", 9.0, 20);
  }
  // A dialog over the open trip that answers the save dialog with the path (empty: Cancel).
  std::unique_ptr<CExportHtmlDlg> Start(const QString& answer) {
    auto dialog = std::make_unique<CExportHtmlDlg>();
    // The hooks hold a pointer to the fixture and their own copy of the answer, so a dialog must
    // be gone before its fixture is.
    dialog->SetHooks({[this, answer](const QString& filter) {
                        filters_ << filter;
                        return answer;
                      },
                      [this](const QString& text) { told_ << text; }});
    return dialog;
  }

  QStringList filters_;
  QStringList told_;
};

TEST_F(ExportHtmlDlgTest, SaveWritesTheChosenFormOfTheWholeTripAndCloses) {
  struct Case {
    bool singleFile;
    const char* file;
    const char* filter;
  } cases[] = {{false, "full.html", "Html, Full files(*.htm; *.html)|*.htm; *.html||"},
               {true, "single.mht", "Archived Html, Single file(*.mht)|*.mht||"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Without this the second case would find two filters in the list and fail the comparison
    // below.
    filters_.clear();
    const fs::path file = tempPath() / c.file;
    auto dialog = Start(QString::fromStdString(file.string()));
    const fs::path preview(dialog->Preview()->PagePath().toStdU16String());
    ASSERT_TRUE(fs::is_regular_file(preview));
    EXPECT_NE(ReadFile(preview).find("north"), std::string::npos) << "every track is previewed";
    dialog->SetSingleFile(c.singleFile);
    dialog->Buttons()->button(QDialogButtonBox::Save)->click();
    EXPECT_EQ(filters_, QStringList{QString::fromLatin1(c.filter)});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(told_.isEmpty());
    ASSERT_TRUE(fs::is_regular_file(file));
    // For full.html the stem gives the folder full.files, which must exist; for single.mht there
    // must be no single.files.
    EXPECT_EQ(fs::is_directory(tempPath() / (file.stem().string() + ".files")), !c.singleFile);
    if (!c.singleFile) {
      EXPECT_NE(ReadFile(file).find("south"), std::string::npos);
    }
    // The folder's path is copied out first, because the preview that holds it is destroyed with
    // the dialog on the next line.
    const fs::path previewFolder(dialog->Preview()->Folder().toStdU16String());
    dialog.reset();
    EXPECT_FALSE(fs::exists(previewFolder)) << "the preview goes with the dialog";
  }
}

TEST_F(ExportHtmlDlgTest, CancelWritesNothingAndAFailureIsToldWithTheDialogKept) {
  auto cancelled = Start(QString());
  cancelled->Export();
  EXPECT_NE(cancelled->result(), QDialog::Accepted);
  EXPECT_TRUE(cancelled->OutputPath().isEmpty());

  // A folder holds the page's name.
  const fs::path taken = tempPath() / "taken.html";
  // The inner folder keeps taken.html from being empty, so neither a plain remove nor a rename
  // onto it could clear the way for the page.
  fs::create_directories(taken / "inner");
  auto failed = Start(QString::fromStdString(taken.string()));
  failed->Export();
  EXPECT_NE(failed->result(), QDialog::Accepted);
  // One message in all also shows that the cancelled dialog above told nothing, as both add to the
  // same list.
  ASSERT_EQ(told_.size(), 1);
  EXPECT_TRUE(told_.front().contains(QString::fromStdString(taken.string()))) << told_.front().toStdString();
  EXPECT_TRUE(fs::is_directory(taken / "inner"));
}

// An export whose run was stopped (its Cancel, or the program's close while it ran) writes no page
// and says so, naming the page; the dialog stays.
TEST_F(ExportHtmlDlgTest, AStoppedExportSaysThatThePageWasNotWritten) {
  const fs::path page = tempPath() / "stopped.html";
  prjCmdObj_C::Instance().SetPageWriter([](const TripPageRequest_S&, MapPageFailure_S&) { return false; });
  auto dialog = Start(QString::fromStdString(page.string()));
  dialog->Export();
  // The writer sits in a shared instance, so the real one is put back before anything is checked,
  // or later exports in this process would write nothing.
  prjCmdObj_C::Instance().SetPageWriter(&WriteTripPage);
  EXPECT_NE(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(told_, QStringList{QStringLiteral("The HTML export was stopped before it ended: %1 was not written.")
                                   .arg(QString::fromStdString(page.string()))});
  EXPECT_FALSE(fs::exists(page));
}

}  // namespace
