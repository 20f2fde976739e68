/*
 * Drives the main frame's commands by their numeric ids and checks what they leave in files,
 * dialogs, maps and the trip tree. File dialogs are answered from openAnswer_ and saveAnswer_, and
 * other modal windows by a handler that a test hands to modal_ before it triggers the command.
 * Messages shown to the user collect in asked_. The order is therefore the same throughout: set
 * the answers, trigger, then check that the modal was handled and compare the results. Helpers for
 * web pages run a local event loop, because a page loads and answers scripts asynchronously.
 */
#include <gtest/gtest.h>

#include <QAbstractPrintDialog>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QTreeWidget>
#include <QWebEngineView>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "CGPSConfigBrivelDlg.h"
#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "wayfarn/ui/maps/CGoogleMapView.h"
#include "wayfarn/ui/shell/CMainFrame.h"
#include "wayfarn/ui/maps/CMapEditorDlg.h"
#include "CMireloGraphWnd.h"
#include "wayfarn/ui/shell/CPrjMgrDlg.h"
#include "wayfarn/ui/shell/CPrjTreeCtrl.h"
#include "wayfarn/ui/shell/CPrjTreeDlg.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/shell/CRenameDlg.h"
#include "wayfarn/ui/destinations/CSpeedAltitudeViewDlg.h"
#include "ComPortTable.h"
#include "Environment.h"
#include "FakeParamLogger.h"
#include "wayfarn/ui/shell/tests/FrameActions.h"
#include "ModalWatch.h"
#include "wayfarn/ui/shell/tests/PassTrack.h"
#include "wayfarn/ui/shell/tests/ShellFixture.h"
#include "cmdMgr.h"
#include "wayfarn/commands/prjCmdObj.h"
#include "vrkLineOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

using shell_test::Str;
using shell_test::Wide;

namespace {

namespace fs = std::filesystem;

// Runs the event loop until the page has loaded, or 20 s have passed.
void WaitForLoad(QWebEngineView* view) {
  // A load that finished before this call sends no further signal, so the wait would then last the
  // full 20 s. loadFinished also comes after a failed load, so returning does not prove that the
  // page is there.
  QEventLoop loop;
  QObject::connect(view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  loop.exec();
}

// The page's answer to a script, as text; empty when it gave none within the time given.
QString Evaluate(QWebEngineView* view, const QString& script, int milliseconds = 10000) {
  // A late answer finds the wait over: it holds nothing of this call's frame.
  auto answer = std::make_shared<QString>();
  QEventLoop loop;
  // The pointer turns null when the loop is destroyed. With a limit of 1000 ms, an answer that
  // comes after 1500 ms is delivered in some later loop; it then fills the shared string and quits
  // nothing.
  QPointer<QEventLoop> waiting(&loop);
  view->page()->runJavaScript(script, [answer, waiting](const QVariant& value) {
    *answer = value.toString();
    if (waiting) waiting->quit();
  });
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
  return *answer;
}

// Runs the event loop for the time given.
void Pause(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// Whether the page's script says "true" within 20 s.
bool WaitForScript(QWebEngineView* view, const QString& script) {
  QElapsedTimer clock;
  clock.start();
  // The clock is read between attempts only. One attempt can take 1000 ms for the answer and 100
  // ms for the pause, so the wait can end about a second after the 20 s.
  while (clock.elapsed() < 20000) {
    if (Evaluate(view, script, 1000) == QLatin1String("true")) return true;
    Pause(100);
  }
  return false;
}

// The main frame over the fixture's document, with the trip commands registered and every file
// dialog answered from the test's own values.
class FrameCommandsTest : public ShellFixture {
 protected:
  void SetUp() override {
    // The document is made the current one before the commands are registered and the frame is
    // built on it.
    SetTravelDocument(document_.get());
    prjCmdObj_C::Instance().RegisterCommands();
    frame_ = std::make_unique<CMainFrame>(document_.get());
    // The lambdas read the members when a dialog is asked for, so a test sets its answer just
    // before the trigger and can change it between two commands.
    frame_->Dialogs().openFiles = [this](const QString&) { return openAnswer_; };
    frame_->Dialogs().saveFile = [this](const QString&, const QString&) { return saveAnswer_; };
  }
  void TearDown() override {
    // The frame was given a plain pointer to the document, so it is destroyed before the document
    // is withdrawn.
    frame_.reset();
    SetTravelDocument(nullptr);
  }

  // A trip "Alps" with one track of a few points, open.
  void OpenTripWithTrack() {
    ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
    ASSERT_NE(AddPassTrack(), nullptr);
  }
  // Triggers the frame's own action of the command.
  void Trigger(int id) { TriggerAction(*frame_, id); }
  QString Temp(const char* name) const { return QString::fromStdString((tempPath() / name).string()); }

  std::unique_ptr<CMainFrame> frame_;
  QStringList openAnswer_;
  QString saveAnswer_;
  testsupport::ModalWatch modal_;
};

TEST_F(FrameCommandsTest, ConfigGpsShowsAZoneOutsideTheListAsZeroAndWritesAnEmptyIntervalAsZero) {
  // With the system root at a folder that does not exist, the one port expected below is the fake
  // logger's.
  const testsupport::ScopedEnv sysRoot(platform::env::kSysRoot, (tempPath() / "no-sys").string());
  FakeParamLogger logger(FakeParamLogger::Options{});
  // The state is read, changed and set as a whole, so the fields not touched here keep their
  // values.
  FakeParamLogger::State state = logger.state();
  state.timeZone = "13";
  state.logMode = 5;
  logger.setState(state);
  const testsupport::ScopedEnv ports(platform::env::kVirtualPorts,
                                     logger.devicePath() + "=Prolific USB-to-Serial Comm Port");
  std::vector<ComPort> present;
  ComPortTable().List(present);
  ASSERT_EQ(present.size(), 1u);
  // Scanning is off and the port number comes from the table, so the command talks to the fake
  // logger's port.
  CRegistrySetting::g_SetGPSAutoScan(false);
  CRegistrySetting::g_SetGPSComPort(static_cast<int32_t>(present[0].number));

  QString zoneShown;
  bool overFrame = false;
  // The logger's progress windows come and go on their own; the settings dialog is answered.
  std::function<void(QWidget*)> answer = [&](QWidget* modal) {
    auto* dialog = qobject_cast<CGPSConfigBrivelDlg*>(modal);
    if (!dialog) {
      modal_.OnNextModal(answer);
      return;
    }
    overFrame = dialog->parentWidget() == frame_.get();
    zoneShown = dialog->timeZoneList()->currentText();
    // The zone is left as shown and the interval emptied. Accepting must then turn the logger's
    // interval 5 into 0 and its zone "13" into "0".
    dialog->intervalEdit()->clear();
    dialog->accept();
  };
  modal_.OnNextModal(answer);
  Trigger(32997);
  EXPECT_TRUE(modal_.Handled());
  EXPECT_TRUE(overFrame) << "the dialog opens over the frame";
  EXPECT_EQ(zoneShown, QStringLiteral("0"));
  EXPECT_EQ(logger.state().logMode, 0) << "an empty interval counts as 0 seconds";
  EXPECT_EQ(logger.state().timeZone, "0");
  EXPECT_TRUE(asked_.empty());
}

TEST_F(FrameCommandsTest, ConfigGpsOnTheToolBarIsTheMenusAction) {
  QAction* action = frame_->Action(32997);
  ASSERT_NE(action, nullptr);
  bool onBar = false;
  // Compares pointers, so a second action with the same text on a tool bar would not count.
  for (QToolBar* bar : frame_->findChildren<QToolBar*>()) onBar = onBar || bar->actions().contains(action);
  EXPECT_TRUE(onBar);
}

TEST_F(FrameCommandsTest, ATripFileThatCannotBeWrittenNamesTheFileAndTheReason) {
  OpenTripWithTrack();
  saveAnswer_ = QStringLiteral("/proc/Trip.oxm");
  errno = 0;
  // The test makes the same failing open itself and takes the system's own text for it, so the
  // expected message does not depend on a fixed wording.
  std::FILE* probe = std::fopen("/proc/Trip.oxm", "wb");
  ASSERT_EQ(probe, nullptr);
  const std::string reason = std::strerror(errno);
  Trigger(57604);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], "Failed to write the trip file /proc/Trip.oxm: " + reason + ".");
}

TEST_F(FrameCommandsTest, OpeningAFileThatIsNoTripOrIsDamagedSaysSo) {
  OpenTripWithTrack();
  saveAnswer_ = Temp("Good.oxm");
  Trigger(57604);
  ASSERT_TRUE(asked_.empty()) << asked_.front();
  // A real saved trip is the source of the damaged one. Its first half still begins like a trip
  // file, so it must be reported as damaged, while the 3000 equal bytes must be reported as no
  // trip file.
  const std::string good = testsupport::TempDir::readFile(tempPath() / "Good.oxm");
  ASSERT_GT(good.size(), 100u);
  temp().writeFile("Cut.oxm", good.substr(0, good.size() / 2));
  temp().writeFile("Noise.oxm", std::string(3000, '\x5a'));
  struct Case {
    const char* file;
    std::string text;
  };
  const Case cases[] = {
      {"Noise.oxm", "'" + (tempPath() / "Noise.oxm").string() + "' is not a trip file."},
      {"Cut.oxm", "The trip file " + (tempPath() / "Cut.oxm").string() + " is damaged or incomplete."},
  };
  for (const Case& c : cases) {
    asked_.clear();
    // Alps is still open from above, so each failed open also shows whether the current trip
    // survives.
    openAnswer_ = {Temp(c.file)};
    Trigger(57601);
    ASSERT_FALSE(asked_.empty()) << c.file;
    EXPECT_EQ(asked_.back(), c.text) << c.file;
    EXPECT_EQ(ActiveName(), "Alps") << "the open trip stays";
  }
}

TEST_F(FrameCommandsTest, ATripOpenedThroughTheFrameShowsItsTrackOnTheSpeedAltitudeChart) {
  OpenTripWithTrack();
  saveAnswer_ = Temp("Alps.oxm");
  Trigger(57604);
  ASSERT_TRUE(asked_.empty()) << asked_.front();
  openAnswer_ = {Temp("Alps.oxm")};
  Trigger(57601);
  ASSERT_TRUE(asked_.empty()) << asked_.front();
  CSpeedAltitudeViewDlg* page = frame_->SpeedAltitudeView();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->TrackBox()->count(), 1);
  EXPECT_EQ(page->TrackBox()->currentText(), QStringLiteral("Pass"));
  CMireloGraphWnd* chart = page->Chart();
  ASSERT_NE(chart->GetLine(), nullptr);
  // Opening the saved file replaces the project, and the chart must follow to the one that is
  // active now.
  EXPECT_EQ(chart->GetProject(), workspace().GetActiveProject());
  chart->resize(600, 300);
  // grab() paints the chart although the frame was never shown. The screen points are read after
  // that painting, at the size set just above.
  chart->grab();
  EXPECT_EQ(chart->GetScreenPoints(0).size(), 5u) << "the chart has the track's points";
}

TEST_F(FrameCommandsTest, TheMapPagesEditorHoldsTheWaitCursorOnlyWhileItIsBuilt) {
  // The program's page files, as installed.
  fs::create_directory_symlink(fs::path(SUITE_BIN_DIR) / "Wayfarn" / "web", tempPath() / "program" / "web");
  OpenTripWithTrack();
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  // The flags start at the values that fail, so a handler that did not get that far cannot make
  // the test pass.
  bool cursorWhileOpen = true;
  bool pageOnTheLeft = false;
  QString mapWidth;
  int paneWidth = 0;
  modal_.OnNextModal([&](QWidget* modal) {
    auto* editor = qobject_cast<CMapEditorDlg*>(modal);
    ASSERT_NE(editor, nullptr);
    cursorWhileOpen = QApplication::overrideCursor() != nullptr;
    auto* page = qobject_cast<QWebEngineView*>(editor->MapPage());
    pageOnTheLeft = page != nullptr;
    if (page) {
      WaitForLoad(page);
      paneWidth = page->width();
      // A pane 640 pixels wide must give the text "640". The text 'none' marks a page without a
      // map object and makes the comparison below fail readably.
      mapWidth = Evaluate(page, QStringLiteral("typeof gvoMap === 'object' ? String(gvoMap.getSize().x) : 'none'"));
    }
    editor->CloseButton()->click();
  });
  // The map page's "MapEditor" command runs the frame's hook.
  ASSERT_TRUE(CGoogleMapView::Hosts().openMapEditor);
  // The call returns after the editor has closed, so the results can be checked at once without
  // waiting.
  CGoogleMapView::Hosts().openMapEditor();
  ASSERT_TRUE(modal_.Handled());
  EXPECT_FALSE(cursorWhileOpen) << "no wait cursor while the editor is open";
  EXPECT_TRUE(pageOnTheLeft) << "the left pane holds the trip's map page";
  EXPECT_GT(paneWidth, 100);
  EXPECT_EQ(mapWidth, QString::number(paneWidth)) << "the page's map fills the left pane";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The Map Editor button of the frame's map page opens the editor, whose left pane shows the trip's
// map: its page is drawn (not left blank white) and its map fills the pane.
TEST_F(FrameCommandsTest, TheMapEditorsLeftPaneShowsTheTripsMap) {
  fs::create_directory_symlink(fs::path(SUITE_BIN_DIR) / "Wayfarn" / "web", tempPath() / "program" / "web");
  OpenTripWithTrack();
  frame_->resize(1280, 800);
  frame_->show();
  auto* framePage = qobject_cast<QWebEngineView*>(frame_->GoogleMap()->GetControl());
  ASSERT_NE(framePage, nullptr);
  // The button is looked for until the page has created it; a click sent earlier would find no
  // element.
  ASSERT_TRUE(WaitForScript(framePage, QStringLiteral("String(!!document.getElementById('mapEditorButton'))")));
  QString mapSize;
  // Starts as fully white, so the test fails if the pane is never measured.
  double whiteShare = 1.0;
  modal_.OnNextModal([&](QWidget* modal) {
    auto* editor = qobject_cast<CMapEditorDlg*>(modal);
    ASSERT_NE(editor, nullptr);
    auto* page = qobject_cast<QWebEngineView*>(editor->MapPage());
    ASSERT_NE(page, nullptr);
    // A page held up by the frame's page stays blank and never answers.
    if (WaitForScript(page, QStringLiteral("String(typeof gvoMap === 'object' && gvoMap !== null)"))) {
      // The map object exists before its picture does, so the page gets half a second to draw
      // before it is grabbed.
      Pause(500);
      mapSize = Evaluate(page, QStringLiteral("gvoMap.getSize().x + 'x' + gvoMap.getSize().y"));
    }
    const QImage pane = page->grab().toImage();
    int white = 0;
    for (int y = 0; y < pane.height(); y += 4)
      for (int x = 0; x < pane.width(); x += 4) white += pane.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    // Every fourth pixel in both directions is sampled, and the divisor rounds up to match. A
    // width of 10 gives x = 0, 4 and 8, which is 3 samples, and (10 + 3) / 4 is 3 as well.
    whiteShare = static_cast<double>(white) / ((pane.width() + 3) / 4 * ((pane.height() + 3) / 4));
    // Added even when the map did not answer. The text is then " of 640x480", which splits into
    // three parts and fails the count of four below.
    mapSize += QStringLiteral(" of %1x%2").arg(page->width()).arg(page->height());
    editor->CloseButton()->click();
  });
  // The script runs in the page's own time and this call returns before the click takes effect, so
  // the loop below waits up to 200 times 100 ms, or 20 s.
  framePage->page()->runJavaScript(QStringLiteral("document.getElementById('mapEditorButton').click();"));
  for (int wait = 0; wait < 200 && !modal_.Handled(); ++wait) Pause(100);
  ASSERT_TRUE(modal_.Handled()) << "the page's button opens the editor";
  EXPECT_LT(whiteShare, 0.5) << "the left pane is drawn, not blank white";
  // "<map width>x<map height> of <pane width>x<pane height>"; the page's tool bar stands over the map.
  const QStringList sizes = mapSize.split(QRegularExpression(QStringLiteral("x| of ")));
  ASSERT_EQ(sizes.size(), 4) << mapSize.toStdString();
  EXPECT_EQ(sizes[0].toInt(), sizes[2].toInt()) << mapSize.toStdString();
  // For a pane 500 pixels high the map must be higher than 400, which leaves the tool bar up to a
  // fifth of the height. The width has to match exactly.
  EXPECT_GT(sizes[1].toInt(), sizes[3].toInt() * 4 / 5) << "the page's map fills the left pane: " << mapSize.toStdString();
}

TEST_F(FrameCommandsTest, ThePrintedAreaMapShowsTheTrackAndEveryPlacemark) {
  frame_->resize(1280, 800);
  frame_->show();
  // Lets the shown frame handle its pending layout events before the trip is opened.
  QApplication::processEvents();
  OpenTripWithTrack();
  vrkProject_C* project = workspace().GetActiveProject();
  std::vector<vrkPOI_C*> placemarks;
  // The track runs from 8.00, 46.00 to 8.04, 46.04. The first mark lies south-west of it, the
  // second north-east and the third within it, so a view fitted to the track alone would miss two
  // of them.
  for (const auto& [lon, lat] : {std::pair{7.90, 45.90}, std::pair{8.20, 46.15}, std::pair{8.02, 46.02}}) {
    placemarks.push_back(CreatePOI(project, u"Mark", workspace().GetPlaceMarkType(), duPoint_C(0, 0),
                                   duCoordinate_C(lon, lat, 0.0), nullptr, 0));
    ASSERT_NE(placemarks.back(), nullptr);
  }
  // The preview is closed at once. What counts is the view that the command leaves on the area
  // map.
  modal_.OnNextModal([](QWidget* modal) { modal->close(); });
  Trigger(57609);
  ASSERT_TRUE(modal_.Handled());
  CMainAreaMapWnd* map = frame_->AreaMap();
  EXPECT_FALSE(map->isVisible()) << "the area map stays hidden";
  const QRect inside = map->rect();
  // A map without a real size would make the checks for points inside it meaningless.
  ASSERT_GT(inside.width(), 100);
  for (vrkPOI_C* poi : placemarks) {
    EXPECT_TRUE(map->IsObjectVisible(poi));
    EXPECT_TRUE(inside.contains(map->CoordinateToPixel(duCoordinate_C(poi->lon, poi->lat, 0.0))))
        << poi->lon << " " << poi->lat;
  }
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(inside.contains(map->CoordinateToPixel(duCoordinate_C(8.0 + 0.01 * i, 46.0 + 0.01 * i, 0.0)))) << i;
}

TEST_F(FrameCommandsTest, ATripImportedInTheProjectManagerShowsInTheTripTreeAtOnce) {
  OpenTripWithTrack();
  saveAnswer_ = Temp("Coast.oxm");
  // Saves the open trip under a second file name, which gives the import below a file to read. The
  // tree must not list that name yet.
  Trigger(32790);
  ASSERT_TRUE(asked_.empty()) << asked_.front();
  const auto listed = [this](const char* name) {
    // The trips are the children of the first top item; without that item the answer is false.
    QTreeWidgetItem* root = frame_->TripTree()->Tree()->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
      if (root->child(i)->text(0) == QLatin1String(name)) return true;
    return false;
  };
  ASSERT_FALSE(listed("Coast"));
  openAnswer_ = {Temp("Coast.oxm")};
  bool shown = false;
  modal_.OnNextModal([&](QWidget* modal) {
    auto* manager = qobject_cast<CPrjMgrDlg*>(modal);
    ASSERT_NE(manager, nullptr);
    shown = true;
    // The manager is closed without a further step, so the tree has to show the new trip as a
    // result of the import itself.
    manager->accept();
  });
  Trigger(32788);
  EXPECT_TRUE(shown) << "the manager opens after the import";
  EXPECT_TRUE(listed("Coast"));
  EXPECT_EQ(ActiveName(), "Alps") << "an import opens nothing";
}

TEST_F(FrameCommandsTest, PrintPrintPreviewAndPrintSetupPrintTheAreaMap) {
  OpenTripWithTrack();
  // The three ids are print setup (57606), print (57607) and print preview (57609), each tried
  // below in that order.
  for (int id : {57606, 57607, 57609}) EXPECT_TRUE(frame_->Action(id)->isEnabled()) << id;
  EXPECT_EQ(frame_->Action(57607)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));

  // done() takes the printer as it is set here, without the dialog's own fields.
  modal_.OnNextModal([](QWidget* modal) {
    auto* setup = qobject_cast<QAbstractPrintDialog*>(modal);
    if (setup) setup->printer()->setPageOrientation(QPageLayout::Landscape);
    qobject_cast<QDialog*>(modal)->done(QDialog::Accepted);
  });
  Trigger(57606);
  ASSERT_TRUE(modal_.Handled());

  const QString pdf = Temp("map.pdf");
  bool landscape = false;
  modal_.OnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QAbstractPrintDialog*>(modal);
    if (dialog) {
      // Read before the printer is changed here, so landscape can only come from the setup dialog
      // answered earlier.
      landscape = dialog->printer()->pageLayout().orientation() == QPageLayout::Landscape;
      // Printing into a PDF file needs no printer on the computer and leaves something to check.
      dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
      dialog->printer()->setOutputFileName(pdf);
    }
    qobject_cast<QDialog*>(modal)->done(QDialog::Accepted);
  });
  Trigger(57607);
  ASSERT_TRUE(modal_.Handled());
  EXPECT_TRUE(landscape) << "print uses the printer that print setup chose";
  ASSERT_TRUE(fs::exists(pdf.toStdString()));
  EXPECT_GT(fs::file_size(pdf.toStdString()), 1000u);

  int pages = 0;
  modal_.OnNextModal([&pages](QWidget* modal) {
    if (auto* preview = modal->findChild<QPrintPreviewWidget*>()) {
      // Makes the preview build its pages now, so the count read next is not that of an unfinished
      // preview.
      preview->updatePreview();
      pages = preview->pageCount();
    }
    modal->close();
  });
  Trigger(57609);
  ASSERT_TRUE(modal_.Handled());
  EXPECT_EQ(pages, 1);
}

TEST_F(FrameCommandsTest, SaveAsTemplateAsksForTheName) {
  OpenTripWithTrack();
  QString offered;
  modal_.OnNextModal([&offered](QWidget* modal) {
    auto* prompt = qobject_cast<CRenameDlg*>(modal);
    ASSERT_NE(prompt, nullptr);
    // The offered name has to be read before it is overwritten. It is the open trip's name, and
    // the template must be saved under the typed name and not under this one.
    offered = prompt->Edit()->text();
    prompt->Edit()->setText(QStringLiteral("Mountains"));
    prompt->accept();
  });
  Trigger(32865);
  ASSERT_TRUE(modal_.Handled());
  EXPECT_EQ(offered, QStringLiteral("Alps"));
  EXPECT_TRUE(workspace().IsTemplateExist(Wide("Mountains")));
  EXPECT_FALSE(workspace().IsTemplateExist(Wide("Alps")));

  // The second run cancels with the offered name untouched. If the command ignored the answer, a
  // template "Alps" would appear.
  modal_.OnNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  Trigger(32865);
  ASSERT_TRUE(modal_.Handled());
  EXPECT_FALSE(workspace().IsTemplateExist(Wide("Alps"))) << "Cancel saves nothing";
}

TEST_F(FrameCommandsTest, TheProjectManagerTakesItsTextsFromTheStringTable) {
  // Built on the stack and never shown, so its texts must be in place once the constructor is
  // done.
  CPrjMgrDlg manager(document_.get(), frame_.get());
  EXPECT_EQ(manager.windowTitle(), QStringLiteral("Project Manager"));
  QStringList buttons;
  for (QPushButton* button : manager.findChildren<QPushButton*>()) buttons << button->text();
  // Checks that these buttons are present; further buttons and their order do not matter.
  for (const char* text : {"Open", "Rename...", "Delete", "Import...", "Export...", "Close"})
    EXPECT_TRUE(buttons.contains(QString::fromLatin1(text))) << text;
}

}  // namespace
