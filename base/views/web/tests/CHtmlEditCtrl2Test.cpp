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

#include "PageSchemes.h"
#include "QtAppTest.h"
#include "ScopedEnv.h"

namespace {

class CHtmlEditCtrl2Test : public testsupport::QtAppTest {
 protected:
  static void SetUpTestSuite() {
    RegisterPageSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    app();
  }
  void SetUp() override { edit_.resize(400, 300); }

  bool Load(const QString& html) {
    EXPECT_EQ(edit_.SetDocumentHTML(html), CHtmlEditCtrl2::kOk);
    return waitFor([&] { return edit_.HasDocument() && !edit_.IsLoading(); }, 30000);
  }
  QVariant Run(const QString& script) {
    std::optional<QVariant> result;
    edit_.RunScript(script, [&](const QVariant& value) { result = value; });
    waitFor([&] { return result.has_value(); }, 10000);
    return result.value_or(QVariant());
  }
  template <typename T, typename Getter>
  std::optional<T> Ask(Getter getter) {
    std::optional<T> answer;
    getter([&](T value) { answer = value; });
    waitFor([&] { return answer.has_value(); }, 10000);
    return answer;
  }

  CMyHtmlEditCtrl edit_;
};

TEST_F(CHtmlEditCtrl2Test, EverythingFailsBeforeADocument) {
  EXPECT_EQ(edit_.SetDesignMode(true), CHtmlEditCtrl2::kFail);
  EXPECT_EQ(edit_.GetDesignMode([](bool) { ADD_FAILURE() << "no answer without a document"; }), CHtmlEditCtrl2::kFail);
  EXPECT_EQ(edit_.ExecCommand(CHtmlEditCtrl2::kBold), CHtmlEditCtrl2::kFail);
  EXPECT_EQ(edit_.CopySelectionToClipboard(true), CHtmlEditCtrl2::kFail);
  uint32_t flags = 99;
  EXPECT_EQ(edit_.QueryStatus(CHtmlEditCtrl2::kBold, [&](uint32_t f) { flags = f; }), CHtmlEditCtrl2::kFail);
  EXPECT_EQ(flags, 0u);
}

TEST_F(CHtmlEditCtrl2Test, DesignModeBoldStateAndCommandsWithoutAnEngineCommand) {
  ASSERT_TRUE(Load(QStringLiteral("<html><body><p id='p'>hello world</p></body></html>")));
  EXPECT_EQ(edit_.SetDesignMode(true), CHtmlEditCtrl2::kOk);
  EXPECT_EQ(Ask<bool>([&](auto done) { edit_.GetDesignMode(done); }), true);
  EXPECT_EQ(edit_.ExecCommand(CHtmlEditCtrl2::kSelectAll), CHtmlEditCtrl2::kOk);
  EXPECT_EQ(edit_.ExecCommand(CHtmlEditCtrl2::kBold), CHtmlEditCtrl2::kOk);
  EXPECT_EQ(Ask<bool>([&](auto done) { edit_.IsCommandState(QStringLiteral("Bold"), done); }), true);
  const std::optional<uint32_t> bold = Ask<uint32_t>([&](auto done) { edit_.QueryStatus(CHtmlEditCtrl2::kBold, done); });
  EXPECT_EQ(bold, CHtmlEditCtrl2::kSupported | CHtmlEditCtrl2::kEnabled | CHtmlEditCtrl2::kLatched);
  // The glyph table's command has no engine command.
  EXPECT_EQ(Ask<uint32_t>([&](auto done) { edit_.QueryStatus(2336, done); }), 0u);
  EXPECT_EQ(edit_.ExecCommand(2336), CHtmlEditCtrl2::kFail);
  const std::optional<QString> html = Ask<QString>([&](auto done) { edit_.GetDocumentHTML(done); });
  ASSERT_TRUE(html.has_value());
  EXPECT_TRUE(html->contains(QStringLiteral("<b>hello world</b>"))) << html->toStdString();
  edit_.SetDesignMode(false);
  EXPECT_EQ(Ask<bool>([&](auto done) { edit_.GetDesignMode(done); }), false);
}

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
  EXPECT_EQ(steps, (std::vector<std::string>{"clipboard:cut me", "text:cut me"}));
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->html().contains(QStringLiteral("<b>cut</b>")));
  EXPECT_EQ(Run(QStringLiteral("document.body.innerText.trim()")).toString().toStdString(), "");
}

TEST_F(CHtmlEditCtrl2Test, ATextOverTwoMegabytesLoadsWhole) {
  const int length = 3 * 1024 * 1024;
  ASSERT_TRUE(Load(QStringLiteral("<html><body><p id='p'>") + QString(length, QLatin1Char('a')) +
                   QStringLiteral("</p></body></html>")));
  EXPECT_EQ(Run(QStringLiteral("document.getElementById('p').textContent.length")).toInt(), length);
}

// The file of a large text is the window's own: a link planted in the temporary folder under any
// name the window could have used before is not followed, and the file is the user's alone.
TEST_F(CHtmlEditCtrl2Test, ALargeTextGoesToAPrivateFileOfItsOwn) {
  const std::filesystem::path victim = temp().writeFile("victim.txt", "keep me");
  testsupport::ScopedEnv tmp("TMPDIR", tempPath().string());
  CMyHtmlEditCtrl edit;
  const std::filesystem::path planted =
      tempPath() / ("htmledit-" + std::to_string(reinterpret_cast<quintptr>(&edit)) + ".htm");
  std::filesystem::create_symlink(victim, planted);
  const int length = 3 * 1024 * 1024;
  ASSERT_EQ(edit.SetDocumentHTML(QStringLiteral("<html><body><p>") + QString(length, QLatin1Char('b')) +
                                 QStringLiteral("</p></body></html>")),
            CHtmlEditCtrl2::kOk);
  ASSERT_TRUE(waitFor([&] { return edit.HasDocument() && !edit.IsLoading(); }, 30000));
  EXPECT_EQ(testsupport::TempDir::readFile(victim), "keep me");
  const std::filesystem::path shown = edit.page()->url().toLocalFile().toStdString();
  EXPECT_NE(shown, planted);
  EXPECT_EQ(shown.parent_path(), tempPath());
  EXPECT_EQ(std::filesystem::status(shown).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
