#include "wayfarn/ui/trip/CImportWizard.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <fstream>
#include <iterator>
#include <string>

#include "wayfarn/ui/trip/tests/TripFixture.h"
#include "wayfarn/commands/tests/TripTestDocument.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/commands/gpsCmdObj.h"
#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "wayfarn/ui/maps/CMapEditorDlg.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkWayPointOps.h"
#include "utProgramHubs.h"

namespace fs = std::filesystem;

namespace {

struct Heard {
  int32_t code;
  int32_t kind;
};

int32_t Listen(int32_t, int32_t code, utHubParam_C param, void* user) {
  const int32_t kind = code == kPrjHubObjectChanged ? param.Read(kPrjHubObjectChanged).kind : 0;
  static_cast<std::vector<Heard>*>(user)->push_back({code, kind});
  return 0;
}

// The workspace document that also moves the photo manager to the trip it makes or opens, as the
// program's document does.
class PhotoTripDocument : public WorkspaceDocument {
 public:
  bool CreateProject(const utWString_C& name, const utWString_C& templateName, bool flag) override {
    CPhotoManager::GetInstance().SetProject(nullptr, nullptr);
    const bool made = WorkspaceDocument::CreateProject(name, templateName, flag);
    CPhotoManager::GetInstance().SetProject(TripMgr::Instance().GetActiveProject(), nullptr);
    return made;
  }
};

class ImportWizardTest : public TripFixture {
 protected:
  void SetUp() override {
    TripFixture::SetUp();
    gpsCmdObj_C::Instance().RegisterCommands();
    SetTravelDocument(&document_);
    listener_ = GetPrjMsgHub().Register(&Listen, &heard_);
    // A logger drive with two sessions of a day apart.
    drive_ = tempPath() / "drive";
    temp().writeFile("drive/CONFIG/Device.sys", "V9k");
    temp().writeFile("drive/SESSION/GPSLOG/a.BIN", Session(30, k20100512));
    temp().writeFile("drive/SESSION/GPSLOG/b.BIN", Session(30, k20100512 + 86400));
  }
  void TearDown() override {
    GetPrjMsgHub().Unregister(listener_);
    SetTravelDocument(nullptr);
    TripFixture::TearDown();
  }
  std::unique_ptr<CImportWizard> Start() {
    auto wizard = std::make_unique<CImportWizard>(QStringLiteral("Welcome to Import Wizard..."));
    wizard->SetHooks({[] { return true; }, [this] { ++tripFiles_; },
                      [this] { return utWString_C((drive_.u16string() + u"/").c_str()); },
                      [this](const utWString_C&) -> std::optional<std::vector<utWString_C>> {
                        ++browsed_;
                        return logs_;
                      },
                      [] { return QString(); }});
    wizard->SetupSheet();
    wizard->show();
    return wizard;
  }
  // From the welcome page through the trip page's read.
  void ReadInto(CImportWizard& wizard) {
    wizard.PressNext();
    wizard.PressNext();
  }
  int Heard(int32_t code, int32_t kind = 0) const {
    int n = 0;
    for (const auto& h : heard_) n += h.code == code && h.kind == kind ? 1 : 0;
    return n;
  }

  PhotoTripDocument document_;
  fs::path drive_;
  std::optional<std::vector<utWString_C>> logs_ = std::vector<utWString_C>{
      utWString_C((tempPath() / "drive/SESSION/GPSLOG/a.BIN").u16string().c_str()),
      utWString_C((tempPath() / "drive/SESSION/GPSLOG/b.BIN").u16string().c_str())};
  std::vector<struct Heard> heard_;
  int32_t listener_ = 0;
  int tripFiles_ = 0;
  int browsed_ = 0;
};

TEST_F(ImportWizardTest, TheTripPageChoosesTheActiveTripByNameAndNewTripsNeedAName) {
  auto wizard = Start();
  CImportWizardSelTrip* trip = wizard->TripPage();
  EXPECT_EQ(trip->Mode(), CImportWizardSelTrip::kExistingTrip);
  EXPECT_EQ(trip->TripList()->currentText(), QStringLiteral("Trip"));
  wizard->PressNext();
  trip->SetMode(CImportWizardSelTrip::kNewTrip);
  wizard->PressNext();
  EXPECT_EQ(wizard->currentPage(), trip);
  EXPECT_EQ(LineCount(), 0);
  // A name the workspace refuses keeps the page as well.
  trip->NameField()->setText(QStringLiteral("../x"));
  wizard->PressNext();
  EXPECT_EQ(wizard->currentPage(), trip);
  trip->NameField()->setText(QStringLiteral("Alps"));
  wizard->PressNext();
  EXPECT_EQ(wizard->currentPage(), wizard->TrackPage());
  EXPECT_EQ(TripMgr::Instance().GetProjectName().GetStr(), std::u16string(u"Alps"));
  EXPECT_EQ(wizard->TrackList().GetCount(), 2);
}

TEST_F(ImportWizardTest, AWorkspaceWithoutTripsStartsOnANewTrip) {
  TripMgr::Instance().CloseProject(false);
  photos().SetProject(nullptr, nullptr);
  ASSERT_EQ(TripMgr::Instance().DeleteProject(utWString_C(u"Trip")), TripMgr::kOk);
  auto wizard = Start();
  EXPECT_EQ(wizard->TripPage()->Mode(), CImportWizardSelTrip::kNewTrip);
  EXPECT_FALSE(wizard->TripPage()->Radio(CImportWizardSelTrip::kExistingTrip)->isEnabled());
  EXPECT_FALSE(wizard->TripPage()->TripList()->isEnabled());
}

// The new trip made by Next is an existing trip from then on: chosen on the page should the read
// leave the user there, and listed and offered after Back, so that a second Next does not ask to
// replace it.
TEST_F(ImportWizardTest, TheNewTripMadeByNextIsOfferedAsAnExistingTripAfterwards) {
  TripMgr::Instance().CloseProject(false);
  photos().SetProject(nullptr, nullptr);
  ASSERT_EQ(TripMgr::Instance().DeleteProject(utWString_C(u"Trip")), TripMgr::kOk);
  auto wizard = Start();
  CImportWizardSelTrip* page = wizard->TripPage();
  wizard->PressNext();
  ASSERT_FALSE(page->Radio(CImportWizardSelTrip::kExistingTrip)->isEnabled());
  page->NameField()->setText(QStringLiteral("Alps"));
  logs_ = std::vector<utWString_C>{};  // the browser closed without a log: the page stays
  wizard->PressNext();
  ASSERT_EQ(wizard->currentPage(), page);
  const auto offered = [&](const char* when) {
    EXPECT_TRUE(page->Radio(CImportWizardSelTrip::kExistingTrip)->isEnabled()) << when;
    EXPECT_EQ(page->Mode(), CImportWizardSelTrip::kExistingTrip) << when;
    EXPECT_TRUE(page->TripList()->isEnabled()) << when;
    EXPECT_EQ(page->TripList()->currentText(), QStringLiteral("Alps")) << when;
  };
  offered("after the read that stayed");
  logs_.reset();
  wizard->PressNext();
  ASSERT_EQ(wizard->currentPage(), wizard->TrackPage());
  wizard->PressBack();
  ASSERT_EQ(wizard->currentPage(), page);
  offered("after Back");
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  wizard->reject();
}

TEST_F(ImportWizardTest, FinishKeepsTheTickedTracksCleanedAndCancelDeletesEveryTrackRead) {
  {
    auto wizard = Start();
    ReadInto(*wizard);
    ASSERT_EQ(wizard->currentPage(), wizard->TrackPage());
    EXPECT_EQ(wizard->WizardButtons(), CTripWizard::kNext | CTripWizard::kDisabledFinish);
    // With tracks read there is no way back to a second read.
    wizard->PressBack();
    EXPECT_EQ(wizard->currentPage(), wizard->TrackPage());
    EXPECT_EQ(LineCount(), 2);
    EXPECT_EQ(browsed_, 1);
    CSelTrackGridListWnd* grid = wizard->TrackPage()->Grid();
    ASSERT_EQ(grid->RowCount(), 2);
    grid->Model()->setData(grid->Model()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    wizard->TrackPage()->DriftBox()->setChecked(true);
    wizard->PressNext();
    EXPECT_EQ(wizard->WizardButtons(), CTripWizard::kBack | CTripWizard::kFinish);
    heard_.clear();
    wizard->PressFinish();
    EXPECT_EQ(LineCount(), 1);
    EXPECT_EQ(Heard(kPrjHubObjectChanged, 5), 1);
    EXPECT_EQ(Heard(kHubContentChanged), 1);
  }
  EXPECT_EQ(LineCount(), 1);
  auto cancelled = Start();
  ReadInto(*cancelled);
  EXPECT_EQ(LineCount(), 3);
  heard_.clear();
  cancelled->reject();
  EXPECT_EQ(LineCount(), 1);
  EXPECT_EQ(Heard(kHubContentChanged), 1);
}

// The import may keep no track of a read (the photos alone): Next stays with every row unticked.
TEST_F(ImportWizardTest, NoTickedTrackStillLeadsOnAndKeepsNoTrack) {
  const int before = LineCount();
  auto wizard = Start();
  ReadInto(*wizard);
  ASSERT_EQ(wizard->currentPage(), wizard->TrackPage());
  wizard->TrackPage()->Grid()->Model()->SetHeaderChecked(false);
  EXPECT_EQ(wizard->WizardButtons(), CTripWizard::kNext | CTripWizard::kDisabledFinish);
  wizard->PressNext();
  EXPECT_NE(wizard->currentPage(), wizard->TrackPage());
  wizard->PressFinish();
  EXPECT_EQ(LineCount(), before);
}

// Cancel takes back the tracks and the copies of the logs that the read put into the trip.
TEST_F(ImportWizardTest, ACancelledReadLeavesNeitherTracksNorLogCopies) {
  TripMgr& workspace = TripMgr::Instance();
  const fs::path folder(std::u16string(workspace.GetProjectFolder().GetStr()));
  // A log stored by an earlier read stays.
  temp().writeFile((folder / "old.BIN").string(), Session(3, k20100512 - 86400));
  auto wizard = Start();
  ReadInto(*wizard);
  ASSERT_EQ(LineCount(), 2);
  ASSERT_TRUE(fs::exists(folder / "a.BIN"));
  wizard->reject();
  EXPECT_EQ(LineCount(), 0);
  EXPECT_FALSE(fs::exists(folder / "a.BIN"));
  EXPECT_FALSE(fs::exists(folder / "b.BIN"));
  EXPECT_TRUE(fs::exists(folder / "old.BIN"));
  ASSERT_EQ(workspace.SaveProject(), TripMgr::kOk);
  int32_t error = 0;
  workspace.CloseProject(false);
  project_ = workspace.OpenProject(utWString_C(u"Trip"), error);
  ASSERT_NE(project_, nullptr);
  EXPECT_EQ(LineCount(), 0);
}

// A new trip made for a run that is cancelled goes with the tracks read into it: the trip open
// before is open again (none when there was none), and no save question names the trip that went.
TEST_F(ImportWizardTest, ACancelledRunTakesBackTheNewTripItMade) {
  TripMgr& workspace = TripMgr::Instance();
  for (const bool tripBefore : {true, false}) {
    SCOPED_TRACE(tripBefore ? "a trip open before" : "no trip open before");
    if (!tripBefore) {
      workspace.CloseProject(false);
      photos().SetProject(nullptr, nullptr);
    }
    auto wizard = Start();
    wizard->PressNext();
    wizard->TripPage()->SetMode(CImportWizardSelTrip::kNewTrip);
    wizard->TripPage()->NameField()->setText(QStringLiteral("Drive2"));
    wizard->PressNext();
    ASSERT_EQ(std::u16string(workspace.GetProjectName().GetStr()), u"Drive2");
    ASSERT_EQ(wizard->TrackList().GetCount(), 2);
    document_.SetModifiedFlag(true);  // what the read's notices do
    wizard->reject();
    EXPECT_FALSE(workspace.ProjectExists(utWString_C(u"Drive2")));
    EXPECT_EQ(std::u16string(workspace.GetProjectName().GetStr()), tripBefore ? u"Trip" : u"");
    EXPECT_FALSE(document_.IsModified());
  }
}

// The list forgets the first read; its tracks stay in the trip and Cancel takes only the last read's.
TEST_F(ImportWizardTest, ASecondReadKeepsTheFirstReadsTracksInTheTrip) {
  auto wizard = Start();
  ReadInto(*wizard);
  ASSERT_EQ(LineCount(), 2);
  ASSERT_TRUE(wizard->ReadTracks());
  EXPECT_EQ(LineCount(), 4);
  EXPECT_EQ(wizard->TrackList().GetCount(), 2);
  wizard->reject();
  EXPECT_EQ(LineCount(), 2);
}

// A real logger dump on the drive beside a copy of it that was cut short: ticking both in the log
// browser offers the dump's tracks once, from the whole dump, and the notice names the copy; the
// cut copy alone gives its tracks with the notice that its last record is cut. The notice names the
// files as the browser listed them.
TEST_F(ImportWizardTest, ADumpBesideItsCutCopyOffersItsTracksOnceAndTheCutFileIsNamed) {
  std::ifstream in(std::string(LOGGER_TEST_DATA) + "/mtk_logger_m241.bin", std::ios::binary);
  const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const fs::path whole = temp().writeFile("drive/SESSION/GPSLOG/08050401.BIN", dump);
  const fs::path cut = temp().writeFile("drive/SESSION/GPSLOG/08050401 (1).BIN", dump.substr(0, 20011));
  const auto text = [](const fs::path& path) { return utWString_C(path.u16string().c_str()); };
  struct Case {
    const char* name;
    std::vector<fs::path> ticked;
    std::string notice;
  };
  const Case cases[] = {
      {"the dump and its cut copy",
       {cut, whole},
       "Some of the logs were not read whole:\n\n2008-05-04 Run01 (1): it is a copy of 2008-05-04 Run01"
       " or of its start; that file was read instead."},
      {"the cut copy alone",
       {cut},
       "Some of the logs were not read whole:\n\n2008-05-04 Run01 (1): the last record is cut short and was left out."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs_ = std::vector<utWString_C>{};
    for (const fs::path& path : c.ticked) logs_->push_back(text(path));
    messages_.clear();
    auto wizard = Start();
    ReadInto(*wizard);
    ASSERT_EQ(wizard->currentPage(), wizard->TrackPage());
    CSelTrackGridListWnd* grid = wizard->TrackPage()->Grid();
    ASSERT_EQ(grid->RowCount(), 1);
    EXPECT_TRUE(grid->RowTicked(0));
    EXPECT_EQ(messages_, std::vector<std::string>{c.notice});
    wizard->reject();
  }
}

TEST_F(ImportWizardTest, AnEmptyBrowserChoiceStaysACancelledOneOffersBackAndTheTripFileEndsTheRun) {
  auto wizard = Start();
  logs_ = std::vector<utWString_C>{};
  ReadInto(*wizard);
  EXPECT_EQ(wizard->currentPage(), wizard->TripPage());
  logs_.reset();
  wizard->PressNext();
  EXPECT_EQ(wizard->currentPage(), wizard->TrackPage());
  EXPECT_EQ(wizard->WizardButtons(), CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
  wizard->PressBack();
  wizard->TripPage()->SetMode(CImportWizardSelTrip::kTripFile);
  wizard->PressNext();
  EXPECT_EQ(tripFiles_, 1);
  EXPECT_FALSE(wizard->isVisible());
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
}

}  // namespace

// A logger's dump read through the wizard and kept: the map editor opened on the trip, fitted to
// it, draws its track and a track point can be picked; so again once the trip was saved and opened.
TEST_F(ImportWizardTest, TheMapEditorDrawsTheTrackTheWizardReadAndItsPointsCanBePicked) {
  std::ifstream in(std::string(LOGGER_TEST_DATA) + "/mtk_logger_m241.bin", std::ios::binary);
  const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const fs::path log = temp().writeFile("drive/SESSION/GPSLOG/08050401.BIN", dump);
  logs_ = std::vector<utWString_C>{utWString_C(log.u16string().c_str())};
  {
    auto wizard = Start();
    ReadInto(*wizard);
    ASSERT_EQ(wizard->currentPage(), wizard->TrackPage());
    wizard->PressNext();
    wizard->PressFinish();
  }
  TripMgr& trips = TripMgr::Instance();
  const utWString_C name = trips.GetProjectName();
  for (const bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "saved and opened" : "imported");
    if (reopened) {
      ASSERT_TRUE(document_.SaveProject());
      trips.CloseProject(false);
      ASSERT_TRUE(document_.OpenProject(name));
    }
    vrkProject_C* project = trips.GetActiveProject();
    utList_C<vrkLine_C*> lines;
    ASSERT_EQ(project->GetLines(lines, nullptr, true), 1);
    vrkLine_C* track = lines.GetHeadOrNull();
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    vrkVStyle::GetFillColor(vrkLine::GetStyle(track), red, green, blue, alpha);
    const QColor colour(red, green, blue);

    CMapEditorDlg editor;
    editor.show();
    QApplication::processEvents();
    CMainAreaMapWnd* map = editor.MapWindow();
    ASSERT_EQ(map->GetMap(), project->GetGlobalMap());
    map->RepaintView();
    const QImage frame = map->grab().toImage();
    int drawn = 0;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) drawn += frame.pixelColor(x, y) == colour;
    EXPECT_GT(drawn, 100) << "the track's pixels in " << qPrintable(colour.name());

    vrkWayPoint_C* first = vrkLine::GetFirstWayPoint(track);
    ASSERT_NE(first, nullptr);
    const QPoint at = map->CoordinateToPixel(vrkWayPoint::GetCoordinate(first));
    ASSERT_TRUE(map->rect().contains(at)) << at.x() << "," << at.y();
    ASSERT_TRUE(map->SelectObject(track, {}, false));
    vrkObj_C* hit = map->HitTest(CMainAreaMapWnd::HitBox(at), at);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetTypeCode(), kVrkWP);
    editor.accept();
  }
}
