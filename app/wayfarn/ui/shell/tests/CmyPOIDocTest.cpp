/*
 * Runs the shell's document object against trips on disk under a temporary folder and checks what
 * it returns, shows and broadcasts. A test queues its replies in answers_ before the call that
 * opens the boxes, then reads the recorded texts from asked_ and the box styles from styles_. The
 * records in asked_ pile up until cleared, so a test that counts the boxes of a later call clears
 * them first. The workspace is the second witness: it tells which trips exist and which one is
 * open after the document has acted.
 */
#include "wayfarn/ui/shell/CmyPOIDoc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "ComputedColumn.h"
#include "FileLock.h"
#include "wayfarn/ui/shell/tests/ShellFixture.h"
#include "wayfarn/TravelDocument_V.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "ZipTestArchive.h"
#include "wayfarn/commands/prjCmdObj.h"

using shell_test::HubCounter;
using shell_test::Str;
using shell_test::Wide;

class CmyPOIDocTest : public ShellFixture {};

TEST_F(CmyPOIDocTest, NewProjectNameSkipsTheUntitledNamesInUse) {
  EXPECT_EQ(Str(document_->NewProjectName()), "Untitled");
  // The first name carries no number and the count starts at 1, so with Untitled and Untitled_1
  // taken the next free name is Untitled_2.
  MakeTrip("Untitled");
  MakeTrip("Untitled_1");
  EXPECT_EQ(Str(document_->NewProjectName()), "Untitled_2");
}

TEST_F(CmyPOIDocTest, TitleFollowsTheOpenTripAndItsModifiedFlag) {
  // With no trip open the caption still shows Untitled, the same word that a new trip is offered
  // as its name.
  EXPECT_EQ(document_->Caption().toStdString(), "Untitled - Wayfarn V1");
  ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
  EXPECT_EQ(document_->Caption().toStdString(), "Alps - Wayfarn V1");
  document_->SetModifiedFlag(true);
  EXPECT_EQ(document_->Caption().toStdString(), "Alps* - Wayfarn V1");
}

TEST_F(CmyPOIDocTest, RenamingAnotherTripBroadcastsAndKeepsTheTitle) {
  MakeTrip("Coast");
  ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
  // The counter starts after the trip is created, so that the one broadcast expected below can
  // only come from the rename.
  HubCounter changes(kHubTripChanged);
  ASSERT_TRUE(document_->RenameProject(Wide("Coast"), Wide("Shore")));
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(changes.senders.front(), document_->HubId());
  EXPECT_EQ(Str(document_->GetTitle()), "Alps");
  EXPECT_TRUE(workspace().ProjectExists(Wide("Shore")));
  EXPECT_FALSE(workspace().ProjectExists(Wide("Coast")));
}

TEST_F(CmyPOIDocTest, RenamingTheOpenTripRetitles) {
  ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
  ASSERT_TRUE(document_->SaveProject());
  ASSERT_TRUE(document_->RenameProject(Wide("Alps"), Wide("Dolomites")));
  EXPECT_EQ(Str(document_->GetTitle()), "Dolomites");
  // The retitling must not count as an edit, or the renamed trip would at once show the star and
  // ask to be saved.
  EXPECT_FALSE(document_->IsModified());
}

// The rename saves the open trip first; a save that fails is told, and the trip keeps its name and
// its changes.
TEST_F(CmyPOIDocTest, RenamingAfterAFailedSaveTellsAndKeepsTheName) {
  ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
  document_->SetModifiedFlag(true);
  const std::filesystem::path database = tempPath() / "ws" / "Alps" / "oxuser.poi";
  // A database that can only be read makes the save inside the rename fail, while the folder
  // itself could still be renamed.
  std::filesystem::permissions(database, std::filesystem::perms::owner_read);
  EXPECT_FALSE(document_->RenameProject(Wide("Alps"), Wide("Dolomites")));
  // Write access comes back before the first check, because a failing ASSERT leaves the test at
  // once and would leave the file read-only.
  std::filesystem::permissions(database, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_NE(asked_[0].find("oxuser.poi"), std::string::npos) << asked_[0];
  EXPECT_EQ(ActiveName(), "Alps");
  EXPECT_TRUE(workspace().ProjectExists(Wide("Alps")));
  EXPECT_FALSE(workspace().ProjectExists(Wide("Dolomites")));
  EXPECT_TRUE(document_->IsModified());
}

// An import that replaces the open trip asks before closing it; No keeps it open, tells that it
// could not be deleted and the import takes a numbered name. Both questions default to No.
TEST_F(CmyPOIDocTest, ImportReplacingTheOpenTripAsksBeforeClosingIt) {
  MakeTrip("Alps");
  const std::string archive = (tempPath() / "Alps.oxm").string();
  ASSERT_TRUE(document_->ExportArchive(Wide("Alps"), Wide(archive)));
  ASSERT_TRUE(document_->OpenProject(Wide("Alps")));
  // The first reply accepts the replacement, the second refuses to give up the open trip. The
  // third box only tells the outcome.
  answers_ = {XMB::kIdYes, XMB::kIdNo};
  // An import puts its number straight after the name, so Alps becomes Alps2, unlike the
  // underscore in Untitled_1.
  EXPECT_EQ(Str(document_->ImportArchive(Wide(archive), true)), "Alps2");
  const std::vector<std::string> asked = {
      "A trip named Alps exists. Replace it with the trip of this file? Its tracks, photos and files are deleted; "
      "No keeps it and adds the file's trip under another name.",
      "Delete the open trip Alps? Its tracks, photos and files are deleted.",
      "Can not delete project Alps. Files locked by other applications"};
  EXPECT_EQ(asked_, asked);
  ASSERT_EQ(styles_.size(), 3u);
  // The masks cut the style down to its button set and default button, so other style bits, such
  // as an icon, do not matter here.
  EXPECT_EQ(styles_[0] & (XMB::kButtonSetMask | XMB::kDefaultButtonMask), XMB::kYesNo | XMB::kDefaultButton2);
  EXPECT_EQ(styles_[1] & (XMB::kButtonSetMask | XMB::kDefaultButtonMask), XMB::kYesNo | XMB::kDefaultButton2);
  EXPECT_EQ(ActiveName(), "Alps");
  asked_.clear();
  answers_ = {XMB::kIdYes, XMB::kIdYes};
  EXPECT_EQ(Str(document_->ImportArchive(Wide(archive), true)), "Alps");
  // With both questions answered Yes the deletion succeeds, so the third box of the first round is
  // absent.
  EXPECT_EQ(asked_.size(), 2u);
  // The import replaces the trip but does not open it, so after the old one is closed no trip is
  // active.
  EXPECT_EQ(ActiveName(), "");
  EXPECT_TRUE(workspace().ProjectExists(Wide("Alps")));
}

// Open Project with an archive that unpacks but holds no trip: the open fails and is told, and the
// trip the import made from it goes, so that no empty trip of its name stays in the list.
TEST_F(CmyPOIDocTest, AnArchiveWithoutATripLeavesNoEmptyTrip) {
  MakeTrip("Alps");
  const std::string archive = (tempPath() / "Evil.oxm").string();
  ASSERT_TRUE(ziptest::Write(archive, {{"readme.txt", "no trip in here"}}));
  // The command object is given no document in the call; it works on the one registered globally.
  // The registration is taken back before the checks, so that a failing ASSERT cannot leave a
  // pointer to a document that is gone.
  SetTravelDocument(document_.get());
  const cmdResult_S* outcome = prjCmdObj_C::Instance().OpenProject(Wide(archive));
  SetTravelDocument(nullptr);
  EXPECT_NE(outcome->status, 1);
  EXPECT_FALSE(workspace().ProjectExists(Wide("Evil")));
  EXPECT_TRUE(workspace().ProjectExists(Wide("Alps")));
  ASSERT_FALSE(asked_.empty()) << "the failed open is told";
  // The trip takes its name from the archive's file name, so Evil.oxm is told as Evil.
  EXPECT_NE(asked_.front().find("Evil"), std::string::npos) << asked_.front();
}

// A second Wayfarn asked to open a trip that the first one has open is told so and opens nothing.
TEST_F(CmyPOIDocTest, ATripOpenInAnotherWayfarnIsToldAndNotOpened) {
  MakeTrip("Alps");
  // This lock plays the first Wayfarn. It is a local of the test and so is still held while the
  // document tries to open the trip.
  platform::FileLock firstWayfarn;
  ASSERT_TRUE(firstWayfarn.tryLock(tempPath() / "ws" / "Alps" / "trip.lock"));
  EXPECT_FALSE(document_->OpenProject(Wide("Alps")));
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], "The trip Alps is open in another Wayfarn and is not opened twice; close it there first.");
  EXPECT_EQ(ActiveName(), "");
}

// A trip whose lock file is a link is refused with a message that names the file.
TEST_F(CmyPOIDocTest, ATripWithAPlantedLockIsToldByItsFileAndNotOpened) {
  MakeTrip("Alps");
  const std::filesystem::path lock = tempPath() / "ws" / "Alps" / "trip.lock";
  // The path must be free first, since create_symlink fails on a name that exists. The link's
  // target is not created here, so it points at nothing.
  std::filesystem::remove(lock);
  std::filesystem::create_symlink(tempPath() / "elsewhere", lock);
  EXPECT_FALSE(document_->OpenProject(Wide("Alps")));
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_NE(asked_[0].find(lock.string()), std::string::npos) << asked_[0];
  EXPECT_NE(asked_[0].find("not opened"), std::string::npos) << asked_[0];
  EXPECT_EQ(ActiveName(), "");
}

// A trip whose database computes a column on every read (a file from elsewhere) is refused with
// a message saying so, at every open; no trip stays open.
TEST_F(CmyPOIDocTest, ATripWhoseDatabaseComputesAColumnIsToldAndNotOpened) {
  MakeTrip("Foreign");
  ASSERT_TRUE(testsupport::AddComputedColumn(tempPath() / "ws" / "Foreign" / "oxuser.poi"));
  // The second round shows that a refusal leaves nothing behind: a lock still held or a trip half
  // open would change the message or the active name.
  for (int attempt = 0; attempt < 2; ++attempt) {
    asked_.clear();
    EXPECT_FALSE(document_->OpenProject(Wide("Foreign"))) << attempt;
    ASSERT_EQ(asked_.size(), 1u) << attempt;
    EXPECT_EQ(asked_[0],
              "The trip Foreign is not opened: its database holds columns that compute their values, which no trip "
              "has. The file may come from another program.")
        << attempt;
    EXPECT_EQ(ActiveName(), "") << attempt;
  }
}

TEST_F(CmyPOIDocTest, DeletingTheOpenTripAsksFirstAndNoKeepsIt) {
  MakeTrip("Coast");
  ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
  ASSERT_TRUE(document_->SaveProject());

  answers_ = {XMB::kIdNo};
  EXPECT_FALSE(document_->DeleteProject(Wide("Alps"), true));
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], "Delete the open trip Alps? Its tracks, photos and files are deleted.");
  EXPECT_EQ(styles_[0] & (XMB::kButtonSetMask | XMB::kDefaultButtonMask), XMB::kYesNo | XMB::kDefaultButton2);
  EXPECT_TRUE(workspace().ProjectExists(Wide("Alps")));

  asked_.clear();
  // Counting starts after the refused deletion and goes on through both later ones: Coast, deleted
  // with the notify flag, brings it to 1, and Alps, deleted without it, leaves it there.
  HubCounter changes(kHubTripChanged);
  EXPECT_TRUE(document_->DeleteProject(Wide("Coast"), true));
  EXPECT_TRUE(asked_.empty()) << "another trip goes without a question";
  EXPECT_EQ(changes.count, 1);

  answers_ = {XMB::kIdYes};
  EXPECT_TRUE(document_->DeleteProject(Wide("Alps"), false));
  EXPECT_EQ(asked_.size(), 1u);
  EXPECT_FALSE(workspace().ProjectExists(Wide("Alps")));
  EXPECT_EQ(changes.count, 1) << "no broadcast without the notify flag";
}

TEST_F(CmyPOIDocTest, CancelInTheSavePromptStopsTheOpen) {
  MakeTrip("Coast");
  ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
  document_->SetModifiedFlag(true);
  // Cancel gives up the whole open and keeps the changes, while No, further down, drops them and
  // goes on to the other trip.
  answers_ = {XMB::kIdCancel};
  EXPECT_FALSE(document_->OpenProject(Wide("Coast")));
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], "Save changes to Alps?");
  EXPECT_EQ(ActiveName(), "Alps");
  EXPECT_TRUE(document_->IsModified());

  answers_ = {XMB::kIdNo};
  EXPECT_TRUE(document_->OpenProject(Wide("Coast")));
  EXPECT_EQ(ActiveName(), "Coast");
  EXPECT_FALSE(document_->IsModified());
}

TEST_F(CmyPOIDocTest, ContentHubCodesMarkTheTripModified) {
  ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
  struct Case {
    const char* name;
    // The broadcast is wrapped in a function so that it is sent only after the loop has cleared
    // the modified flag.
    std::function<void()> send;
    bool modified;
  };
  utMsgHub_C& hub = GetPrjMsgHub();
  // Sender 0 stands for somebody other than the document. The word matters for a content change,
  // where 0 marks the trip and 3 does not, but a photo change marks it even with a nonzero word.
  const Case cases[] = {
      {"content changed, word 0", [&] { hub.Broadcast(0, kHubContentChanged, 0); }, true},
      {"content changed, nonzero word", [&] { hub.Broadcast(0, kHubContentChanged, 3); }, false},
      {"photos changed, nonzero word", [&] { hub.Broadcast(0, kHubPhotosChanged, kPhotosRemoved); }, true},
      {"media changed", [&] { hub.Broadcast(0, kHubMediaChanged, kMediaAdded); }, true},
      {"object changed", [&] { hub.Broadcast(0, kPrjHubObjectChanged, utHubObjectChange_S{}); }, true},
      {"selection", [&] { hub.Broadcast(0, kHubTrackSelected, utHubSelection_S{}); }, false},
  };
  for (const Case& c : cases) {
    // Without this reset a case that sets the flag would make the next one, which expects it
    // clear, fail.
    document_->SetModifiedFlag(false);
    c.send();
    EXPECT_EQ(document_->IsModified(), c.modified) << c.name;
  }
  document_->SetModifiedFlag(false);
  // Code and word are those of the media case above, which did set the flag; only the sender
  // differs.
  hub.Broadcast(document_->HubId(), kHubMediaChanged, kMediaAdded);
  EXPECT_FALSE(document_->IsModified()) << "its own broadcasts are ignored";
}

TEST_F(CmyPOIDocTest, ErrorBoxesShowTheCodesTextWithTheName) {
  struct Case {
    int32_t code;
    const char* text;
  };
  // Each text is the one expected for the name "trip", hence wordings such as "The trip trip".
  // Some codes leave the name out, and for kLockRefused it stands for the lock file, not the trip.
  // An empty text means that no box appears at all.
  const Case cases[] = {
      {0, ""},
      {1, "Failed to copy file - trip!"},
      {9, "Name exists or is invalid. Please give another new name."},
      {15, "Failed to open project - trip."},
      {22, "Template project trip exists."},
      {24, "No data in device."},
      {TripMgr::kInUse,
       "The trip trip is open in another Wayfarn and is not opened twice; close it there first."},
      {kTripNotArchive, "'trip' is not a trip file."},
      {kTripDamaged, "The trip file trip is damaged or incomplete."},
      {kTripRefused,
       "The trip file trip holds entries that could write outside its trip; it was not imported."},
      {kTripTooLarge, "The trip file trip unpacks to more than a trip may hold (4 GB); it was not imported."},
      {kTripNoRoom,
       "The trip file trip unpacks to more than the disk of the workspace has free; it was not imported."},
      {TripMgr::kLockRefused,
       "The trip is not opened: its lock file trip is not a plain file of yours (it is a link, a pipe, a "
       "folder or a "
       "second name of another file), so it could not keep a second Wayfarn from opening the trip. Remove "
       "that file "
       "and open the trip again."},
      {-1, ""},
  };
  for (const Case& c : cases) {
    asked_.clear();
    document_->ShowProjectError(c.code, Wide("trip"));
    if (c.text[0] == '\0') {
      EXPECT_TRUE(asked_.empty()) << c.code;
    } else {
      ASSERT_EQ(asked_.size(), 1u) << c.code;
      EXPECT_EQ(asked_[0], c.text) << c.code;
    }
  }
}

TEST_F(CmyPOIDocTest, ARefusedNameShowsErrorNineAndCreatesNothing) {
  for (const char* name : {"../outside", "a/b", ""}) {
    asked_.clear();
    EXPECT_FALSE(document_->CreateProject(Wide(name), {}, true)) << name;
    ASSERT_EQ(asked_.size(), 1u) << name;
    EXPECT_EQ(asked_[0], "Name exists or is invalid. Please give another new name.") << name;
    EXPECT_EQ(workspace().GetActiveProject(), nullptr) << name;
  }
  // From the workspace folder ws, the name ../outside would land beside it, which is the path
  // looked at here.
  EXPECT_FALSE(std::filesystem::exists(tempPath() / "outside"));
}

TEST_F(CmyPOIDocTest, ATripThatDoesNotOpenOffersItsLogsAndCancelReportsTheFailure) {
  MakeTrip("Broken");
  const std::filesystem::path folder = tempPath() / "ws" / "Broken";
  // Both the database and the description are overwritten, so that neither can be read as a trip.
  // Each stream is a temporary that closes at the end of its statement, so the contents are on
  // file before the open.
  std::ofstream(folder / "oxuser.poi", std::ios::trunc) << "not a database";
  std::ofstream(folder / "oxuser.oxx", std::ios::trunc) << "not a description";
  std::ofstream(folder / "TRACK.BIN") << "x";
  // Cancel declines the recovery and OK closes the box that then reports the failure, with the
  // text of code 15.
  answers_ = {XMB::kIdCancel, XMB::kIdOk};
  EXPECT_FALSE(document_->OpenProject(Wide("Broken")));
  ASSERT_EQ(asked_.size(), 2u);
  EXPECT_EQ(asked_[0], "Open project failed, do you want to recover project from bin files?");
  EXPECT_EQ(asked_[1], "Failed to open project - Broken.");
  EXPECT_EQ(workspace().GetActiveProject(), nullptr);
}

// An edit made while Save As copies the trip is the new trip's: it opens modified, asking nothing,
// and its save stores the edit, which the trip has when it opens again.
TEST_F(CmyPOIDocTest, AnEditMadeDuringSaveAsLeavesTheNewTripModifiedAndItsSaveStoresIt) {
  ASSERT_TRUE(document_->CreateProject(Wide("Alps"), {}, true));
  ASSERT_TRUE(document_->SaveProject());
  int asked = 0;
  UnsavedWorkPrompts_S prompts;
  prompts.ask = [&asked](const utWString_C&) {
    ++asked;
    return true;
  };
  workspace().SetUnsavedWorkPrompts(prompts);
  // The hook is handed the work of storing. It runs that first and edits afterwards, so the edit
  // comes too late for the copy but before SaveProjectAs returns.
  workspace().SetStoreRun([this](const Store_F& store) {
    store({});
    ASSERT_NE(workspace().FindOrCreateType(11, u"Meanwhile"), nullptr);
    document_->SetModifiedFlag(true);
    workspace().Edits().Edited();
  });
  ASSERT_TRUE(document_->SaveProjectAs(Wide("Dolomites")));
  // The hook is removed before the next save, which would otherwise make the same edit again and
  // end up modified.
  workspace().SetStoreRun({});
  EXPECT_EQ(asked, 0) << "an edit of this run is no work of a run that ended";
  EXPECT_EQ(Str(document_->GetTitle()), "Dolomites*") << "the edit made meanwhile is the new trip's, not saved yet";
  EXPECT_TRUE(document_->IsModified());
  ASSERT_TRUE(document_->SaveProject());
  EXPECT_FALSE(document_->IsModified());
  // Closing first makes the reopened trip come from its files, so finding the type proves that it
  // was stored and not merely still in memory.
  workspace().CloseProject(false);
  ASSERT_TRUE(document_->OpenProject(Wide("Dolomites")));
  EXPECT_NE(workspace().FindType(11, u"Meanwhile"), nullptr) << "the save stored the edit";
  EXPECT_EQ(asked, 0);
  // The prompt holds a reference to the local counter, so it must be dropped before the test
  // returns.
  workspace().SetUnsavedWorkPrompts({});
}
