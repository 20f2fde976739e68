/*
 * Tests the media list page, the media properties page with its player, and the text commands by
 * which the player reports to the page. The fixture records hub messages in heard_, so tests can
 * check which were sent, by whom and in what order. Most items are small text files, enough for
 * lists and rows; the tests that need loaded media use a real clip or a WAV written here. The
 * MediaStatusCommandTest cases need no window and call the parsing and report functions directly.
 */
#include <QHeaderView>
#include <QLabel>
#include <algorithm>
#include <fstream>
#include <QMediaPlayer>
#include <QTabWidget>
#include <QToolButton>

#include "wayfarn/ui/photos/CMediaGridListWnd.h"
#include "wayfarn/ui/photos/CMediaListDlg.h"
#include "wayfarn/ui/photos/CMediaPlayerHtmlCtrl.h"
#include "wayfarn/ui/photos/CMediaPropDlg.h"
#include "wayfarn/ui/photos/CMediaPropGridWnd.h"
#include "wayfarn/MediaStatusCommand.h"
#include "wayfarn/ui/photos/tests/PhotoPagesFixture.h"
#include "wayfarn/WayfarnStrings.h"
#include "utLangString.h"

namespace {

class CMediaPagesTest : public PhotoPagesFixture {
 protected:
  // The content is not playable, which is enough for tests that only list or name the item. The
  // pointer returned is owned by the photo manager and ends when the item is removed.
  CMediaFile* AddMedia(const std::string& as) {
    temp().writeFile(as, "media");
    photos().AddMediaFile((tempPath() / as).u16string());
    return photos().Media().back().get();
  }
  // The point is in viewport coordinates, so clicks have to go to the grid's viewport and not to
  // the grid.
  QPoint RowCentre(CMediaGridListWnd* grid, int row) const {
    return grid->visualRect(grid->model()->index(row, 0)).center();
  }
};

TEST_F(CMediaPagesTest, AGridPressTellsThePickedItemAndTheReleaseNothing) {
  CMediaFile* first = AddMedia("a.avi");
  AddMedia("b.wav");
  CMediaListDlg page;
  page.resize(500, 200);
  page.show();
  CMediaGridListWnd* grid = page.Grid();
  ASSERT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), "Name");
  // Drops what was recorded while the items were added and the page was built, so the counts below
  // come from the clicks alone.
  heard_.clear();
  Click(grid->viewport(), RowCentre(grid, 0));
  ASSERT_EQ(Count(kHubMediaPicked), 1);
  // The grid sends under its own hub id and not the page's, which is why the list page can hear it
  // at all.
  EXPECT_EQ(heard_.back().sender, grid->HubId());
  EXPECT_EQ(photos().GetCurrentMedia(), first) << "the list page hears the grid";
  // The count runs on from the press, so 1 here means that nothing was added.
  Click(grid->viewport(), RowCentre(grid, 0), QEvent::MouseButtonRelease);
  EXPECT_EQ(Count(kHubMediaPicked), 1) << "the release sends nothing";
}

// Without media the captions alone decide, and each fits its column's width.
TEST_F(CMediaPagesTest, ColumnsOfTheEmptyListHaveTheirWidths) {
  CMediaListDlg page;
  page.resize(700, 200);
  page.show();
  CMediaGridListWnd* grid = page.Grid();
  const int widths[] = {100, 130, 100, 100, 100};
  ASSERT_EQ(grid->model()->columnCount(), 5);
  ASSERT_EQ(grid->model()->rowCount(), 0);
  for (int column = 0; column < 5; ++column) {
    // The call goes through QAbstractItemView because QTableView makes sizeHintForColumn
    // protected.
    const int needed = std::max(static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(column),
                                grid->horizontalHeader()->sectionSizeHint(column));
    // A precondition for the next check: were a caption wider than its column, a width grown to
    // fit the content could not be told from the fixed one.
    ASSERT_LT(needed, widths[column]) << "column " << column;
    EXPECT_EQ(grid->columnWidth(column), widths[column]) << "column " << column;
  }
}

TEST_F(CMediaPagesTest, AHiddenTabOnlyPendsUntilItIsShown) {
  QTabWidget tabs;
  tabs.addTab(new QWidget, QStringLiteral("other"));
  // The tab widget takes ownership in addTab and deletes the page at the end of the test.
  auto* page = new CMediaListDlg;
  tabs.addTab(page, QStringLiteral("Media List"));
  page->SetHost(&tabs, 1);
  tabs.setCurrentIndex(0);
  tabs.show();
  // A page starts with its refresh pending. This forced one clears the flag, so the check after
  // the broadcast proves that the message set it again.
  page->Refresh(true);
  CMediaFile* item = AddMedia("a.avi");
  MediaListChange kind = kMediaAdded;
  Broadcast(kHubMediaChanged, kind);
  EXPECT_TRUE(page->IsRefreshPending());
  EXPECT_EQ(page->Grid()->model()->rowCount(), 0);
  // Making the tab current is enough to run the pending refresh; the row appears and the only item
  // becomes the selected one.
  tabs.setCurrentIndex(1);
  EXPECT_FALSE(page->IsRefreshPending());
  EXPECT_EQ(page->Grid()->model()->rowCount(), 1);
  EXPECT_EQ(page->Grid()->GetSelectedMedia(), std::vector<CMediaFile*>{item});
}

TEST_F(CMediaPagesTest, RemovingTwoAsksOnceThenTellsTheChangeAndTheList) {
  AddMedia("a.avi");
  AddMedia("b.avi");
  // The properties page has no selection of its own: it removes what is selected in this list's
  // grid.
  CMediaListDlg list;
  CMediaPropDlg page;
  int asked = 0;
  std::u16string question;
  uint32_t style = 0;
  page.SetAsk([&](const utWString_C& text, uint32_t asStyle) {
    ++asked;
    question = text.GetStr();
    style = asStyle;
    return XMB::kIdYes;
  });
  page.SetMediaGrid(list.Grid());
  // Nothing is selected yet; the button has to follow the grid's selection both ways.
  EXPECT_FALSE(page.RemoveButton()->isEnabled());
  list.Grid()->selectAll();
  ASSERT_TRUE(page.RemoveButton()->isEnabled());
  heard_.clear();
  page.RemoveButton()->click();
  EXPECT_EQ(asked, 1);
  // The question names what goes and defaults to No.
  EXPECT_EQ(question, u"Are you sure you want to delete selection(s)?\n\n\"a.avi\"\n\"b.avi\"");
  EXPECT_EQ(style & XMB::kDefaultButtonMask, XMB::kDefaultButton2);
  EXPECT_EQ(photos().GetMediaCount(), 0);
  // Only the page's own messages are compared, since other windows may send too. The object change
  // has to come before the media change.
  std::vector<int32_t> codes;
  for (const HeardMessage& message : heard_)
    if (message.sender == page.HubId()) codes.push_back(message.code);
  EXPECT_EQ(codes, (std::vector<int32_t>{kPrjHubObjectChanged, kHubMediaChanged}));
  EXPECT_EQ(heard_.back().kind, kMediaSelectPlaceMark);
  EXPECT_TRUE(document_.modified);
  EXPECT_EQ(list.Grid()->model()->rowCount(), 0) << "refilled on code 6";
  EXPECT_TRUE(list.Grid()->GetSelectedMedia().empty());
}

TEST_F(CMediaPagesTest, ReportsFillTheRowsOnceAndTheEmptyPlayerForgetsTheItem) {
  CMediaFile* item = AddMedia("a.avi");
  CMediaPropDlg page;
  EXPECT_EQ(page.Player()->Player(), nullptr) << "the media back end starts with the first item, not the page";
  page.ShowMedia(item, true);
  ASSERT_NE(page.Player()->Player(), nullptr);
  CMediaPropGridWnd* grid = page.Grid();
  EXPECT_EQ(grid->Value(CMediaPropGridWnd::kNameRow).toStdString(), "a.avi");
  EXPECT_TRUE(page.FullScreenButton()->isEnabled());
  struct Case {
    const char* text;
    bool handled;
    const char* size;
    const char* duration;
  };
  // The cases run in this order on one page, so each row builds on the one before. The first puts
  // 640 x 480 and 00:12 into the grid; the second empties the size and sets 00:07. The last three
  // must leave both rows alone, so they expect the values of the second.
  const Case cases[] = {
      {"cmd#updateMediaInfo#640 x 480#00:12#12.5", true, "640 x 480", "00:12"},
      {"cmd#updateMediaInfo##00:07#7", true, "", "00:07"},  // a sound file has no size
      {"cmdx#updateMediaInfo#1 x 1#00:01#1", false, "", "00:07"},
      {"Done", false, "", "00:07"},
      {"cmd#updateMediaInfo#1 x 1#00:01#1#9", true, "", "00:07"},  // too many parts
  };
  for (const Case& c : cases) {
    // The result tells whether the text was a known command, not whether it changed a row: the one
    // with too many parts counts as handled and still alters nothing.
    EXPECT_EQ(page.Player()->OnStatusCommand(QString::fromUtf8(c.text)), c.handled) << c.text;
    EXPECT_EQ(grid->Value(CMediaPropGridWnd::kSizeRow).toStdString(), c.size) << c.text;
    EXPECT_EQ(grid->Value(CMediaPropGridWnd::kDurationRow).toStdString(), c.duration) << c.text;
  }
  page.ShowMedia(item, true);
  EXPECT_EQ(grid->Value(CMediaPropGridWnd::kDurationRow).toStdString(), "00:07") << "the same item keeps its rows";
  // Showing no item must also forget which one was shown; otherwise the next call with the same
  // item would be taken as a repeat and leave the rows empty.
  page.ShowMedia(nullptr, true);
  EXPECT_EQ(grid->Value(CMediaPropGridWnd::kNameRow).toStdString(), "");
  EXPECT_FALSE(page.FullScreenButton()->isEnabled());
  page.ShowMedia(item, true);
  EXPECT_EQ(grid->Value(CMediaPropGridWnd::kNameRow).toStdString(), "a.avi") << "shown again after the empty page";
  EXPECT_EQ(page.Player()->Player()->source().fileName().toStdString(), "a.avi");
}

// Every item plays in the one video view, which can go full screen: mp4 files too.
TEST_F(CMediaPagesTest, FullScreenIsOnForEveryItemAlsoMp4) {
  struct Case {
    const char* file;
    bool fullScreen;
  };
  const Case cases[] = {{"a.avi", true}, {"b.mp4", true}, {"c.wav", true}, {"d.MP4", true}};
  CMediaPropDlg page;
  // One page shows the four files in turn, so the button must stay enabled across changes of item;
  // d.MP4 covers an upper-case extension.
  for (const Case& c : cases) {
    page.ShowMedia(AddMedia(c.file), true);
    EXPECT_EQ(page.FullScreenButton()->isEnabled(), c.fullScreen) << c.file;
  }
}

// What the page reports is outside input: a position no offset can hold is not placed, and a
// character beyond ASCII is no digit.
TEST(MediaStatusCommandTest, PositionsNoOffsetCanHoldAreNotPlaced) {
  struct Case {
    const char16_t* seconds;
    bool placed;
    int64_t offset;
  };
  // Offsets count ten million to the second, so an int64_t ends near 922337203685.47 seconds:
  // 922337203686 is too far, while 922337203684.9 is cut to whole seconds and still fits. The low
  // byte of U+0135 is 0x35, the digit 5, so code that narrowed characters would read 5 and 15
  // where 0 and 1 are expected.
  const Case cases[] = {
      {u"inf", false, 0},          {u"-inf", false, 0},
      {u"nan", false, 0},          {u"1e300", false, 0},
      {u"922337203686", false, 0}, {u"922337203684.9", true, 9'223'372'036'840'000'000},
      {u"\u0135", true, 0},        {u"1\u0135", true, 10'000'000},
  };
  for (const Case& c : cases) {
    const std::string label = QString::fromStdU16String(c.seconds).toStdString();
    int64_t offset = 0;
    EXPECT_EQ(MediaOffsetOf(c.seconds, offset), c.placed) << label;
    EXPECT_EQ(offset, c.offset) << label;
  }
}

TEST(MediaStatusCommandTest, PositionsAndReports) {
  struct Case {
    const char16_t* text;
    MediaStatusCommand_S::Kind_E kind;
    bool placed;
    int64_t offset;
  };
  // Positions are cut to whole seconds: 3.9 gives 30'000'000. A negative one is not placed, and a
  // command without a position counts as 0. Doubled # marks do not shift the parts, and of the two
  // numbers in a position change the second, 12.2, is used, giving 120'000'000.
  const Case cases[] = {
      {u"cmd#updateCurrPosition#3.9#00:03", MediaStatusCommand_S::kCurrPosition, true, 30'000'000},
      {u"cmd#updateCurrPosition#-1#00:00", MediaStatusCommand_S::kCurrPosition, false, 0},
      {u"cmd##ntPositionChangeEvent##1#12.2", MediaStatusCommand_S::kPositionChange, true, 120'000'000},
      {u"cmd#ntPlayEvent#", MediaStatusCommand_S::kPlay, true, 0},
      {u"cmd#nothing#1", MediaStatusCommand_S::kNone, true, 0},
      {u"cmdx#updateCurrPosition#3", MediaStatusCommand_S::kNone, true, 30'000'000},
  };
  for (const Case& c : cases) {
    const MediaStatusCommand_S command = ParseMediaStatus(c.text);
    const std::string label = QString::fromStdU16String(c.text).toStdString();
    EXPECT_EQ(command.kind, c.kind) << label;
    int64_t offset = 0;
    EXPECT_EQ(MediaOffsetOf(command.PositionSeconds(), offset), c.placed) << label;
    // Without a known command the offset has no meaning, so only the result of the conversion is
    // checked.
    if (command.kind != MediaStatusCommand_S::kNone) EXPECT_EQ(offset, c.offset) << label;
  }
  EXPECT_EQ(MediaInfoReport(640, 480, 12500), u"cmd#updateMediaInfo#640 x 480#00:12#12.5");
  // Times go in as milliseconds: 3'723'000 is 3723 seconds, or 1 hour, 2 minutes and 3 seconds.
  // The hour part appears only when needed, and a size of 0 x 0 leaves its part empty.
  EXPECT_EQ(MediaInfoReport(0, 0, 3'723'000), u"cmd#updateMediaInfo##1:02:03#3723");
  EXPECT_EQ(PositionReport(3900), u"cmd#updateCurrPosition#3.9#00:03");
  // A seek report holds the old position first and the new one second, the order the parser
  // expects.
  EXPECT_EQ(SeekReport(1000, 2500), u"cmd#ntPositionChangeEvent#1#2.5");
  EXPECT_EQ(StateReport(MediaStatusCommand_S::kStop), u"cmd#ntStopEvent#");
}

TEST_F(CMediaPagesTest, TheTestClipLoadsWithItsSizeAndDuration) {
  const std::filesystem::path clip = Copy("clip.mp4", "clip.mp4");
  photos().AddMediaFile(clip.u16string());
  ASSERT_EQ(photos().GetMediaCount(), 1);
  CMediaPropDlg page;
  page.resize(400, 400);
  page.show();
  page.ShowMedia(photos().Media().front().get(), true);
  CMediaPropGridWnd* grid = page.Grid();
  // Loading runs asynchronously, so the test waits for the duration row to fill; the size comes in
  // the same report and can be read right after.
  ASSERT_TRUE(waitFor([&] { return !grid->Value(CMediaPropGridWnd::kDurationRow).isEmpty(); },
                                              15000));
  EXPECT_EQ(grid->Value(CMediaPropGridWnd::kSizeRow).toStdString(), "64 x 48");
  EXPECT_EQ(grid->Value(CMediaPropGridWnd::kDurationRow).toStdString(), "00:02");
  EXPECT_EQ(page.Player()->Player()->playbackState(), QMediaPlayer::StoppedState) << "no autoplay";
}

// Half a second of silence, mono 8 kHz 16-bit PCM.
void WriteSilentWav(const std::filesystem::path& path) {
  // Counted in bytes: 8000 samples a second at 2 bytes each make 16000, so 8000 bytes last half a
  // second.
  const uint32_t data = 8000;
  std::string bytes = "RIFF";
  const auto put = [&](uint32_t value, int count) {
    // WAV numbers are little-endian, so the low byte goes first: 8000 is written as 40 1F 00 00.
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  // The size leaves out the first 8 bytes: the whole file is 44 + 8000 bytes, so 8036 is written.
  put(36 + data, 4);
  bytes += "WAVEfmt ";
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(8000, 4);
  put(16000, 4);
  put(2, 2);
  put(16, 2);
  bytes += "data";
  put(data, 4);
  bytes.append(data, '\0');
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(CMediaPagesTest, WithoutAnAudioDevicePlayingASoundSaysSoAndThePlayerStaysUp) {
  // Makes the player believe there is no audio device, so the test gives the same result on
  // machines with and without one.
  CMediaPlayerHtmlCtrl::SetAudioCheck([] { return false; });
  const std::filesystem::path sound = tempPath() / "sound.wav";
  WriteSilentWav(sound);
  photos().AddMediaFile(sound.u16string());
  ASSERT_EQ(photos().GetMediaCount(), 1);
  {
    // The inner block destroys the page while the replaced check is still in force.
    CMediaPropDlg page;
    page.resize(400, 400);
    page.show();
    page.ShowMedia(photos().Media().front().get(), true);
    CMediaPlayerHtmlCtrl* player = page.Player();
    // Play is pressed only once the sound is loaded, so the stopped state checked later comes from
    // the missing device and not from a file still loading.
    ASSERT_TRUE(waitFor([&] { return player->Player()->mediaStatus() == QMediaPlayer::LoadedMedia; }, 15000));
    EXPECT_TRUE(player->Notice()->isHidden());
    player->PlayButton()->click();
    EXPECT_FALSE(player->Notice()->isHidden());
    EXPECT_EQ(player->Notice()->text().toStdU16String(), std::u16string(LoadLangString(IDS_NO_AUDIO_DEVICE).GetStr()));
    EXPECT_EQ(player->Player()->playbackState(), QMediaPlayer::StoppedState) << "a sound alone is not started";
    EXPECT_EQ(player->Player()->audioOutput(), nullptr);
    page.Player()->ShowEmptyPage();
  }
  // The check is static and would otherwise stay in force for later tests in the same process.
  CMediaPlayerHtmlCtrl::SetAudioCheck({});
}

}  // namespace
