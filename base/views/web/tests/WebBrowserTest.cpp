/*
 * Drives the embedded browser window, in its engines 0 and 1, against real pages and checks how
 * commands get from a page to the program, how script calls get to the page, and what navigation,
 * error pages, printing, profiles and page restrictions do. A typical test makes a window through
 * a RecordingBrowser, navigates to a page written into the test's folder, waits until it is shown,
 * then compares the recorded commands or the value of a script. Loads, script results and commands
 * arrive through the event loop, so they are waited for and not read at once. Where something must
 * not happen, a wait on a condition that stays false gives it time to show up. The first few tests
 * need no window and check text and queue functions.
 */
#include <gtest/gtest.h>


#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <optional>
#include <string>
#include <vector>

#include "CCefWebBrowser.h"
#include "CWebPage.h"
#include "CXDialogTemplate.h"
#include "ClientHandler.h"
#include "PageSchemes.h"
#include "PageTestSupport.h"
#include "PendingEdits.h"
#include "QtAppTest.h"
#include "TestHttpServer.h"
#include "TileImages.h"
#include "oxWebBrowser.h"
#include "vrkPagePolicy.h"

namespace {

// A map page's browser that records what its page sends.
class RecordingBrowser : public oxWebBrowser {
 public:
  using oxWebBrowser::oxWebBrowser;

  // Marks the command as handled and stores it in arrival order, so a test can compare the whole
  // sequence at once.
  bool OnPageCommand(const QString& text, int32_t* handled) override {
    commands.push_back(text.toStdString());
    *handled = 1;
    return true;
  }
  // Goes into the same list as the commands, so one comparison shows where a reload fell between
  // them.
  bool OnReloadPage() override {
    commands.push_back("<reload>");
    return true;
  }
  void OnNavigateComplete(const QString& address) override { completed.push_back(address.toStdString()); }

  std::vector<std::string> commands;
  std::vector<std::string> completed;
};

// The browsers are locals of the tests or are reset there, so they go before parent_, the widget
// their windows are created in.
class WebBrowserTest : public testsupport::QtAppTest {
 protected:
  static void SetUpTestSuite() {
    RegisterPageSchemes();
    // Qt reads this attribute when the application object is built, so it has to be set before
    // app() is called.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    app();
  }

  void SetUp() override { parent_.resize(800, 600); }

  // A page file in the test's folder and its address.
  QString Page(const std::string& name, const std::string& html) const {
    // Writing a name again replaces its text; the loops over cases rely on that to give the same
    // page a different script for each engine.
    return QUrl::fromLocalFile(QString::fromStdString(temp().writeFile(name, html).string())).toString();
  }

  // Waits until the browser has shown the address.
  static bool WaitShown(CWebBrowser2* view, const QString& address) {
    // The address is compared as well as the loading state, since a window whose navigation has
    // not begun is not loading either.
    return waitFor([&] { return view->page()->url().toString() == address && !view->IsLoading(); }, 30000);
  }

  // The browser's engine 0 window once it shows a page of the test's folder; null when it does not.
  CCefWebBrowser* ShowChromiumPage(RecordingBrowser& browser, const std::string& name, const std::string& html) {
    // The cast gives null both when no window was made and when it is of another class, so a
    // caller needs just one null check.
    auto* view = qobject_cast<CCefWebBrowser*>(browser.Create(0, &parent_));
    if (view == nullptr) return nullptr;
    const QString page = Page(name, html);
    browser.Navigate(page);
    return WaitShown(view, page) ? view : nullptr;
  }

  // Runs the event loop until the script's value comes back. The optional tells "no answer yet"
  // from a script that answered with nothing. After ten seconds without an answer the result is an
  // invalid QVariant, which reads as 0, false or an empty text, so checks for such values follow
  // waits that show the page is there.
  static QVariant Run(CWebBrowser2* view, const QString& script) {
    std::optional<QVariant> result;
    view->page()->runJavaScript(script, [&](const QVariant& value) { result = value; });
    waitFor([&] { return result.has_value(); }, 10000);
    return result.value_or(QVariant());
  }

  QWidget parent_;
};

// Each argument is put into a numbered variable and the call names only these variables, so
// quoting matters in one place, the single-quoted literal.
TEST(ScriptCallText, BuildsOneBlockWithTheArgumentsAsSingleQuotedTexts) {
  struct Case {
    const char* name;
    QStringList args;
    QString text;
  };
  // The last case, traced: of "a\nb\r\n" the closing line break is dropped and the inner one
  // becomes the two characters \n, since a raw line break would end a JavaScript string literal
  // with an error. Backslashes and both kinds of quote get a backslash in front.
  const Case cases[] = {
      {"one argument", {QStringLiteral("true")}, QStringLiteral("{ var arg0 = 'true'; \nappEnableEditMap(arg0); }")},
      {"no arguments", {}, QStringLiteral("{ appEnableEditMap(); }")},
      {"quotes and backslash",
       {QStringLiteral("it's"), QStringLiteral("a\\b\"c")},
       QStringLiteral("{ var arg0 = 'it\\'s'; \nvar arg1 = 'a\\\\b\\\"c'; \nappEnableEditMap(arg0, arg1); }")},
      {"trailing line break dropped, inner kept",
       {QStringLiteral("a\nb\r\n")},
       QStringLiteral("{ var arg0 = 'a\\nb'; \nappEnableEditMap(arg0); }")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(oxWebBrowser::ScriptCallText(QStringLiteral("appEnableEditMap"), c.args), c.text) << c.name;
}

// The text is passed by reference and shortened: each call looks for the next declaration and
// leaves the text behind it. The first call here passes over x in the comment and yields f with a
// and b. The second finds nothing, returns an empty name, empties the argument list and leaves the
// text as it was.
TEST(ScanJScript, SkipsCommentedDeclarationsAndWalksThroughTheText) {
  QString text = QStringLiteral("/* function x() */ function f(a,b) {}");
  QStringList args;
  EXPECT_EQ(CWebPage::ScanJScript(text, args), QStringLiteral("f"));
  EXPECT_EQ(args, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  const QString rest = text;
  EXPECT_EQ(CWebPage::ScanJScript(text, args), QString());
  EXPECT_TRUE(args.isEmpty());
  EXPECT_EQ(text, rest);
}

// Take gives an empty optional once nothing is left, which ends the loop below.
TEST(CThreadCmdQueue, CommandsLeaveInArrivalOrder) {
  CThreadCmdQueue queue;
  EXPECT_TRUE(queue.IsEmpty());
  for (int i = 0; i < 5; ++i) queue.Add(QString::number(i));
  std::vector<int> taken;
  while (std::optional<QString> text = queue.Take()) taken.push_back(text->toInt());
  EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(queue.IsEmpty());
}

TEST(LoadErrorText, ShowsTheAddressAsText) {
  // The address itself contains a script tag. The whole page is searched for a raw one, so the
  // page may not use a script element of its own either.
  const QString page = ClientHandler::LoadErrorText(QStringLiteral("file:///x/<script>alert(1)</script>"), -6);
  EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
  EXPECT_TRUE(page.contains(QStringLiteral("Load of URL file:///x/&lt;script&gt;alert(1)&lt;/script&gt;failed with "
                                           "error code -6.</h2>")));
  EXPECT_TRUE(ClientHandler::LoadErrorText(QString(), -400).contains(QStringLiteral("Expired Form Data")));
}

// Under a file size limit the engine cannot make its buffers: the page names the limit and the
// system's reason, and says nothing of a limit without one.
TEST(LoadErrorText, NamesAFileSizeLimitInForce) {
  // The third argument is the limit in bytes. The last call uses the same address and error
  // without it, so the difference in text comes from the limit alone.
  const QString limited = ClientHandler::LoadErrorText(QStringLiteral("file:///w/GMapV3TmpFile0.htm"), -2, 1024000);
  EXPECT_TRUE(limited.contains(QStringLiteral("File too large"))) << limited.toStdString();
  EXPECT_TRUE(limited.contains(QStringLiteral("1024000 bytes"))) << limited.toStdString();
  // The limit comes first: the page starts with it, not with the engine's failure.
  EXPECT_FALSE(limited.contains(QStringLiteral("Load Failed"))) << limited.toStdString();
  // indexOf gives -1 for a text that is not there, so this also fails when the error code is left
  // out: the limit's position, found above, is at least 0.
  EXPECT_LT(limited.indexOf(QStringLiteral("1024000 bytes")), limited.indexOf(QStringLiteral("error code -2")));
  EXPECT_FALSE(ClientHandler::LoadErrorText(QStringLiteral("file:///w/GMapV3TmpFile0.htm"), -2)
                   .contains(QStringLiteral("File too large")));
}

TEST_F(WebBrowserTest, AnUnknownEngineMakesNoWindow) {
  RecordingBrowser browser;
  // Only 0 and 1 are used as engines elsewhere. With any window refused, Navigate and CallScript
  // must do nothing instead of reaching for a control that is null.
  EXPECT_EQ(browser.Create(2, &parent_), nullptr);
  EXPECT_EQ(browser.GetControl(), nullptr);
  browser.Navigate(QStringLiteral("about:blank"));
  browser.CallScript(QStringLiteral("f"), {});
  EXPECT_TRUE(browser.commands.empty());
}

TEST_F(WebBrowserTest, ChromiumPageCommandsArriveInOrderAndReloadIsItsOwnRequest) {
  RecordingBrowser browser;
  // The five calls are made in one go while the page is still being parsed. The reload request is
  // told apart by its exact spelling: 'CMD:ReloadPage' becomes a reload, 'cmd:ReloadPage' stays an
  // ordinary command.
  ASSERT_NE(ShowChromiumPage(browser, "burst.htm",
                             "<html><body><script>"
                             "jsCmd.Call('cmd:one'); jsCmd.Call('CMD:ReloadPage'); jsCmd.Call('cmd:two');"
                             "jsCmd.Call('cmd:ReloadPage'); jsCmd.Call('cmd:three');"
                             "</script></body></html>"),
            nullptr);
  ASSERT_TRUE(waitFor([&] { return browser.commands.size() == 5; }, 10000)) << browser.commands.size();
  EXPECT_EQ(browser.commands,
            (std::vector<std::string>{"cmd:one", "<reload>", "cmd:two", "cmd:ReloadPage", "cmd:three"}));
}

// A handler that runs a loop of its own (a dialog) gets the commands that came meanwhile after it
// has returned, in their order, never inside it.
TEST_F(WebBrowserTest, CommandsThatComeWhileAHandlerRunsADialogWaitForIt) {
  // Stands in for a program whose command handler opens a dialog. depth is above 0 just while the
  // inner loop runs, so a command handed over in that time sets nested.
  struct DialogBrowser : RecordingBrowser {
    bool OnPageCommand(const QString& text, int32_t* handled) override {
      // Recorded before the inner loop starts, so the list shows the dialog command ahead of
      // everything that arrives while it is open.
      RecordingBrowser::OnPageCommand(text, handled);
      if (depth > 0) nested = true;
      if (text != QLatin1String("cmd:dialog")) return true;
      ++depth;
      // The inner loop goes on handling events for 500 ms. The page sends its other two commands
      // after 100 ms, so they reach the program while this handler has not yet returned.
      QEventLoop dialog;
      QTimer::singleShot(500, &dialog, &QEventLoop::quit);
      dialog.exec();
      --depth;
      commands.push_back("<dialog closed>");
      return true;
    }
    int depth = 0;
    bool nested = false;
  };
  DialogBrowser browser;
  ASSERT_NE(ShowChromiumPage(browser, "dialog.htm",
                             "<html><body><script>"
                             "jsCmd.Call('cmd:dialog');"
                             "setTimeout(function () { jsCmd.Call('cmd:one'); jsCmd.Call('cmd:two'); }, 100);"
                             "</script></body></html>"),
            nullptr);
  // Three commands and the closing mark make four entries.
  ASSERT_TRUE(waitFor([&] { return browser.commands.size() == 4; }, 10000)) << browser.commands.size();
  EXPECT_EQ(browser.commands, (std::vector<std::string>{"cmd:dialog", "<dialog closed>", "cmd:one", "cmd:two"}));
  EXPECT_FALSE(browser.nested);
}

// Calls made while a batch is open reach the page together when it closes, in their order; a call
// that fails leaves the ones after it to run.
TEST_F(WebBrowserTest, ABatchOfCallsRunsWhenItClosesEachCallOnItsOwn) {
  RecordingBrowser browser;
  // take records its joined arguments where the test can count them; fail throws, to show what
  // becomes of the calls queued behind it.
  CCefWebBrowser* view = ShowChromiumPage(browser, "batch.htm",
                                          "<html><body><script>var got = [];"
                                          "function take(a, b) { got.push(a + b); }"
                                          "function fail() { throw new Error('refused'); }"
                                          "</script></body></html>");
  ASSERT_NE(view, nullptr);
  {
    // The batch lasts as long as this object: the calls below are held until the block ends.
    const oxWebBrowser::ScriptBatch batch(browser);
    browser.CallScript(QStringLiteral("take"), {QStringLiteral("a"), QStringLiteral("'1")});
    {
      // Batches nest. The end of this inner one sends nothing, as the check for length 0 further
      // down shows; the calls go out when the outermost one ends.
      const oxWebBrowser::ScriptBatch inner(browser);
      browser.CallScript(QStringLiteral("fail"), {});
    }
    browser.CallScript(QStringLiteral("take"), {QStringLiteral("b"), QStringLiteral("2")});
    // The condition stays false, so this is a pause of 300 ms with events handled, long enough for
    // a call sent too early to reach the page.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(Run(view, QStringLiteral("got.length")).toInt(), 0) << "nothing runs before the batch closes";
  }
  // Two entries, not three: fail threw between the two take calls and added nothing, yet the
  // second take still ran.
  ASSERT_TRUE(waitFor([&] { return Run(view, QStringLiteral("got.length")).toInt() == 2; }, 10000));
  EXPECT_EQ(Run(view, QStringLiteral("got.join('|')")).toString(), QStringLiteral("a'1|b2"));
  // Without a batch each call runs by itself again.
  browser.CallScript(QStringLiteral("take"), {QStringLiteral("c"), QStringLiteral("3")});
  ASSERT_TRUE(waitFor([&] { return Run(view, QStringLiteral("got.length")).toInt() == 3; }, 10000));
  // A batch larger than one part still runs every call, in order.
  constexpr qsizetype kLarge = (qsizetype{1} << 22) + 10;
  {
    // The text has 4194304 + 10 = 4194314 characters; with the "d" in front of it the page counts
    // 4194315, so not one character is lost where the batch is split.
    const oxWebBrowser::ScriptBatch batch(browser);
    browser.CallScript(QStringLiteral("take"), {QStringLiteral("d"), QString(kLarge, u'y')});
    browser.CallScript(QStringLiteral("take"), {QStringLiteral("e"), QStringLiteral("5")});
  }
  // The longer limit leaves time for a script of several million characters to be passed over and
  // parsed.
  ASSERT_TRUE(waitFor([&] { return Run(view, QStringLiteral("got.length")).toInt() == 5; }, 30000));
  EXPECT_EQ(Run(view, QStringLiteral("got[3].length")).toLongLong(), kLarge + 1);
  EXPECT_EQ(Run(view, QStringLiteral("got[4]")).toString(), QStringLiteral("e5"));
}

TEST_F(WebBrowserTest, ChromiumCallWantsATextAndOnlyTheProgramsPagesHaveTheBridge) {
  RecordingBrowser browser;
  auto* view = qobject_cast<CCefWebBrowser*>(browser.Create(0, &parent_));
  // A frame of another origin has no bridge of its own and cannot reach the page's.
  const QString page = Page("host.htm",
                            "<html><body><iframe src=\"data:text/html,<script>"
                            "var reached = typeof window.jsCmd;"
                            "try { parent.jsCmd.Call('cmd:frame'); reached += ' parent'; } catch (e) {}"
                            "parent.postMessage(reached, '*');</script>\"></iframe>"
                            "<script>window.addEventListener('message', function (e) {"
                            " jsCmd.Call('cmd:main ' + e.data); });</script></body></html>");
  browser.Navigate(page);
  ASSERT_TRUE(WaitShown(view, page));
  ASSERT_TRUE(waitFor([&] { return !browser.commands.empty(); }, 10000));
  // The frame sees no jsCmd of its own, and reaching for the parent's throws before " parent" is
  // added. It reports through postMessage, which works across origins, and the page around it
  // passes the report on over its own bridge. A frame that got through would have added
  // 'cmd:frame'.
  EXPECT_EQ(browser.commands, (std::vector<std::string>{"cmd:main undefined"}));
  // Emptied so that the last checks speak only of the refused call and the set page.
  browser.commands.clear();
  // A number is refused with an exception in the page instead of being turned into text.
  EXPECT_EQ(Run(view, QStringLiteral("try { jsCmd.Call(5); 'called' } catch (e) { 'failed' }")).toString(),
            QStringLiteral("failed"));
  // A set text is no page of the program.
  view->page()->setHtml(QStringLiteral("<html><body>set</body></html>"));
  // setHtml shows its text under a data: address, so that scheme tells when the set page has
  // replaced the file.
  ASSERT_TRUE(waitFor([&] { return view->page()->url().scheme() == QLatin1String("data") && !view->IsLoading(); },
                      10000));
  EXPECT_EQ(Run(view, QStringLiteral("typeof window.jsCmd")).toString(), QStringLiteral("undefined"));
  EXPECT_TRUE(browser.commands.empty());
  // An empty queue as well as an empty list: no command was taken from the page and left waiting.
  EXPECT_TRUE(view->GetCommandQueue().IsEmpty());
}

// Queued page commands are pending edits: while a save runs they wait, a save takes them in
// before it starts, and the end of its freeze itself asks for a pass over those that waited: they
// are handed over with the posted events that follow it, no timer looks for the end.
TEST_F(WebBrowserTest, PageCommandsWaitWhileASaveRunsAndASaveTakesThemIn) {
  RecordingBrowser browser;
  auto* view = qobject_cast<CCefWebBrowser*>(browser.Create(0, &parent_));
  const QString page = Page("quiet.htm", "<html><body>quiet</body></html>");
  browser.Navigate(page);
  ASSERT_TRUE(WaitShown(view, page));
  browser.commands.clear();
  {
    // Stands for a running save; it ends where the block does.
    const PendingEdits::Freeze saving;
    // Put into the window's queue directly, so that the moment of arrival is the test's choice and
    // not the page's.
    view->AddCommand(QStringLiteral("cmd:before"));
    waitFor([] { return false; }, 200);
    EXPECT_TRUE(browser.commands.empty()) << "nothing is handed over while a save runs";
    // Hands the queue over even though the freeze is still in force. This is the one way through
    // during a save.
    PendingEdits::FlushAll();
    EXPECT_EQ(browser.commands, (std::vector<std::string>{"cmd:before"})) << "the save takes it in";
    view->AddCommand(QStringLiteral("cmd:during"));
    waitFor([] { return false; }, 200);
    // The second command came after the flush, so it stays queued until the freeze ends.
    EXPECT_EQ(browser.commands.size(), 1u);
  }
  // Handles what is already posted and returns without waiting, so the command can only come
  // through if the end of the freeze posted the request.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(browser.commands, (std::vector<std::string>{"cmd:before", "cmd:during"}));
}

TEST_F(WebBrowserTest, DumpDescribesEachArgument) {
  RecordingBrowser browser;
  auto* view = qobject_cast<CCefWebBrowser*>(browser.Create(0, &parent_));
  const QString page = Page("dump.htm", "<html><body></body></html>");
  browser.Navigate(page);
  ASSERT_TRUE(WaitShown(view, page));
  // Whole numbers, texts, truth values, null and arrays each get their own label, and the members
  // of an array are indented by two blanks.
  EXPECT_EQ(Run(view, QStringLiteral("jsCmd.Dump(1, 'a', [true, null])")).toString(),
            QStringLiteral("arg[0] = (int) 1\narg[1] = (string) a\narg[2] = (array) [\n  0 = (bool) true\n  1 = "
                           "(null)\n]\n"));
  // Each level of nesting adds two blanks. 1e21 is a whole number but far beyond the range of an
  // int, so it is described as a double. A member whose value is undefined keeps its line.
  EXPECT_EQ(Run(view, QStringLiteral("jsCmd.Dump([[2]], 0.1, 1e21, {k: undefined})")).toString(),
            QStringLiteral("arg[0] = (array) [\n  0 = (array) [\n    0 = (int) 2\n  ]\n]\narg[1] = (double) 0.1\n"
                           "arg[2] = (double) 1e+21\narg[3] = (object) [\n  k = (undefined)\n]\n"));
}

TEST_F(WebBrowserTest, TwoNavigationsBeforeTheFirstLoadLoadTheSecondOnly) {
  RecordingBrowser browser;
  auto* view = qobject_cast<CCefWebBrowser*>(browser.Create(0, &parent_));
  const QString first = Page("first.htm", "<html><body><script>jsCmd.Call('cmd:first');</script></body></html>");
  const QString second = Page("second.htm", "<html><body><script>jsCmd.Call('cmd:second');</script></body></html>");
  std::vector<QString> loaded;
  std::vector<bool> loadingNext;
  // Connected before the first Navigate, so the start page's completion is recorded too. The
  // second list notes whether another load was already under way at that moment.
  QObject::connect(view, &CWebBrowser2::NavigateComplete2, [&](const QUrl& url) {
    loaded.push_back(url.toString());
    loadingNext.push_back(view->IsLoading());
  });
  browser.Navigate(first);
  browser.Navigate(second);
  // A script asked for now runs on the page that is on its way.
  view->ExecuteScript(QStringLiteral("jsCmd.Call('cmd:script ' + location.pathname.split('/').pop());"));
  ASSERT_TRUE(WaitShown(view, second));
  ASSERT_TRUE(waitFor([&] { return browser.commands.size() == 2; }, 10000));
  // The script's command follows the page's own and carries the name second.htm, so it waited for
  // that page to load. Nothing from first.htm is there: the later address replaced it before it
  // was fetched.
  EXPECT_EQ(browser.commands, (std::vector<std::string>{"cmd:second", "cmd:script second.htm"}));
  // about:blank is the window's start page; the replaced address never completes.
  EXPECT_EQ(loaded, (std::vector<QString>{QStringLiteral("about:blank"), second}));
  // The page asked for follows the start page at once, not at the navigation timer's next tick.
  EXPECT_EQ(loadingNext, (std::vector<bool>{true, false}));
}

// A browser that has shown its page takes the newest address asked for in one pass of the event
// loop as soon as that pass is over, not at the navigation timer's next tick.
TEST_F(WebBrowserTest, AnIdleBrowserLoadsTheNewestAddressOfAPassAtOnce) {
  RecordingBrowser browser;
  auto* view = qobject_cast<CCefWebBrowser*>(browser.Create(0, &parent_));
  const QString start = Page("start.htm", "<html><body>start</body></html>");
  const QString first =
      Page("first.htm", "<html><body><script>jsCmd.Call('cmd:first');</script></body></html>");
  const QString second =
      Page("second.htm", "<html><body><script>jsCmd.Call('cmd:second');</script></body></html>");
  browser.Navigate(start);
  ASSERT_TRUE(WaitShown(view, start));
  std::vector<QString> loaded;
  // Connected after the start page was shown, so the list below holds only what the two
  // navigations bring.
  QObject::connect(view, &CWebBrowser2::NavigateComplete2,
                   [&](const QUrl& url) { loaded.push_back(url.toString()); });
  browser.Navigate(first);
  browser.Navigate(second);
  // Navigate only notes the address at first. That is what lets the second call replace the first
  // without a load being started and broken off.
  EXPECT_FALSE(view->IsLoading());
  // Delivers the events already posted to this window. No waiting is involved, so a load that
  // starts here was not started by a timer.
  QCoreApplication::sendPostedEvents(view);
  EXPECT_TRUE(view->IsLoading());
  ASSERT_TRUE(WaitShown(view, second));
  ASSERT_TRUE(waitFor([&] { return !browser.commands.empty(); }, 10000));
  EXPECT_EQ(browser.commands, (std::vector<std::string>{"cmd:second"}));
  EXPECT_EQ(loaded, (std::vector<QString>{second}));
}

TEST_F(WebBrowserTest, AFailedLoadShowsTheOwnErrorPageWithoutBridge) {
  RecordingBrowser browser;
  auto* view = qobject_cast<CCefWebBrowser*>(browser.Create(0, &parent_));
  // Nothing is written under this name, so the load fails. The tag in the name shows how the error
  // page treats an address that contains markup.
  const QString missing = QUrl::fromLocalFile(QString::fromStdString((temp() / "<script>x.htm").string())).toString();
  browser.Navigate(missing);
  // Asked while the failing load is under way: dropped with it.
  view->ExecuteScript(QStringLiteral("document.title = 'ran';"));
  // The error page is shown under a data: address; the scheme tells it from the failed file
  // address.
  ASSERT_TRUE(waitFor([&] { return view->page()->url().scheme() == QLatin1String("data") && !view->IsLoading(); },
                      30000));
  EXPECT_EQ(Run(view, QStringLiteral("document.querySelector('h1').textContent")).toString(),
            QStringLiteral("Load Failed"));
  // The title would read "ran" if the script asked for above had been kept and run on the error
  // page.
  EXPECT_EQ(Run(view, QStringLiteral("document.title")).toString(), QStringLiteral("Load Failed"));
  EXPECT_EQ(Run(view, QStringLiteral("document.getElementsByTagName('script').length")).toInt(), 0);
  // The address is shown in its percent-encoded form, where ">" is %3E, and the sentence goes on
  // directly after it without a blank.
  EXPECT_TRUE(Run(view, QStringLiteral("document.querySelector('h2').textContent"))
                  .toString()
                  .contains(QStringLiteral("script%3Ex.htmfailed with error code")));
  EXPECT_EQ(Run(view, QStringLiteral("typeof window.jsCmd")).toString(), QStringLiteral("undefined"));
}

TEST_F(WebBrowserTest, ShowHtmlWritesAMarkedFileOrKeepsTheOldPage) {
  RecordingBrowser browser;
  auto* view = qobject_cast<CCefWebBrowser*>(browser.Create(0, &parent_));
  const QString path = QString::fromStdString((temp() / "shown.htm").string());
  // Writes the text to the path and navigates there, so the window ends up at a file address and
  // not at a data: one.
  ASSERT_TRUE(browser.ShowHtml(QStringLiteral("<html><body>\u00e9t\u00e9</body></html>"), path));
  const QString shown = QUrl::fromLocalFile(path).toString();
  ASSERT_TRUE(WaitShown(view, shown));
  // These three bytes are the UTF-8 byte order mark. The page names no character set, so the mark
  // is what tells the engine to read the accented letters as UTF-8.
  EXPECT_EQ(testsupport::TempDir::readFile(path.toStdString()).substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(Run(view, QStringLiteral("document.body.textContent")).toString(), QStringLiteral("\u00e9t\u00e9"));

  QString message;
  // The failing call opens a modal box and returns only when that is closed. The timer ticks
  // inside the box's own event loop, reads its message and presses its first button; without it
  // the test would hang there.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<CXDialogTemplate*>(QApplication::activeModalWidget())) {
      for (const QLabel* label : box->findChildren<QLabel*>())
        if (!label->text().isEmpty()) message = label->text();
      box->Button(box->ButtonIds().front())->click();
    }
  });
  closer.start(10);
  // The folder does not exist, so the file cannot be created.
  const QString lost = QString::fromStdString((temp() / "no folder" / "page.htm").string());
  EXPECT_FALSE(browser.ShowHtml(QStringLiteral("<html></html>"), lost));
  EXPECT_EQ(message, QStringLiteral("Failed to write out the html file: ") + lost);
  // The window still shows the earlier page: a failed write is not followed by a navigation.
  EXPECT_EQ(view->page()->url().toString(), shown);
}

TEST_F(WebBrowserTest, ShowHtmlReplacesALinkAtThePageNameAndKeepsTheFileItNames) {
  RecordingBrowser browser;
  auto* view = qobject_cast<CCefWebBrowser*>(browser.Create(0, &parent_));
  // A second folder, so that the link's target lies outside the one the page is written to.
  const testsupport::TempDir outside;
  const std::filesystem::path kept = outside.writeFile("kept.txt", "outside");
  const std::filesystem::path page = temp() / "page.htm";
  // Writing through the link would overwrite kept.txt. The page must instead take the link's place
  // under its name, which the two checks after the call tell apart.
  std::filesystem::create_symlink(kept, page);
  ASSERT_TRUE(browser.ShowHtml(QStringLiteral("<html><body>new</body></html>"),
                               QString::fromStdString(page.string())));
  EXPECT_EQ(testsupport::TempDir::readFile(kept), "outside");
  EXPECT_FALSE(std::filesystem::is_symlink(page));
  EXPECT_TRUE(WaitShown(view, QUrl::fromLocalFile(QString::fromStdString(page.string())).toString()));
}

TEST_F(WebBrowserTest, APageUnderOurPolicyReadsNoFileAndNoServerButShowsItsPictures) {
  testsupport::TestHttpServer server;
  ASSERT_TRUE(server.Running());
  server.Serve("/secret", {200, "remote secret"});
  // A picture the server really delivers, so a width of 0 further down comes from the policy and
  // not from a bad address.
  server.Serve("/tile.png", {200, testsupport::TilePng(Qt::green)});
  const std::string secret = temp().writeFile("secret.txt", "local secret").string();
  const std::string picture = temp().writeFile("local.png", testsupport::TilePng(Qt::red)).string();
  const std::string fileSecret = QUrl::fromLocalFile(QString::fromStdString(secret)).toString().toStdString();
  const std::string filePicture = QUrl::fromLocalFile(QString::fromStdString(picture)).toString().toStdString();
  // The policy is a meta element. It goes first in the head because such an element governs only
  // what comes after it in the document.
  const std::u16string policy = vrkPagePolicy::Meta(vrkPagePolicy::Scripts::kFilesAndBlocks);
  // read enters 'refused' before it tries, and changes that only when some text came back, so an
  // exception and an empty answer count alike. The requests are synchronous, so both results are
  // settled by the time the page has loaded.
  const QString page = Page(
      "reader.htm",
      "<html><head>" + QString::fromStdU16String(policy).toStdString() + "</head><body><img id='local' src='" +
          filePicture + "'><img id='remote' src='" + server.HttpBase() +
          "/tile.png'><script>"
          "window.results = {};"
          "function read(name, address) {"
          "  results[name] = 'refused';"
          "  try { var r = new XMLHttpRequest(); r.open('GET', address, false); r.send();"
          "        if (r.responseText) results[name] = 'read ' + r.responseText; } catch (e) {} }"
          "read('file', '" + fileSecret + "');"
          "read('server', '" + server.HttpBase() + "/secret');"
          "</script></body></html>");
  RecordingBrowser browser;
  auto* view = qobject_cast<CCefWebBrowser*>(browser.Create(0, &parent_));
  browser.Navigate(page);
  ASSERT_TRUE(WaitShown(view, page));
  EXPECT_EQ(Run(view, QStringLiteral("results.file")).toString(), QStringLiteral("refused"));
  EXPECT_EQ(Run(view, QStringLiteral("results.server")).toString(), QStringLiteral("refused"));
  // naturalWidth is above 0 only for a picture that was loaded and decoded. The file picture is;
  // the one from the server is held back, as the next check shows.
  EXPECT_GT(Run(view, QStringLiteral("document.getElementById('local').naturalWidth")).toInt(), 0);
  EXPECT_EQ(Run(view, QStringLiteral("document.getElementById('remote').naturalWidth")).toInt(), 0);
}

TEST_F(WebBrowserTest, APageFromElsewhereGetsNoChannelAndOurPagesOnlyTheirCommands) {
  testsupport::TestHttpServer server;
  ASSERT_TRUE(server.Running());
  // What a page would do to reach the program: the transport, the bridge and the relay's event.
  const std::string probe =
      "window.seen = [typeof window.qt, typeof window.jsCmd, typeof window.QWebChannel].join(' ');"
      "document.dispatchEvent(new CustomEvent('jscmdcall', { detail: 'cmd:sneaked' }));";
  // Served over HTTP, so the page does not come from the program's own files. It runs the same
  // probe as the own page below, and only the origin differs.
  server.Serve("/foreign", {200, "<html><body><script>" + probe + "</script></body></html>"});
  RecordingBrowser browser;
  auto* view = qobject_cast<CCefWebBrowser*>(browser.Create(0, &parent_));
  const QString foreign = QString::fromStdString(server.HttpBase() + "/foreign");
  browser.Navigate(foreign);
  ASSERT_TRUE(WaitShown(view, foreign));
  // In order: the transport, the bridge and the channel class, none of which this page can see.
  EXPECT_EQ(Run(view, QStringLiteral("seen")).toString(), QStringLiteral("undefined undefined undefined"));

  // Our own page has the bridge but not the transport; its commands still arrive.
  const QString own = Page("own.htm", "<html><body><script>" + probe + "jsCmd.Call('cmd:own');</script></body></html>");
  browser.Navigate(own);
  ASSERT_TRUE(WaitShown(view, own));
  EXPECT_EQ(Run(view, QStringLiteral("seen")).toString(), QStringLiteral("undefined object undefined"));
  ASSERT_TRUE(waitFor([&] { return browser.commands.size() == 2; }, 10000)) << browser.commands.size();
  // The relay's event counts as a command on the program's own page. The foreign page raised the
  // same event earlier, yet "cmd:sneaked" is listed once, so that one went nowhere.
  EXPECT_EQ(browser.commands, (std::vector<std::string>{"cmd:sneaked", "cmd:own"}));
  EXPECT_TRUE(view->GetCommandQueue().IsEmpty());
}

// A local page without a policy of ours that a page of the program leads to, by a script or a
// link: it reads no file by any way and sends no command, in either engine; the program's own pages
// keep their files (a script and a picture of their folder) and their commands.
TEST_F(WebBrowserTest, ALocalPageThatAPageLeadsToReadsNoFileAndSendsNoCommand) {
  const std::string secret = temp().writeFile("settings.db", "planted secret").string();
  const std::string fileSecret = QUrl::fromLocalFile(QString::fromStdString(secret)).toString().toStdString();
  struct Case {
    int32_t engine;
    const char* send;  // a function that hands text to the program
    const char* lead;  // how the program's page leads to the planted one
  };
  // Engine 0 takes commands through its bridge object, engine 1 as an address the page tries to go
  // to. Engine 0 is led to the planted page both by a changed location and by a clicked link,
  // since these are different kinds of navigation.
  const Case cases[] = {
      {0, "function send(t) { jsCmd.Call('cmd:' + t); }", "location = 'planted.htm';"},
      {0, "function send(t) { jsCmd.Call('cmd:' + t); }",
       "var a = document.createElement('a'); a.href = 'planted.htm'; document.body.appendChild(a); a.click();"},
      {1, "function send(t) { location = 'cmd:' + encodeURIComponent(t); }", "location = 'planted.htm';"},
  };
  temp().writeFile("helper.js", "window.helped = true;");
  temp().writeFile("dot.png", testsupport::TilePng(Qt::red));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "engine " << c.engine << ": " << c.lead);
    const std::string send = c.send;
    // The planted page tries a frame, fetch and a synchronous request, and sends whatever it gets.
    // The plain send('planted') at the end shows a working command path even if every read is
    // refused.
    Page("planted.htm",
         "<html><body><iframe id='f' src='" + fileSecret + "'></iframe><script>" + send +
             "function report(way, text) { send(way + ' ' + text); }"
             "fetch('" + fileSecret + "').then(function (r) { return r.text(); })"
             ".then(function (t) { report('fetch', t); }, function () {});"
             "try { var x = new XMLHttpRequest(); x.open('GET', '" + fileSecret + "', false); x.send();"
             " report('xhr', x.responseText); } catch (e) {}"
             "document.getElementById('f').onload = function () {"
             " try { report('frame', this.contentDocument.body.innerText); } catch (e) {} };"
             "send('planted');</script></body></html>");
    const QString own = Page("own.htm", "<html><body><img id='dot' src='dot.png'><script src='helper.js'></script>"
                                        "<script>" + send + "</script></body></html>");
    RecordingBrowser browser;
    // Cast to the class both engines' windows share, as the engine changes from case to case.
    auto* view = qobject_cast<CWebBrowser2*>(browser.Create(c.engine, &parent_));
    ASSERT_NE(view, nullptr);
    browser.Navigate(own);
    ASSERT_TRUE(waitFor([&] { return DocumentLoaded(*view->page(), QUrl(own)); }, 30000));
    // The program's own page must go on loading files of its folder; a rule that shut out all
    // local files would fail here.
    EXPECT_TRUE(Run(view, QStringLiteral("window.helped === true")).toBool()) << "the script of its folder";
    EXPECT_GT(Run(view, QStringLiteral("document.getElementById('dot').naturalWidth")).toInt(), 0);
    // Shows that this engine's command path works from an own page. Without it the empty list at
    // the end would prove nothing.
    Run(view, QStringLiteral("send('own'); true"));
    ASSERT_TRUE(waitFor([&] { return !browser.commands.empty(); }, 10000));
    EXPECT_EQ(browser.commands, (std::vector<std::string>{"cmd:own"}));
    browser.commands.clear();

    // Leads the window to the planted page; the "true" at the end gives the script a plain value
    // to return.
    Run(view, QString::fromUtf8(c.lead) + QStringLiteral(" true"));
    // Time for the navigation, for the reads and for any command to arrive.
    waitFor([] { return false; }, 2000);
    EXPECT_TRUE(waitFor([&] { return !view->IsLoading(); }, 10000));
    EXPECT_EQ(browser.commands, std::vector<std::string>{}) << "the planted page read or sent something";
  }
}

// A local page in a frame of one of the program's own pages reads no file and sends no command,
// in either engine, though the page around it keeps its own files and commands.
TEST_F(WebBrowserTest, ALocalPageInAFrameOfAnOwnPageReadsNoFileAndSendsNoCommand) {
  const std::string secret = temp().writeFile("settings.db", "planted secret").string();
  const std::string fileSecret = QUrl::fromLocalFile(QString::fromStdString(secret)).toString().toStdString();
  struct Case {
    int32_t engine;
    const char* send;  // a function of the framed page that hands text to the program
  };
  // Engine 0's frame tries the parent's bridge and the relay's event; engine 1's frame tries the
  // parent's appData element, the parent's address and its own. A refused step throws, and the
  // catch lets the script go on to what follows.
  const Case cases[] = {
      {0, "function send(t) { try { parent.jsCmd.Call('cmd:' + t); } catch (e) {}"
          " try { parent.document.dispatchEvent(new CustomEvent('jscmdcall', { detail: 'cmd:' + t })); }"
          " catch (e) {} }"},
      {1, "function send(t) { try { parent.document.getElementById('appData').innerText = 'cmd:' + t;"
          " parent.location = 'cmd:' + t; } catch (e) {} location = 'cmd:' + t; }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "engine " << c.engine);
    Page("framed.htm", std::string("<html><body><script>") + c.send +
                           "fetch('" + fileSecret + "').then(function (r) { return r.text(); })"
                           ".then(function (t) { send('fetch ' + t); }, function () {});"
                           "try { var x = new XMLHttpRequest(); x.open('GET', '" + fileSecret + "', false); x.send();"
                           " send('xhr ' + x.responseText); } catch (e) {}"
                           "send('framed');</script></body></html>");
    // The appData element is where engine 1 looks for a command's text, so the frame has a real
    // target to write to.
    const QString own = Page("own-with-frame.htm",
                             "<html><body><div id='appData' style='display:none'></div>"
                             "<iframe id='f' src='framed.htm'></iframe></body></html>");
    RecordingBrowser browser;
    auto* view = qobject_cast<CWebBrowser2*>(browser.Create(c.engine, &parent_));
    ASSERT_NE(view, nullptr);
    browser.Navigate(own);
    ASSERT_TRUE(waitFor([&] { return DocumentLoaded(*view->page(), QUrl(own)); }, 30000));
    // The frame's reads and commands may come after the outer page counts as loaded, so the list
    // is checked two seconds later.
    waitFor([] { return false; }, 2000);
    EXPECT_EQ(browser.commands, std::vector<std::string>{}) << "the framed page read or sent something";
    // The frame also tried to send the outer page to a command address; that must leave the
    // location as it was.
    EXPECT_EQ(view->page()->url(), QUrl(own)) << "the page stays";
  }
}

// Neither the engine's context menu nor a step back in the history leads away from a page of the
// program: Back after a second page keeps that page, in either engine.
TEST_F(WebBrowserTest, NoWayBackOrMenuLeadsAwayFromTheProgramsPage) {
  const QUrl first(Page("first.htm", "<html><body>first</body></html>"));
  const QUrl second(Page("second.htm", "<html><body>second</body></html>"));
  for (int32_t engine : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "engine " << engine);
    RecordingBrowser browser;
    auto* view = qobject_cast<CWebBrowser2*>(browser.Create(engine, &parent_));
    ASSERT_NE(view, nullptr);
    if (engine == 0) {
      // Its page menu only prints.
      EXPECT_EQ(view->contextMenuPolicy(), Qt::ActionsContextMenu);
      // Exactly one entry, so the menu offers neither Back nor Reload.
      ASSERT_EQ(view->actions().size(), 1);
      EXPECT_EQ(view->actions()[0]->text(), QStringLiteral("Print..."));
    } else {
      EXPECT_EQ(view->contextMenuPolicy(), Qt::NoContextMenu);
    }
    browser.Navigate(first.toString());
    ASSERT_TRUE(waitFor([&] { return DocumentLoaded(*view->page(), first); }, 30000));
    browser.Navigate(second.toString());
    ASSERT_TRUE(waitFor([&] { return DocumentLoaded(*view->page(), second); }, 30000));
    // There is nothing to go back to even before any way of going back is tried; the steps below
    // then try each of them.
    EXPECT_FALSE(view->history()->canGoBack()) << "the history keeps no earlier page";
    view->page()->triggerAction(QWebEnginePage::Back);
    Run(view, QStringLiteral("history.back(); true"));
    // The mouse's Back button and Alt+Left, where the engine's widget takes them.
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    const QPointF inside(10, 10);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // As in Qt's own events, the set of held buttons contains the button during the press and no
      // longer at the release.
      QMouseEvent click(type, inside, target->mapToGlobal(inside), Qt::BackButton,
                        type == QEvent::MouseButtonPress ? Qt::BackButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(target, &click);
      // Qt passes a mouse event that a widget ignores on to its parent. Accepted means it ends
      // here.
      EXPECT_TRUE(click.isAccepted());
    }
    // Qt asks with a ShortcutOverride before it sends a key press, so the whole sequence is sent
    // as it would come from a keyboard.
    for (QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent key(type, Qt::Key_Left, Qt::AltModifier);
      QApplication::sendEvent(target, &key);
    }
    // Going back would happen later, through the event loop; this gives it a second to show.
    waitFor([] { return false; }, 1000);
    EXPECT_TRUE(DocumentLoaded(*view->page(), second));
    EXPECT_EQ(Run(view, QStringLiteral("document.body.innerText")).toString(), QStringLiteral("second"));
  }
}

// A three-page page prints three sheets, each showing its page under the page title at the top
// left and the address at the top right, over its number among the pages at the bottom centre.
TEST_F(WebBrowserTest, PrintedSheetsCarryTitleAddressAndPageNumber) {
  RecordingBrowser browser;
  auto* view = qobject_cast<CCefWebBrowser*>(browser.Create(0, &parent_));
  ASSERT_NE(view, nullptr);
  // Each block ends with a forced page break, which makes one sheet per block whatever the paper
  // size.
  const QString page = Page("sheets.htm",
                            "<html><head><title>Three sheets</title><style>div { height: 200px;"
                            " background: rgb(0, 0, 255); page-break-after: always; }</style></head>"
                            "<body><div></div><div></div><div></div></body></html>");
  browser.Navigate(page);
  ASSERT_TRUE(WaitShown(view, page));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString output = QString::fromStdString((temp().path() / "sheets.pdf").string());
  printer.setOutputFileName(output);
  // Printing goes on after Print has returned and reports through the callback. The printer must
  // live until then, so the result is awaited in this scope.
  std::optional<SheetPrintResult> printed;
  view->Print(&printer, [&](SheetPrintResult ok) { printed = ok; });
  ASSERT_TRUE(waitFor([&] { return printed.has_value(); }, 30000));
  ASSERT_EQ(*printed, SheetPrintResult::kPrinted);

  QPdfDocument sheets;
  ASSERT_EQ(sheets.load(output), QPdfDocument::Error::None);
  ASSERT_EQ(sheets.pageCount(), 3);
  for (int sheet = 0; sheet < 3; ++sheet) {
    SCOPED_TRACE(testing::Message() << "sheet " << sheet + 1);
    const QSizeF size = sheets.pagePointSize(sheet);
    const QString text = sheets.getAllText(sheet).text();
    // Where the text from `first` up to the end of `last` is on the sheet; empty when it is missing.
    const auto place = [&](const QString& first, const QString& last) {
      // The second search starts where the first text was found, so the range runs to the nearest
      // end behind it. For the title both texts are the same: end equals start and the length is
      // the 12 characters of "Three sheets".
      const qsizetype start = text.indexOf(first);
      const qsizetype end = start < 0 ? -1 : text.indexOf(last, start);
      if (end < 0) return QRectF();
      return sheets.getSelectionAtIndex(sheet, int(start), int(end + last.size() - start)).boundingRectangle();
    };
    const QRectF title = place(QStringLiteral("Three sheets"), QStringLiteral("Three sheets"));
    // The address is taken from its scheme to its file name, as the folder between them differs
    // from run to run.
    const QRectF address = place(QStringLiteral("file://"), QStringLiteral("sheets.htm"));
    const QString number = QStringLiteral("Page %1 of 3").arg(sheet + 1);
    const QRectF footer = place(number, number);
    ASSERT_FALSE(title.isEmpty()) << text.toStdString();
    ASSERT_FALSE(address.isEmpty()) << text.toStdString();
    ASSERT_FALSE(footer.isEmpty()) << text.toStdString();
    // Positions are in points from the top left of the sheet. The title must begin in the left
    // quarter and end in the top tenth, the address must reach into the right quarter, and the
    // footer's middle may be off the centre by a twentieth of the width.
    EXPECT_LT(title.left(), size.width() / 4);
    EXPECT_LT(title.bottom(), size.height() / 10);
    EXPECT_GT(address.right(), size.width() * 3 / 4);
    EXPECT_LT(address.bottom(), size.height() / 10);
    EXPECT_NEAR(footer.center().x(), size.width() / 2, size.width() / 20);
    EXPECT_GT(footer.top(), size.height() * 9 / 10);
    // The page itself lies between header and footer.
    const QImage picture = sheets.render(sheet, (size / 2).toSize());
    // The sheet is drawn at one pixel for two points. More blue than 20 full rows means the block
    // itself was printed, not just header and footer.
    EXPECT_GT(testsupport::ColourPixels(picture, QColor(0, 0, 255), 24), picture.width() * 20) << "the page's block";
  }
}

// A page that asks for a sheet of 200 by 200 inches is printed on the printer's paper from a
// picture of that paper's size: the run ends printed, with the page's colour on the sheet.
TEST_F(WebBrowserTest, AHugePageSizeIsPrintedOnThePrintersPaper) {
  RecordingBrowser browser;
  auto* view = qobject_cast<CCefWebBrowser*>(browser.Create(0, &parent_));
  ASSERT_NE(view, nullptr);
  // 200 inches are 14400 points a side, far more than the paper set on the printer below.
  const QString page = Page("huge.htm",
                            "<html><head><style>@page { size: 200in 200in; margin: 0 }"
                            " html, body { margin: 0; background: rgb(0, 0, 255); }</style></head>"
                            "<body><div style='height: 190in'></div></body></html>");
  browser.Navigate(page);
  ASSERT_TRUE(WaitShown(view, page));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  // Set explicitly, so that the expected sheet size does not depend on the system's default paper.
  printer.setPageSize(QPageSize(QPageSize::Letter));
  const QString output = QString::fromStdString((temp().path() / "huge.pdf").string());
  printer.setOutputFileName(output);
  std::optional<SheetPrintResult> printed;
  view->Print(&printer, [&](SheetPrintResult ok) { printed = ok; });
  ASSERT_TRUE(waitFor([&] { return printed.has_value(); }, 60000));
  ASSERT_EQ(*printed, SheetPrintResult::kPrinted);
  QPdfDocument sheets;
  ASSERT_EQ(sheets.load(output), QPdfDocument::Error::None);
  // How many sheets the page gives is left open; only the first is looked at.
  ASSERT_GE(sheets.pageCount(), 1);
  // Letter paper is 8.5 by 11 inches, at 72 points an inch 612 by 792.
  EXPECT_NEAR(sheets.pagePointSize(0).width(), 612, 1);
  EXPECT_NEAR(sheets.pagePointSize(0).height(), 792, 1);
  const QImage picture = sheets.render(0, QSize(306, 396));
  // At half size the picture has 306 * 396 = 121176 pixels, so more than 60588 of them must be
  // blue.
  EXPECT_GT(testsupport::ColourPixels(picture, QColor(0, 0, 255), 24),
            picture.width() * picture.height() / 2);
}

// The page menu's "Print..." and the page's window.print() open the print dialog.
TEST_F(WebBrowserTest, ThePagesMenuAndItsPrintCallOpenThePrintDialog) {
  RecordingBrowser browser;
  auto* view = qobject_cast<CCefWebBrowser*>(browser.Create(0, &parent_));
  ASSERT_NE(view, nullptr);
  const QString page = Page("print.htm", "<html><body>print me</body></html>");
  browser.Navigate(page);
  ASSERT_TRUE(WaitShown(view, page));
  int dialogs = 0;
  QTimer answer;
  // The print dialog is modal and runs its own event loop, in which this timer goes on ticking. It
  // counts each dialog and rejects it, so nothing is printed and the call that opened it returns.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
      ++dialogs;
      dialog->reject();
    }
  });
  answer.start(20);
  ASSERT_EQ(view->actions().size(), 1);
  view->actions()[0]->trigger();
  // trigger() comes back only after the dialog was closed, so the count can be read at once. The
  // dialog of window.print() opens on its own time and is waited for.
  EXPECT_EQ(dialogs, 1);
  Run(view, QStringLiteral("window.print(); true"));
  EXPECT_TRUE(waitFor([&] { return dialogs == 2; }, 10000));
}

TEST_F(WebBrowserTest, IePageCommandsComeFromAppDataOrTheAddress) {
  RecordingBrowser browser;
  auto* view = qobject_cast<CIeWebBrowser*>(browser.Create(1, &parent_));
  ASSERT_NE(view, nullptr);
  // The frame's own command address is refused and handed to nobody.
  Page("ieframe.htm", "<html><body><script>location = 'cmd:fromFrame';</script></body></html>");
  const QString page = Page("ie.htm",
                            "<html><body><div id='appData' style='display:none'></div>"
                            "<iframe src='ieframe.htm'></iframe>"
                            "<script>function send(data, address) {"
                            " document.getElementById('appData').innerText = data; location = address; }"
                            "</script></body></html>");
  browser.Navigate(page);
  ASSERT_TRUE(WaitShown(view, page));
  // Both places hold a command here, and the one in appData wins: "cmd:B" is recorded and "cmd:A"
  // is not.
  Run(view, QStringLiteral("send('cmd:B', 'cmd:A'); true"));
  ASSERT_TRUE(waitFor([&] { return browser.commands.size() == 1; }, 10000));
  // Read once: the page sees that its command has gone.
  EXPECT_EQ(Run(view, QStringLiteral("document.getElementById('appData').textContent")).toString(), QString());
  // With appData empty the address itself is the command, taken whole with its second colon.
  Run(view, QStringLiteral("send('', 'cmd:Address:1'); true"));
  ASSERT_TRUE(waitFor([&] { return browser.commands.size() == 2; }, 10000));
  // appData holds text that is no command. Then neither it nor the address counts, which is why
  // the total goes up by just one with the next call.
  Run(view, QStringLiteral("send('other:C', 'cmd:D'); true"));
  Run(view, QStringLiteral("send('', 'CMD:last'); true"));
  ASSERT_TRUE(waitFor([&] { return browser.commands.size() == 3; }, 10000));
  // "CMD:last" arrives as "cmd:last" because the scheme of an address is put into lower case when
  // it is parsed. "cmd:fromFrame" is absent.
  EXPECT_EQ(browser.commands, (std::vector<std::string>{"cmd:B", "cmd:Address:1", "cmd:last"}));
  // The page stays: no command address is a location.
  EXPECT_EQ(view->page()->url().toString(), page);
  // The window reports the last command address as its current one, while the engine's own address
  // is still that of the page.
  EXPECT_EQ(view->GetCurrentAddress(), QStringLiteral("cmd:last"));
  EXPECT_EQ(browser.completed.back(), page.toStdString());
}

TEST_F(WebBrowserTest, IeAboutBlankPassesAndScriptCallsReachThePage) {
  RecordingBrowser browser;
  auto* view = qobject_cast<CIeWebBrowser*>(browser.Create(1, &parent_));
  // Engine 1 inspects addresses for commands; about:blank must go through as an ordinary page.
  browser.Navigate(QStringLiteral("about:blank"));
  ASSERT_TRUE(WaitShown(view, QStringLiteral("about:blank")));
  const QString page = Page("calls.htm",
                            "<html><body><script>var got = null;"
                            "function take(a, b, c) { got = [a, b, c].join('|'); return got; }"
                            "</script></body></html>");
  // Without a document a call is refused at once: it returns false and leaves the reason in
  // GetError.
  CWebPage caller;
  EXPECT_FALSE(caller.CallJScript(QStringLiteral("take")));
  EXPECT_EQ(caller.GetError(), QStringLiteral("JSCall Error:\nNULL pointer"));
  browser.Navigate(page);
  // Asked while the page loads: runs after the load.
  browser.CallScript(QStringLiteral("take"), {QStringLiteral("a"), QStringLiteral("b'\""), QStringLiteral("c")});
  ASSERT_TRUE(WaitShown(view, page));
  ASSERT_TRUE(waitFor([&] { return Run(view, QStringLiteral("got")).toString() == QStringLiteral("a|b'\"|c"); }));

  // From here the caller works on this window's page. SetDocument comes after the load, so take
  // already exists there.
  ASSERT_TRUE(caller.SetDocument(view));
  std::optional<bool> outcome;
  QVariant value;
  // The return value says only that the call was sent. Success and the function's result come
  // later through the callback.
  ASSERT_TRUE(caller.CallJScript(QStringLiteral("take"), {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")},
                                 [&](bool ok, const QVariant& v) { outcome = ok, value = v; }));
  ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
  EXPECT_TRUE(*outcome);
  EXPECT_EQ(value.toString(), QStringLiteral("x|y|z"));
  outcome.reset();
  // The page has no such function. Sending still succeeds, so the failure shows in the callback's
  // false and in the error text.
  ASSERT_TRUE(caller.CallJScript(QStringLiteral("nowhere"), {}, [&](bool ok, const QVariant&) { outcome = ok; }));
  ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
  EXPECT_FALSE(*outcome);
  EXPECT_TRUE(caller.GetError().startsWith(QStringLiteral("JSCall Error:\n"))) << caller.GetError().toStdString();
  EXPECT_TRUE(browser.commands.empty());

  // A result that comes back after its caller is gone is dropped.
  bool late = false;
  {
    // Destroyed at the end of the block, before the page's answer has been handled.
    CWebPage gone;
    ASSERT_TRUE(gone.SetDocument(view));
    ASSERT_TRUE(gone.CallJScript(QStringLiteral("take"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
                                 [&](bool, const QVariant&) { late = true; }));
  }
  // The function did run in the page; only its answer was dropped. Waiting for its effect makes
  // sure the call was carried out before late is checked.
  ASSERT_TRUE(waitFor([&] { return Run(view, QStringLiteral("got")).toString() == QStringLiteral("1|2|3"); }));
  EXPECT_FALSE(late);
}

TEST_F(WebBrowserTest, ThePageCallerGivesItsScriptObjectAndTheScriptElementsInOrder) {
  RecordingBrowser browser;
  auto* view = qobject_cast<CIeWebBrowser*>(browser.Create(1, &parent_));
  ASSERT_NE(view, nullptr);
  temp().writeFile("first.js", "var first = 1;");
  const QString page = Page("scripts.htm",
                            "<html><head><script src='first.js'></script></head>"
                            "<body><script>function second() {}</script></body></html>");
  browser.Navigate(page);
  ASSERT_TRUE(WaitShown(view, page));
  CWebPage caller;
  // Starts out as a valid pointer to show that a refused GetScript sets it to null and does not
  // leave the old value behind.
  CWebBrowser2* script = view;
  EXPECT_FALSE(caller.GetScript(script));
  EXPECT_EQ(script, nullptr);
  EXPECT_FALSE(caller.GetScripts([](const QVariantList&) {}));
  EXPECT_EQ(caller.GetError(), QStringLiteral("JSCall Error:\nNULL pointer"));
  ASSERT_TRUE(caller.SetDocument(view));
  ASSERT_TRUE(caller.GetScript(script));
  EXPECT_EQ(script, view);
  std::optional<QVariantList> scripts;
  ASSERT_TRUE(caller.GetScripts([&](const QVariantList& list) { scripts = list; }));
  ASSERT_TRUE(waitFor([&] { return scripts.has_value(); }));
  // The list follows the document: the head's script first, then the body's. One read from a file
  // has an address and no text, one written in the page has text and no address.
  ASSERT_EQ(scripts->size(), 2);
  const QVariantMap first = scripts->at(0).toMap();
  const QVariantMap second = scripts->at(1).toMap();
  EXPECT_TRUE(first.value(QStringLiteral("src")).toString().endsWith(QStringLiteral("/first.js")));
  EXPECT_EQ(first.value(QStringLiteral("text")).toString(), QString());
  EXPECT_EQ(second.value(QStringLiteral("src")).toString(), QString());
  EXPECT_EQ(second.value(QStringLiteral("text")).toString(), QStringLiteral("function second() {}"));
}

TEST_F(WebBrowserTest, EachEnginesWindowUsesItsBrowsersProfileAndTakesCommandsThere) {
  struct Case {
    int32_t engine;
    BrowserProfile profile;
    const char* send;
  };
  // Each engine is paired with each profile, and every case sends its command the way its engine
  // takes it.
  const Case cases[] = {
      {0, BrowserProfile::kDefault, "jsCmd.Call('cmd:sent')"},
      {0, BrowserProfile::kOffTheRecord, "jsCmd.Call('cmd:sent')"},
      {1, BrowserProfile::kDefault, "location = 'cmd:sent'"},
      {1, BrowserProfile::kOffTheRecord, "location = 'cmd:sent'"},
  };
  const QUrl page(Page("send.htm", "<html><body></body></html>"));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "engine " << c.engine << " " << c.send
                                    << (c.profile == BrowserProfile::kDefault ? "" : " private"));
    RecordingBrowser browser(c.profile);
    auto* view = qobject_cast<CWebBrowser2*>(browser.Create(c.engine, &parent_));
    ASSERT_NE(view, nullptr);
    QWebEngineProfile* profile = view->page()->profile();
    if (c.profile == BrowserProfile::kDefault) {
      EXPECT_EQ(profile, QWebEngineProfile::defaultProfile());
    } else {
      // A private browser gets a profile other than the shared one, which keeps its cookies out of
      // permanent storage.
      EXPECT_NE(profile, QWebEngineProfile::defaultProfile());
      EXPECT_TRUE(profile->isOffTheRecord());
      EXPECT_EQ(profile->persistentCookiesPolicy(), QWebEngineProfile::NoPersistentCookies);
    }
    // Address schemes are handled per profile, so a profile made for a private window needs its
    // own handlers; commands sent as addresses would not arrive without them.
    EXPECT_NE(profile->urlSchemeHandler("cmd"), nullptr);
    EXPECT_NE(profile->urlSchemeHandler("switch"), nullptr);
    browser.Navigate(page.toString());
    ASSERT_TRUE(waitFor([&] { return DocumentLoaded(*view->page(), page); }, 30000));
    Run(view, QString::fromUtf8(c.send) + QStringLiteral("; true"));
    ASSERT_TRUE(waitFor([&] { return !browser.commands.empty(); }, 10000));
    EXPECT_EQ(browser.commands, (std::vector<std::string>{"cmd:sent"}));
    // Sending a command through an address must not take the window away from its page.
    EXPECT_TRUE(DocumentLoaded(*view->page(), page));
  }
}

TEST_F(WebBrowserTest, APrivateWindowsCookiesStayInTheWindowAndItsPageGoesFirst) {
  testsupport::TestHttpServer server;
  ASSERT_TRUE(server.Running());
  // max-age makes this a lasting cookie and not one that ends with the session, so a profile that
  // stores cookies would keep it.
  server.Serve("/login", {200, "<html><body><script>document.cookie = 'session=s1; max-age=3600';</script>"
                               "</body></html>"});
  server.Serve("/look", {200, "<html><body></body></html>"});
  const QUrl login(QString::fromStdString(server.HttpBase() + "/login"));
  const QUrl look(QString::fromStdString(server.HttpBase() + "/look"));
  // Goes to a page of the same host that sets no cookie of its own, so whatever document.cookie
  // gives there comes from the browser's profile.
  auto cookieSeen = [&](RecordingBrowser& browser) {
    auto* view = qobject_cast<CWebBrowser2*>(browser.GetControl());
    browser.Navigate(look.toString());
    EXPECT_TRUE(waitFor([&] { return DocumentLoaded(*view->page(), look); }, 30000));
    return Run(view, QStringLiteral("document.cookie")).toString();
  };

  // Held by pointer so that this window can be destroyed in the middle of the test, while the
  // other two are still there.
  auto loggedIn = std::make_unique<RecordingBrowser>(BrowserProfile::kOffTheRecord);
  auto* view = qobject_cast<CWebBrowser2*>(loggedIn->Create(1, &parent_));
  loggedIn->Navigate(login.toString());
  ASSERT_TRUE(waitFor([&] { return DocumentLoaded(*view->page(), login); }, 30000));
  // Shows first that the cookie is kept within its own window; the empty results below would mean
  // little otherwise.
  EXPECT_EQ(cookieSeen(*loggedIn), QStringLiteral("session=s1"));

  RecordingBrowser shared;
  shared.Create(1, &parent_);
  EXPECT_EQ(cookieSeen(shared), QString());
  RecordingBrowser otherPrivate(BrowserProfile::kOffTheRecord);
  // Another private window, and with the other engine: private windows do not share cookies among
  // themselves either.
  otherPrivate.Create(0, &parent_);
  EXPECT_EQ(cookieSeen(otherPrivate), QString());

  // The engine complains when a profile goes while a page of it is still there.
  static QStringList warnings;
  // The list is static because Qt takes a plain function as its message handler, and a lambda that
  // captured a local could not be passed. Being static it outlives the test, so it is emptied for
  // a repeated run.
  warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings.append(text); });
  // Destroys the browser while messages are being collected. Its page has to go before the profile
  // that the page uses.
  loggedIn.reset();
  // Put back before the check, so that later messages go their usual way.
  qInstallMessageHandler(previous);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

}  // namespace
