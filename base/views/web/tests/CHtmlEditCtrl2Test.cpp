/*
 * Drives the HTML edit control against a live web engine page and checks return codes, callback
 * answers, the page's own markup, the clipboard and files on disk. Most operations answer twice: a
 * code at once, and later a callback that arrives while the event loop runs. The fixture's helpers
 * turn that into plain values by waiting with a time limit, so a test reads as a sequence of
 * steps. A test loads a document first, except where it checks the refusal without one, and page
 * scripts serve as the independent witness of what a command did.
 */
#include "CHtmlEditCtrl2.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QWebEnginePage>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CTempFolder.h"
#include "PageSchemes.h"
#include "QtAppTest.h"
#include "ScopedEnv.h"

namespace {

// Holds one control per test, since GoogleTest builds a new fixture object for each; no document
// or selection carries over from test to test. The clipboard does, as it belongs to the
// application, so a test that reads it fills it first.
class CHtmlEditCtrl2Test : public testsupport::QtAppTest {
 protected:
  // The order matters: Qt wants custom URL schemes registered and the shared OpenGL context
  // attribute set before the application object exists, and the widget in the fixture can only be
  // built after that.
  static void SetUpTestSuite() {
    RegisterPageSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    app();
  }
  void SetUp() override { edit_.resize(400, 300); }

  // SetDocumentHTML only starts the load. Both conditions are needed for the wait, as a document
  // must be there and its loading must be over; false means that 30 seconds were not enough, and
  // callers stop the test on it.
  bool Load(const QString& html) {
    EXPECT_EQ(edit_.SetDocumentHTML(html), CHtmlEditCtrl2::kOk);
    return waitFor([&] { return edit_.HasDocument() && !edit_.IsLoading(); }, 30000);
  }
  // Runs a script and waits for its value. After 10 seconds without one the result is an invalid
  // QVariant, which reads as 0 or an empty text in the comparisons.
  QVariant Run(const QString& script) {
    std::optional<QVariant> result;
    edit_.RunScript(script, [&](const QVariant& value) { result = value; });
    waitFor([&] { return result.has_value(); }, 10000);
    return result.value_or(QVariant());
  }
  // Turns a getter with a callback into a value. The optional stays empty when no answer came, and
  // an empty optional equals neither true nor false, so a lost answer fails an expectation of
  // either. The getter's own return code is not looked at here.
  template <typename T, typename Getter>
  std::optional<T> Ask(Getter getter) {
    std::optional<T> answer;
    getter([&](T value) { answer = value; });
    waitFor([&] { return answer.has_value(); }, 10000);
    return answer;
  }

  // The result of an operation: its own when it fails at once, else the one its callback gets.
  template <typename Call>
  std::optional<int32_t> Outcome(Call call) {
    std::optional<int32_t> result;
    const int32_t sent = call([&](int32_t r) { result = r; });
    // A refused operation is not waited for, as its callback may never come; waiting would cost
    // the full 10 seconds. When the operation was sent but no callback came, the empty optional
    // matches no result code.
    if (sent != CHtmlEditCtrl2::kOk) return sent;
    waitFor([&] { return result.has_value(); }, 10000);
    return result;
  }
  // Puts the paragraph back and selects its text.
  void ResetParagraph(bool design) {
    // The range covers the contents of the paragraph, not the element itself, so commands work on
    // the text inside it. The closing true gives the script a simple value to return, and because
    // Run waits for it, the selection is in place before the next command is sent.
    Run(QStringLiteral("document.designMode = '%1'; document.body.innerHTML = \"<p id='p'>hello world</p>\";"
                       " var r = document.createRange(); r.selectNodeContents(document.getElementById('p'));"
                       " var s = getSelection(); s.removeAllRanges(); s.addRange(r); true")
            .arg(design ? QStringLiteral("on") : QStringLiteral("off")));
  }

  CMyHtmlEditCtrl edit_;
};

// Load is not called, so the control has no document. The callbacks report a failure if they are
// run: a refusal must come through the return code alone.
TEST_F(CHtmlEditCtrl2Test, EverythingFailsBeforeADocument) {
  EXPECT_EQ(edit_.SetDesignMode(true), CHtmlEditCtrl2::kFail);
  EXPECT_EQ(edit_.GetDesignMode([](bool) { ADD_FAILURE() << "no answer without a document"; }), CHtmlEditCtrl2::kFail);
  EXPECT_EQ(edit_.ExecCommand(CHtmlEditCtrl2::kBold), CHtmlEditCtrl2::kFail);
  EXPECT_EQ(edit_.CopySelectionToClipboard(true), CHtmlEditCtrl2::kFail);
  EXPECT_EQ(edit_.PasteHTML(QStringLiteral("<b>x</b>"), true), CHtmlEditCtrl2::kFail);
  EXPECT_EQ(edit_.GetProperty(CHtmlEditCtrl2::kTitle, [](int32_t, const QString&) { ADD_FAILURE(); }),
            CHtmlEditCtrl2::kFail);
  EXPECT_EQ(edit_.Find(QStringLiteral("x"), [](bool) { ADD_FAILURE(); }), CHtmlEditCtrl2::kFail);
  EXPECT_EQ(edit_.ExecCommand(CHtmlEditCtrl2::kSaveAs, QStringLiteral("/tmp/never.htm")),
            CHtmlEditCtrl2::kFail);
  QStringList names;
  EXPECT_EQ(edit_.GetBlockFormatNames(names), CHtmlEditCtrl2::kFail);
  EXPECT_TRUE(names.isEmpty());
  // QueryStatus differs from the other getters: it refuses and still gives its callback 0. The
  // start value 99 shows that the callback really ran, and since nothing waits here it must run
  // before QueryStatus returns.
  uint32_t flags = 99;
  EXPECT_EQ(edit_.QueryStatus(CHtmlEditCtrl2::kBold, [&](uint32_t f) { flags = f; }), CHtmlEditCtrl2::kFail);
  EXPECT_EQ(flags, 0u);
}

TEST_F(CHtmlEditCtrl2Test, DesignModeBoldStateAndCommandsWithoutAnEngineCommand) {
  ASSERT_TRUE(Load(QStringLiteral("<html><body><p id='p'>hello world</p></body></html>")));
  EXPECT_EQ(edit_.SetDesignMode(true), CHtmlEditCtrl2::kOk);
  EXPECT_EQ(Ask<bool>([&](auto done) { edit_.GetDesignMode(done); }), true);
  // Neither command is given a callback. The questions that follow still see their effect, so the
  // test relies on the page handling requests in the order they were sent.
  EXPECT_EQ(edit_.ExecCommand(CHtmlEditCtrl2::kSelectAll), CHtmlEditCtrl2::kOk);
  EXPECT_EQ(edit_.ExecCommand(CHtmlEditCtrl2::kBold), CHtmlEditCtrl2::kOk);
  EXPECT_EQ(Ask<bool>([&](auto done) { edit_.IsCommandState(QStringLiteral("Bold"), done); }), true);
  // Three flags together: the command is known, can be used now, and is switched on for the
  // selection. Without the bold text kLatched would be missing.
  const std::optional<uint32_t> bold = Ask<uint32_t>([&](auto done) { edit_.QueryStatus(CHtmlEditCtrl2::kBold, done); });
  EXPECT_EQ(bold, CHtmlEditCtrl2::kSupported | CHtmlEditCtrl2::kEnabled | CHtmlEditCtrl2::kLatched);
  // The glyph table's command has no engine command.
  EXPECT_EQ(Ask<uint32_t>([&](auto done) { edit_.QueryStatus(2336, done); }), 0u);
  // The same command number is refused here by the return code, while the status question above is
  // answered through its callback with no flag set.
  EXPECT_EQ(edit_.ExecCommand(2336), CHtmlEditCtrl2::kFail);
  const std::optional<QString> html = Ask<QString>([&](auto done) { edit_.GetDocumentHTML(done); });
  ASSERT_TRUE(html.has_value());
  EXPECT_TRUE(html->contains(QStringLiteral("<b>hello world</b>"))) << html->toStdString();
  edit_.SetDesignMode(false);
  EXPECT_EQ(Ask<bool>([&](auto done) { edit_.GetDesignMode(done); }), false);
}

// Checks the order inside a cut through the SelectionCopied signal: the slot notes the clipboard,
// then asks the page for its text. The page must still hold the text at that point, or a failed
// copy would lose the user's selection.
TEST_F(CHtmlEditCtrl2Test, ACutRemovesTheSelectionOnlyOnceTheClipboardHoldsIt) {
  ASSERT_TRUE(Load(QStringLiteral("<html><body><p><b>cut</b> me</p></body></html>")));
  edit_.SetDesignMode(true);
  edit_.ExecCommand(CHtmlEditCtrl2::kSelectAll);
  std::vector<std::string> steps;
  QObject::connect(&edit_, &CHtmlEditCtrl2::SelectionCopied, &edit_, [&] {
    steps.push_back("clipboard:" + QGuiApplication::clipboard()->text().toStdString());
    edit_.RunScript(QStringLiteral("document.body.innerText"),
                    [&](const QVariant& value) { steps.push_back("text:" + value.toString().toStdString()); });
  });
  EXPECT_EQ(edit_.ExecCommand(CHtmlEditCtrl2::kCut), CHtmlEditCtrl2::kOk);
  ASSERT_TRUE(waitFor([&] { return steps.size() == 2; }, 10000));
  // The second entry is the proof of the order: the page still answers "cut me" to a script sent
  // after the clipboard was filled. The last check of the test then finds the body empty.
  EXPECT_EQ(steps, (std::vector<std::string>{"clipboard:cut me", "text:cut me"}));
  // The clipboard must carry the markup besides the plain text, so that a paste can keep the bold
  // part.
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->html().contains(QStringLiteral("<b>cut</b>")));
  EXPECT_EQ(Run(QStringLiteral("document.body.innerText.trim()")).toString().toStdString(), "");
}

TEST_F(CHtmlEditCtrl2Test, ATextOverTwoMegabytesLoadsWhole) {
  // 3 * 1024 * 1024 = 3145728 letters, past the two megabytes that QWebEnginePage::setHtml can
  // show. The length is asked of the page itself, so a text cut short would be noticed.
  const int length = 3 * 1024 * 1024;
  ASSERT_TRUE(Load(QStringLiteral("<html><body><p id='p'>") + QString(length, QLatin1Char('a')) +
                   QStringLiteral("</p></body></html>")));
  EXPECT_EQ(Run(QStringLiteral("document.getElementById('p').textContent.length")).toInt(), length);
}

// The file of a large text is the window's own: it lies in a temporary folder of the run, open to
// the user alone, which goes with the window and which a start after a crash removes (its name is
// the run's); a link planted in the temporary folder is not followed.
TEST_F(CHtmlEditCtrl2Test, ALargeTextGoesToAPrivateFileOfItsOwn) {
  const std::filesystem::path victim = temp().writeFile("victim.txt", "keep me");
  // Points the temporary folder at the test's own one until the test ends. It has to be set before
  // the control below is made and loads its text.
  testsupport::ScopedEnv tmp("TMPDIR", tempPath().string());
  // Declared outside the block, because the last check needs the path after the control is gone.
  std::filesystem::path shown;
  {
    // A control of its own rather than edit_, so that it is destroyed at the end of the block and
    // the removal of its folder can be seen.
    CMyHtmlEditCtrl edit;
    // A file name that can be foretold from the window's address, written in decimal. The link
    // placed there leads to the victim file, so writing the page through that name would overwrite
    // "keep me".
    const std::filesystem::path planted =
        tempPath() / ("htmledit-" + std::to_string(reinterpret_cast<quintptr>(&edit)) + ".htm");
    std::filesystem::create_symlink(victim, planted);
    const int length = 3 * 1024 * 1024;
    ASSERT_EQ(edit.SetDocumentHTML(QStringLiteral("<html><body><p>") + QString(length, QLatin1Char('b')) +
                                   QStringLiteral("</p></body></html>")),
              CHtmlEditCtrl2::kOk);
    ASSERT_TRUE(waitFor([&] { return edit.HasDocument() && !edit.IsLoading(); }, 30000));
    EXPECT_EQ(testsupport::TempDir::readFile(victim), "keep me");
    // The page's address tells which file was really used; it must differ from the planted name
    // and lie one folder below the temporary one.
    shown = edit.page()->url().toLocalFile().toStdString();
    EXPECT_NE(shown, planted);
    const std::filesystem::path folder = shown.parent_path();
    EXPECT_EQ(folder.parent_path(), tempPath());
    // The pattern ends in six X that are replaced when the folder is made. Cutting them off leaves
    // the fixed beginning, which the real folder name must share.
    std::string stem = CTempFolder::Pattern(tempPath()).filename().string();
    stem.resize(stem.size() - std::string("XXXXXX").size());
    EXPECT_TRUE(folder.filename().string().starts_with(stem)) << folder;
    // The mask drops the sticky and set-id bits, leaving the nine permission bits to compare with
    // owner_all, that is 0700: no access for group or others.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
  }
  EXPECT_FALSE(std::filesystem::exists(shown.parent_path())) << "the folder goes with the window";
}

}  // namespace

namespace {

// Each command on the selected text of a small paragraph, and what the page shows afterwards.
TEST_F(CHtmlEditCtrl2Test, CommandsChangeThePageOrReportTheRefusal) {
  // One row per command. The probe is a script whose answer is read after the command has reported
  // its result, and a row expecting kFail also checks that the paragraph is unchanged.
  struct Case {
    const char* name;
    int command;
    QVariant value;
    bool design;
    int32_t result;
    const char* probe;
    const char* expected;  // contained in the probe's answer
  };
  const char* const kBody = "document.body.innerHTML";
  // Colours are given as 0x00BBGGRR, so 0x0000FF comes out as #ff0000 and 0xFF0000 as rgb(0, 0,
  // 255). The check box row shows that an id is escaped before it becomes markup: the quote turns
  // into &quot; and the ampersand into &amp;.
  const Case cases[] = {
      {"bold", CHtmlEditCtrl2::kBold, {}, true, CHtmlEditCtrl2::kOk, kBody, "<b>hello world</b>"},
      {"italic", CHtmlEditCtrl2::kItalic, {}, true, CHtmlEditCtrl2::kOk, kBody, "<i>hello world</i>"},
      {"underline", CHtmlEditCtrl2::kUnderline, {}, true, CHtmlEditCtrl2::kOk, kBody, "<u>hello world</u>"},
      {"strike", CHtmlEditCtrl2::kStrikeThrough, {}, true, CHtmlEditCtrl2::kOk, kBody, "<strike>hello world</strike>"},
      {"subscript", CHtmlEditCtrl2::kSubscript, {}, true, CHtmlEditCtrl2::kOk, kBody, "<sub>hello world</sub>"},
      {"red text", CHtmlEditCtrl2::kForeColor, 0x0000FF, true, CHtmlEditCtrl2::kOk, kBody, "color=\"#ff0000\""},
      {"blue ground", CHtmlEditCtrl2::kBackColor, 0xFF0000, true, CHtmlEditCtrl2::kOk, kBody, "rgb(0, 0, 255)"},
      {"font", CHtmlEditCtrl2::kFontName, QStringLiteral("Arial"), true, CHtmlEditCtrl2::kOk, kBody, "face=\"Arial\""},
      {"size", CHtmlEditCtrl2::kFontSize, 5, true, CHtmlEditCtrl2::kOk, kBody, "size=\"5\""},
      {"heading", CHtmlEditCtrl2::kBlockFormat, QStringLiteral("h1"), true, CHtmlEditCtrl2::kOk, kBody, "<h1"},
      {"list", CHtmlEditCtrl2::kOrderedList, {}, true, CHtmlEditCtrl2::kOk, kBody, "<ol><li>"},
      {"link", CHtmlEditCtrl2::kCreateLink, QStringLiteral("http://example.com/"), true, CHtmlEditCtrl2::kOk, kBody,
       "<a href=\"http://example.com/\">hello world</a>"},
      {"link without an address", CHtmlEditCtrl2::kCreateLink, {}, true, CHtmlEditCtrl2::kFail, kBody,
       "<p id=\"p\">hello world</p>"},
      {"text area without an id", CHtmlEditCtrl2::kTextArea, {}, true, CHtmlEditCtrl2::kOk, kBody, "<textarea></textarea>"},
      {"text box", CHtmlEditCtrl2::kTextBox, QStringLiteral("f1"), true, CHtmlEditCtrl2::kOk, kBody,
       "<input type=\"text\" id=\"f1\">"},
      {"check box id escaped", CHtmlEditCtrl2::kCheckBox, QStringLiteral("c\"&1"), true, CHtmlEditCtrl2::kOk, kBody,
       "<input type=\"checkbox\" id=\"c&quot;&amp;1\">"},
      {"rule", CHtmlEditCtrl2::kHorizontalRule, QStringLiteral("r1"), true, CHtmlEditCtrl2::kOk, kBody, "<hr id=\"r1\">"},
      {"bookmark", CHtmlEditCtrl2::kBookmark, QStringLiteral("b1"), true, CHtmlEditCtrl2::kOk, kBody,
       "<p id=\"p\"><a name=\"b1\">hello world</a></p>"},
      {"no bookmark to remove", CHtmlEditCtrl2::kRemoveBookmark, {}, true, CHtmlEditCtrl2::kFail, kBody,
       "<p id=\"p\">hello world</p>"},
      {"delete", CHtmlEditCtrl2::kDelete, {}, true, CHtmlEditCtrl2::kOk,
       "String(document.body.textContent.length)", "0"},
      {"clear selection", CHtmlEditCtrl2::kClearSelection, {}, true, CHtmlEditCtrl2::kOk,
       "'ranges ' + getSelection().rangeCount", "ranges 0"},
      {"bold refused by a page not in design mode", CHtmlEditCtrl2::kBold, {}, false, CHtmlEditCtrl2::kFail, kBody,
       "<p id=\"p\">hello world</p>"},
      {"glyph table without a counterpart", CHtmlEditCtrl2::kEmptyGlyphTable, {}, true, CHtmlEditCtrl2::kFail, kBody,
       "<p id=\"p\">hello world</p>"},
      {"paste from the clipboard", CHtmlEditCtrl2::kPaste, {}, true, CHtmlEditCtrl2::kOk, kBody, "<i>pasted</i>"},
  };
  ASSERT_TRUE(Load(QStringLiteral("<html><body></body></html>")));
  // The clipboard takes ownership of the QMimeData, so it is not deleted here. It is filled once
  // for the paste row; a row that copies or cuts, placed before that one, would replace it.
  auto* clip = new QMimeData;
  clip->setHtml(QStringLiteral("<i>pasted</i>"));
  QGuiApplication::clipboard()->setMimeData(clip);
  for (const Case& c : cases) {
    // Each row starts from the same paragraph and selection, so the rows do not depend on what
    // earlier ones left behind, apart from the clipboard.
    ResetParagraph(c.design);
    EXPECT_EQ(Outcome([&](auto done) { return edit_.ExecCommand(c.command, c.value, done); }), c.result) << c.name;
    const QString shown = Run(QString::fromLatin1(c.probe)).toString();
    EXPECT_TRUE(shown.contains(QString::fromLatin1(c.expected))) << c.name << ": " << shown.toStdString();
  }
}

TEST_F(CHtmlEditCtrl2Test, ValuesReadBackAsTheyWereSet) {
  struct Case {
    int command;
    QVariant value;
  };
  // The colour has three different bytes, 0x40 for red, 0x80 for green and 0xFF for blue, so a
  // swap of channels between setting and reading would show.
  const Case cases[] = {{CHtmlEditCtrl2::kFontName, QStringLiteral("Arial")},
                        {CHtmlEditCtrl2::kFontSize, 5},
                        {CHtmlEditCtrl2::kForeColor, 0x00FF8040},
                        {CHtmlEditCtrl2::kBlockFormat, QStringLiteral("h2")},
                        {CHtmlEditCtrl2::kBookmark, QStringLiteral("here")}};
  ASSERT_TRUE(Load(QStringLiteral("<html><body></body></html>")));
  for (const Case& c : cases) {
    ResetParagraph(true);
    ASSERT_EQ(Outcome([&](auto done) { return edit_.ExecCommand(c.command, c.value, done); }), CHtmlEditCtrl2::kOk)
        << c.command;
    std::optional<QVariant> read;
    // Two results are checked: the return code says that the question was sent, and the code in
    // the callback that the page had a value.
    ASSERT_EQ(edit_.QueryValue(c.command, [&](int32_t result, const QVariant& value) {
      EXPECT_EQ(result, CHtmlEditCtrl2::kOk);
      read = value;
    }),
              CHtmlEditCtrl2::kOk);
    ASSERT_TRUE(waitFor([&] { return read.has_value(); }, 10000));
    // Compared as text, so the value may come back in another type: 0x00FF8040 is 16744512 either
    // way.
    EXPECT_EQ(read->toString(), c.value.toString()) << c.command;
  }
  // The bookmark of the last case goes again.
  EXPECT_EQ(Outcome([&](auto done) { return edit_.ExecCommand(CHtmlEditCtrl2::kRemoveBookmark, {}, done); }),
            CHtmlEditCtrl2::kOk);
  // Removing the bookmark must leave its text and the paragraph exactly as they were before the
  // bookmark was set.
  EXPECT_EQ(Run(QStringLiteral("document.body.innerHTML")).toString(), QStringLiteral("<p id=\"p\">hello world</p>"));
  ResetParagraph(true);
  EXPECT_EQ(Ask<bool>([&](auto done) { edit_.GetCommandState(CHtmlEditCtrl2::kBold, done); }), false);
  edit_.ExecCommand(CHtmlEditCtrl2::kBold);
  EXPECT_EQ(Ask<bool>([&](auto done) { edit_.GetCommandState(CHtmlEditCtrl2::kBold, done); }), true);
  // A command without a value is refused at once and its callback must stay silent, although a
  // document is loaded.
  EXPECT_EQ(edit_.QueryValue(CHtmlEditCtrl2::kIsElement2D, [](int32_t, const QVariant&) { ADD_FAILURE(); }),
            CHtmlEditCtrl2::kFail);
}

TEST_F(CHtmlEditCtrl2Test, DocumentPropertiesImagesAndTheDirtyMark) {
  // Each body attribute has a value of its own, so a property read from the wrong place is
  // noticed. The first picture appears twice, for the replacement further down.
  ASSERT_TRUE(Load(QStringLiteral(
      "<html><head><meta charset='utf-8'><title>Trip notes</title></head>"
      "<body bgcolor='#00ff00' text='red' style='margin: 1px;' background='paper.png' bgproperties='fixed'>"
      "<p>a <b>b</b></p><img src='http://example.com/a.png'><img src='http://example.com/b.png'>"
      "<img src='http://example.com/a.png'></body></html>")));
  struct Case {
    CHtmlEditCtrl2::Property_E property;
    const char* expected;
  };
  const Case cases[] = {
      {CHtmlEditCtrl2::kTitle, "Trip notes"},    {CHtmlEditCtrl2::kCharset, "UTF-8"},
      {CHtmlEditCtrl2::kBodyText, "a b"},        {CHtmlEditCtrl2::kBodyStyle, "margin: 1px;"},
      {CHtmlEditCtrl2::kBodyBackground, "paper.png"}, {CHtmlEditCtrl2::kBackgroundProperties, "fixed"},
      {CHtmlEditCtrl2::kBodyBgColor, "#00ff00"}, {CHtmlEditCtrl2::kBodyTextColor, "red"},
  };
  auto property = [&](CHtmlEditCtrl2::Property_E which) {
    return Ask<QString>([&](auto done) {
      // The inner callback copies done, because it runs after the getter has returned and the
      // parameter itself is gone.
      edit_.GetProperty(which, [done](int32_t result, const QString& text) {
        EXPECT_EQ(result, CHtmlEditCtrl2::kOk);
        done(text);
      });
    });
  };
  for (const Case& c : cases) EXPECT_EQ(property(c.property), QString::fromLatin1(c.expected)) << c.property;
  EXPECT_TRUE(property(CHtmlEditCtrl2::kBodyHtml)->startsWith(QStringLiteral("<body bgcolor=")));
  // Reading properties must not mark the document as changed.
  EXPECT_EQ(Ask<bool>([&](auto done) { edit_.IsDirty(done); }), false);

  EXPECT_EQ(Outcome([&](auto done) { return edit_.SetProperty(CHtmlEditCtrl2::kBodyBackground, QStringLiteral("sand.png"), done); }),
            CHtmlEditCtrl2::kOk);
  EXPECT_EQ(property(CHtmlEditCtrl2::kBodyBackground), QStringLiteral("sand.png"));
  // The character set can be read but not set. The dirty mark checked next therefore stems from
  // the background change above.
  EXPECT_EQ(edit_.SetProperty(CHtmlEditCtrl2::kCharset, QStringLiteral("iso-8859-1")), CHtmlEditCtrl2::kFail);
  EXPECT_EQ(Ask<bool>([&](auto done) { edit_.IsDirty(done); }), true);
  // Passing true as the second argument clears the dirty mark along with fetching the text, as the
  // next line confirms.
  EXPECT_TRUE(Ask<QString>([&](auto done) { edit_.GetDocumentHTML(done, true); }).has_value());
  EXPECT_EQ(Ask<bool>([&](auto done) { edit_.IsDirty(done); }), false);

  EXPECT_EQ(Outcome([&](auto done) {
              return edit_.ReplaceImage(QStringLiteral("http://example.com/a.png"), QStringLiteral("http://example.com/c.png"), done);
            }),
            CHtmlEditCtrl2::kOk);
  // Both uses of a.png have changed, and the list keeps document order and duplicates: c, b, c.
  EXPECT_EQ(Ask<QStringList>([&](auto done) { edit_.GetImages(done); }),
            (QStringList{QStringLiteral("http://example.com/c.png"), QStringLiteral("http://example.com/b.png"),
                         QStringLiteral("http://example.com/c.png")}));

  EXPECT_EQ(Outcome([&](auto done) { return edit_.ExecCommand(CHtmlEditCtrl2::kRefresh, {}, done); }),
            CHtmlEditCtrl2::kOk);
  // Refresh goes back to the text that was loaded: the background is paper.png again, not
  // sand.png, and the mark left by the changes is gone.
  EXPECT_EQ(property(CHtmlEditCtrl2::kBodyBackground), QStringLiteral("paper.png"));
  EXPECT_EQ(Ask<bool>([&](auto done) { edit_.IsDirty(done); }), false);

  // A new document has no pictures and no text. An empty QString equals a null one in Qt, so
  // either passes the last check.
  ASSERT_EQ(edit_.NewDocument(), CHtmlEditCtrl2::kOk);
  ASSERT_TRUE(waitFor([&] { return !edit_.IsLoading(); }, 30000));
  EXPECT_EQ(Ask<QStringList>([&](auto done) { edit_.GetImages(done); }), QStringList());
  EXPECT_EQ(property(CHtmlEditCtrl2::kBodyText), QString());
}

TEST_F(CHtmlEditCtrl2Test, PasteHtmlAndTheCaret) {
  ASSERT_TRUE(Load(QStringLiteral("<html><body></body></html>")));
  ResetParagraph(true);
  // With true the pasted part replaces the selection and is selected itself, which the next line
  // reads back as "new text", without the markup.
  EXPECT_EQ(Outcome([&](auto done) { return edit_.PasteHTML(QStringLiteral("<b>new</b> text"), true, done); }),
            CHtmlEditCtrl2::kOk);
  EXPECT_EQ(Run(QStringLiteral("getSelection().toString()")).toString(), QStringLiteral("new text"));
  // Counts move by characters from where the caret is; a pasted part leaves the caret after it.
  struct Step {
    int where;
    int count;
    const char* paste;
  };
  // Where 0 is the start, 1 the end and 2 the present caret. From "new text": "|" at the start
  // gives "|new text"; 3 forward, "^" gives "|new^ text"; 2 back over "^" and "w", "~" gives
  // "|ne~w^ text"; "Z" goes to the end.
  const Step steps[] = {{0, 0, "|"}, {2, 3, "^"}, {2, -2, "~"}, {1, 0, "Z"}};
  for (const Step& step : steps) {
    EXPECT_EQ(Outcome([&](auto done) { return edit_.MoveCaret(step.where, step.count, done); }), CHtmlEditCtrl2::kOk);
    edit_.PasteHTML(QString::fromLatin1(step.paste), false);
  }
  EXPECT_EQ(Run(QStringLiteral("document.body.textContent")).toString(), QStringLiteral("|ne~w^ textZ"));
}

TEST_F(CHtmlEditCtrl2Test, FindAndSave) {
  ASSERT_TRUE(Load(QStringLiteral("<html><body><p>hello world</p></body></html>")));
  EXPECT_EQ(Ask<bool>([&](auto done) { edit_.Find(QStringLiteral("world"), done); }), true);
  EXPECT_EQ(Ask<bool>([&](auto done) { edit_.Find(QStringLiteral("absent"), done); }), false);
  // An empty search text is a bad argument, told apart from kFail, which the control gives when it
  // has no document.
  EXPECT_EQ(edit_.Find(QString(), [](bool) { ADD_FAILURE(); }), CHtmlEditCtrl2::kInvalidArg);

  const QString saved = QString::fromStdString((tempPath() / "saved.htm").string());
  EXPECT_EQ(Outcome([&](auto done) { return edit_.ExecCommand(CHtmlEditCtrl2::kSaveAs, saved, done); }),
            CHtmlEditCtrl2::kOk);
  // Outcome has waited for the save to report, so the file can be read right away.
  EXPECT_NE(testsupport::TempDir::readFile(saved.toStdString()).find("<p>hello world</p>"), std::string::npos);
  // The folder "missing" does not exist and is not created by the save, so the command has to
  // report kFail.
  const QString nowhere = QString::fromStdString((tempPath() / "missing" / "saved.htm").string());
  EXPECT_EQ(Outcome([&](auto done) { return edit_.ExecCommand(CHtmlEditCtrl2::kSaveAs, nowhere, done); }),
            CHtmlEditCtrl2::kFail);
}

TEST_F(CHtmlEditCtrl2Test, ComposeSettingsAndGlyphTableTexts) {
  // The text is built without a document. The three false switches come first as 0, then size 3,
  // the colour 0x0000FF00 as decimal parts 0.255.0, an empty field for kNoColor, and the font name
  // last.
  EXPECT_EQ(CHtmlEditCtrl2::ComposeSettingsText(QStringLiteral("Arial"), 3, 0x0000FF00, CHtmlEditCtrl2::kNoColor,
                                                false, false, false),
            QStringLiteral("0,0,0,3,0.255.0,,Arial"));
  // Each field is written as %%value^^ and the entry ends in **. The size 16 by 12 appears twice.
  EXPECT_EQ(CHtmlEditCtrl2::GlyphTableEntry(QStringLiteral("b"), QStringLiteral("b.png"), 1, 2, 3, 4, 16, 12),
            QStringLiteral("%%b^^%%b.png^^%%1^^%%2^^%%3^^%%4^^%%16^^%%12^^%%16^^%%12^^**"));
  ASSERT_TRUE(Load(QStringLiteral("<html><body><p>x</p></body></html>")));
  // Arguments are checked before the engine's lack of a glyph table matters: a 3 in this place or
  // an empty first text gives kInvalidArg, while the valid call below gives kFail.
  EXPECT_EQ(edit_.AddToGlyphTable(QStringLiteral("b"), QStringLiteral("b.png"), 3, 0, 0, 0, 16, 12),
            CHtmlEditCtrl2::kInvalidArg);
  EXPECT_EQ(edit_.AddToGlyphTable(QString(), QStringLiteral("b.png"), 0, 0, 0, 0, 16, 12), CHtmlEditCtrl2::kInvalidArg);
  // The engine has no glyph table and no compose settings.
  EXPECT_EQ(edit_.AddToGlyphTable(QStringLiteral("b"), QStringLiteral("b.png"), 0, 0, 0, 0, 16, 12),
            CHtmlEditCtrl2::kFail);
  EXPECT_EQ(edit_.SetDefaultComposeSettings(QStringLiteral("Arial"), 3, 0, 0, true, false, false), CHtmlEditCtrl2::kFail);
  QStringList names;
  // With a document loaded the names are available at once, without a callback; without one the
  // same call fails and leaves the list empty.
  EXPECT_EQ(edit_.GetBlockFormatNames(names), CHtmlEditCtrl2::kOk);
  EXPECT_TRUE(names.contains(QStringLiteral("h1")) && names.contains(QStringLiteral("p")));
}

}  // namespace
