/*
 * Builds a small project, opens a map window on it and records what the window does to the
 * outside. Input goes in as mouse events sent straight to the window; output is gathered as
 * balloon calls, confirmation questions and hub messages. Positions are taken from the window's
 * own coordinate conversion, so tests name objects rather than pixels. Setup fills the project
 * before the window is made, and teardown removes the window before the frame and the project
 * data, because undo stacks, static window settings and the frame pointer are shared between
 * tests.
 */
#pragma once

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <memory>
#include <vector>

#include "wayfarn/commands/AppMainFrame.h"
#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "wayfarn/commands/tests/CommandFixture.h"
#include "wayfarn/ui/maps/MapObjPopup_I.h"
#include "UndoStacks.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/commands/trackCmdObj.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"
#include "vrkWayPointOps.h"

// The balloon as the tests see it.
class RecordingPopup : public MapObjPopup_I {
 public:
  bool IsShowing() const override { return showing; }
  vrkObj_C* GetObject() const override { return object; }
  void SetObject(vrkObj_C* o) override { object = o; }
  QString InfoHtml(vrkObj_C*) const override { return html; }
  // Keeps the size and drops the rectangle and the owner. The counter also rises when the balloon
  // is already showing, so a test can tell a second call from a balloon that just stayed open.
  void Show(const QRect&, const QSize& size, QWidget*) override {
    showing = true;
    ++shows;
    content = size;
  }
  // Clears the flag alone; the object, the size and the counters can still be read afterwards.
  void Hide() override { showing = false; }
  void RefreshInfo(bool) override { ++refreshes; }

  bool showing = false;
  vrkObj_C* object = nullptr;
  // Short enough for the small balloon; a test that wants the large one puts in more than 500
  // characters.
  QString html = QStringLiteral("<p>info</p>");
  QSize content;
  int shows = 0;
  int refreshes = 0;
};

// What a hub listener heard.
struct HeardMessage_S {
  int32_t sender;
  int32_t code;
  // Filled from the payload of the placemark and track selection codes; null for other codes.
  vrkObj_C* object;
  // Filled for kHubMapViewChanged; value-initialised for other codes.
  utHubMapView_S view;
};

// A trip with two timed tracks and two placemarks, shown in a map window of 600 x 400 at level 16
// inside a frame with the status pane; track points lie 37 pixels apart.
class MapWindowFixture : public CommandFixture {
 protected:
  // Every track point shows at this level.
  static constexpr int kLevel = 18;

  void SetUp() override {
    CommandFixture::SetUp();
    trackCmdObj_C::Instance().RegisterCommands();
    ClearUndoStacks();
    // Gives the shared zoom model a known view, whatever an earlier test left in it.
    MapZoomModel::Instance().SetView(121.0, 25.0, 20, 800, 600);
    placeType_ = project_->GetStore()->CreateType(kVrkTypeD, u"Place", u"DefaultIcon", nullptr, 9);
    alpha_ = AddLineAt(u"Alpha", 121.0, 25.0, 10);
    beta_ = AddLineAt(u"Beta", 121.0, 25.0004, 10);
    onTrack_ = AddPlaceMark(u"On track", 121.0004, 25.0);
    free_ = AddPlaceMark(u"Free", 121.0012, 25.00016);
    // As an opened trip has it.
    project_->ComputeLayout();
    frame_ = std::make_unique<QMainWindow>();
    pane_ = new QLabel(frame_.get());
    pane_->setObjectName(QStringLiteral("statusPane32810"));
    frame_->statusBar()->addPermanentWidget(pane_);
    SetAppMainFrame(frame_.get());
    window_ = MakeWindow();
  }
  void TearDown() override {
    // Zero means that Listen was not called. The hub holds a pointer to heard_, so the listener
    // has to go before the fixture does.
    if (listener_) GetPrjMsgHub().Unregister(listener_);
    window_.reset();
    SetAppMainFrame(nullptr);
    frame_.reset();
    // Static settings outlive the window, so they are put back here or the next test would start
    // with them.
    CMainAreaMapWnd::s_showCalibrationPoints = CMainAreaMapWnd::s_showExternalPlacemarks = false;
    CMainAreaMapWnd::s_infoTip = false;
    CMainAreaMapWnd::SetPlacemarkDialog({});
    ClearUndoStacks();
    CommandFixture::TearDown();
  }

  std::unique_ptr<CMainAreaMapWnd> MakeWindow() {
    // The factory is in place just while the window is constructed. The window's side gets
    // ownership of the balloon and popups_ keeps a bare pointer, valid as long as that balloon
    // lives.
    CMainAreaMapWnd::SetPopupFactory([this](QWidget*) {
      auto popup = std::make_unique<RecordingPopup>();
      popups_.push_back(popup.get());
      return popup;
    });
    auto window = std::make_unique<CMainAreaMapWnd>();
    CMainAreaMapWnd::SetPopupFactory({});
    // Reads answer_ when the question is asked, so a test sets it to false before the action it
    // wants declined.
    window->SetConfirm([this](const QString& text) {
      questions_.push_back(text.toStdString());
      return answer_;
    });
    window->resize(600, 400);
    window->show();
    window->ShowProjectMap();
    // Set after the project map is shown, so that this view is the one in force when tests compute
    // pixels.
    window->GetZoomModel().SetView(121.0009, 25.0002, kLevel, 600, 400);
    // Delivers the pending show, resize and paint events before a test sends its own.
    QApplication::processEvents();
    return window;
  }

  vrkLine_C* AddLineAt(const char16_t* name, double lon, double lat, int count) {
    return AddLine(name, lon, count, {lat, 0.0002, 0.00005});
  }
  vrkPOI_C* AddPlaceMark(const char16_t* name, double lon, double lat, const vrkMap_C* map = nullptr) {
    vrkPOI_C* poi = CreatePOI(project_, name, placeType_, duPoint_C(0, 0), duCoordinate_C(lon, lat, 0.0), map, 0);
    vrkVStyle::SetIconName(GetOrCreateStyle(poi), u"DefaultIcon");
    return poi;
  }
  vrkVStyle_C* GetOrCreateStyle(vrkObj_C* object) {
    vrkVStyle_C* style = GetObjectStyle(object);
    return style ? style : CreateObjectStyle(project_, object);
  }
  // The index counts from 0; an index past the last point gives null.
  vrkWayPoint_C* PointOf(vrkLine_C* line, int index) {
    vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line);
    for (int i = 0; i < index && w; ++i) w = vrkWayPoint::GetNext(w, -1);
    return w;
  }

  QPoint PixelOf(const duCoordinate_C& c, CMainAreaMapWnd* window = nullptr) const {
    return (window ? window : window_.get())->CoordinateToPixel(c);
  }
  QPoint PixelOf(vrkPOI_C* poi) const { return PixelOf(vrkPOI::GetCoordinate(poi)); }
  QPoint PixelOf(vrkWayPoint_C* w) const { return PixelOf(vrkWayPoint::GetCoordinate(w)); }

  void Mouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers keys = Qt::NoModifier, CMainAreaMapWnd* window = nullptr) {
    CMainAreaMapWnd* target = window ? window : window_.get();
    // Qt names the button that caused an event, which is none for a move; the buttons argument is
    // the state after the event, hence the left button on a press and none on a release.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, keys);
    // sendEvent returns after the window has handled the event, so a test can check the effect on
    // the next line.
    QApplication::sendEvent(target, &event);
  }
  void MoveTo(const QPoint& at) { Mouse(QEvent::MouseMove, at, Qt::NoButton); }
  void Press(const QPoint& at) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton); }
  void DragTo(const QPoint& at) { Mouse(QEvent::MouseMove, at, Qt::LeftButton); }
  void Release(const QPoint& at) { Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton); }

  // A listener that keeps every message of the project hub.
  int32_t Listen() {
    // Call it once per test, as listener_ remembers a single id for teardown. The lambda captures
    // nothing and gets the vector through the user pointer.
    return listener_ = GetPrjMsgHub().Register(
        [](int32_t sender, int32_t code, utHubParam_C param, void* user) -> int32_t {
          auto* heard = static_cast<std::vector<HeardMessage_S>*>(user);
          HeardMessage_S message{sender, code, nullptr, {}};
          if (code == kHubPlaceMarkSelected) message.object = param.Read(kHubPlaceMarkSelected).object;
          if (code == kHubTrackSelected) message.object = param.Read(kHubTrackSelected).object;
          if (code == kHubMapViewChanged) message.view = param.Read(kHubMapViewChanged);
          heard->push_back(message);
          return 0;
        },
        &heard_);
  }
  int Count(int32_t code, int32_t sender) const {
    int n = 0;
    // Code and sender must both match; each match adds 1.
    for (const HeardMessage_S& m : heard_) n += m.code == code && m.sender == sender;
    return n;
  }
  // Balloons are numbered in the order they were made, and at() throws for a number not made yet.
  RecordingPopup& Popup(size_t i = 0) { return *popups_.at(i); }
  size_t PopupsMade() const { return popups_.size(); }

  vrkType_C* placeType_ = nullptr;
  vrkLine_C* alpha_ = nullptr;
  vrkLine_C* beta_ = nullptr;
  vrkPOI_C* onTrack_ = nullptr;
  vrkPOI_C* free_ = nullptr;
  std::unique_ptr<QMainWindow> frame_;
  QLabel* pane_ = nullptr;
  std::unique_ptr<CMainAreaMapWnd> window_;
  std::vector<RecordingPopup*> popups_;
  std::vector<std::string> questions_;
  bool answer_ = true;
  std::vector<HeardMessage_S> heard_;
  int32_t listener_ = 0;
};
