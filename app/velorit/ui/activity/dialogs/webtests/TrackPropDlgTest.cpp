/*
 * Checks the dialogs that edit an activity's properties and its bound equipment, and the tick grid
 * behind the second. The dialogs are not run modally: a test builds one on a stored activity,
 * changes its widgets or its grid model, calls accept() and then reads the activity back. What was
 * announced is taken from the fixture's recorded hub events, and what the user was told from its
 * recorded messages. A refused accept() shows in result(), which then is not Accepted.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "velorit/ui/activity/dialogs/CActivityBoundEquipDlg.h"
#include "velorit/ui/activity/dialogs/CActivityTrackPropDlg.h"
#include "velorit/ui/activity/dialogs/CEquipCheckGridListWnd.h"
#include "velorit/CSportEquipment.h"
#include "velorit/CSportStyle.h"
#include "velorit/ui/activity/dialogs/webtests/DialogFixture.h"

namespace {

class TrackPropDlgTest : public DialogFixture {
 protected:
  CSportEquipment* Item(const char16_t* name, int32_t sportType) {
    CSportEquipment* item = user->CreateEquipment();
    item->SetName(utWString_C(name));
    item->SetSportType(sportType);
    return item;
  }
  // Copies the bound equipment into a vector so that it can be compared in one step. GetNext moves
  // pos on by itself, which is why the loop has no step of its own.
  static std::vector<CSportEquipment*> Bound(const CSportTrack& track) {
    utList_C<CSportEquipment*> list;
    track.GetEquipment(list);
    std::vector<CSportEquipment*> items;
    for (utListNode_S* pos = list.GetHeadPosition(); pos;) items.push_back(utList_C<CSportEquipment*>::GetNext(pos));
    return items;
  }
  static std::string Zone(const CActivityTrackPropDlg& dlg) {
    // Reads the data behind the entry, the zone's Windows standard name, and not the text on
    // display.
    return dlg.TimeZoneList()->currentData().toString().toStdString();
  }
};

TEST_F(TrackPropDlgTest, NoStoredZoneShowsTheComputersZone) {
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  const QString current = CTimeZoneList::CurrentStdName();
  // Without a Windows name for the computer's zone there is nothing to compare with, so the test
  // is skipped instead of failing on such a machine.
  if (current.isEmpty()) GTEST_SKIP() << "the computer's zone has no Windows name";
  CActivityTrackPropDlg dlg(ride);
  EXPECT_EQ(Zone(dlg), current.toStdString());
}

TEST_F(TrackPropDlgTest, AnUnknownZoneShowsTheFirstZoneOfTheSameBias) {
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  // The bias is in minutes and negative east of Greenwich: -60 is one hour ahead of UTC. The name
  // matches no zone, so the bias is all the dialog has to go by.
  ride->SetTimeZone(-60, false, utWString_C(u"Nowhere Standard Time"));
  CActivityTrackPropDlg dlg(ride);
  const auto& zones = dlg.Zones().Entries();
  // The expected zone is looked up in the dialog's own list, so the test does not depend on which
  // zone of that bias comes first.
  const auto first = std::find_if(zones.begin(), zones.end(), [](const TimeZoneEntry& z) { return z.zone.Bias == -60; });
  ASSERT_NE(first, zones.end());
  EXPECT_EQ(Zone(dlg), first->standardName.toStdString());
}

TEST_F(TrackPropDlgTest, OkWritesTheFieldsWidthsAndOpaqueColours) {
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  // List position p stands for width p + 1, tried at 0 for 1 and at 7 for 8. Both passes write to
  // the same activity through a new dialog.
  for (const auto& [position, width] : {std::pair{0, 1}, std::pair{7, 8}}) {
    CActivityTrackPropDlg dlg(ride);
    dlg.WidthList()->setCurrentIndex(position);
    // The alpha of 40 must not reach the style: the stored colour is expected with 255.
    dlg.SetColor(QColor(10, 20, 30, 40));
    dlg.NameEdit()->setText(QStringLiteral("Evening"));
    dlg.TimeZoneList()->setCurrentIndex(dlg.TimeZoneList()->findData(QStringLiteral("W. Europe Standard Time")));
    dlg.DaylightBox()->setChecked(true);
    // Cleared right before accept(), so the single change expected below is the one that OK
    // announces, in the second pass too.
    sent.Clear();
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(ride->GetStyle()->GetWidth(), width);
    EXPECT_EQ(ride->GetStyle()->GetColor(), MakeColor(10, 20, 30, 255));
    EXPECT_EQ(Str(ride->GetTrackName()), u"Evening");
    int32_t bias = 0;
    bool daylight = false;
    utWString_C zone;
    ride->GetTimeZone(bias, daylight, zone);
    // Daylight saving is kept as a flag of its own; the bias stays at the zone's -60 and does not
    // become -120.
    EXPECT_EQ(bias, -60);
    EXPECT_TRUE(daylight);
    ASSERT_EQ(sent.Of(kAppHubSportDataChanged).size(), 1u);
    EXPECT_EQ(sent.Of(kAppHubSportDataChanged)[0].kind, SportDataChange_S::kChanged);
    // The change names the activity's line as its object, not the activity itself.
    EXPECT_EQ(sent.Of(kAppHubSportDataChanged)[0].object, ride->GetLine());
  }
}

TEST_F(TrackPropDlgTest, AnEmptyNameKeepsTheDialogOpen) {
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  // The stored name is read back and kept for the comparison, not assumed to be the text passed
  // in.
  const std::u16string name = Str(ride->GetTrackName());
  CActivityTrackPropDlg dlg(ride);
  dlg.NameEdit()->clear();
  dlg.accept();
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "You must give a name.");
  EXPECT_EQ(Str(ride->GetTrackName()), name);
  EXPECT_TRUE(sent.Of(kAppHubSportDataChanged).empty());
}

TEST_F(TrackPropDlgTest, AnOwnerChangeMovesTheActivityToTheOtherUser) {
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  CSportUser* bob = db.NewUser(utWString_C(u"Bob"), false);
  ASSERT_NE(bob, nullptr);
  CActivityTrackPropDlg dlg(ride);
  // The list has to start on the present owner, or choosing Bob would not prove a change.
  ASSERT_EQ(dlg.UserList()->currentData().toInt(), user->GetID());
  dlg.UserList()->setCurrentIndex(dlg.UserList()->findData(bob->GetID()));
  dlg.accept();
  EXPECT_EQ(ride->GetOwnerID(), bob->GetID());
  EXPECT_FALSE(Listed(ride)) << "no longer among the active user's activities";
}

TEST_F(TrackPropDlgTest, WithoutAnActivityEverythingIsDisabledAndOkDoesNothing) {
  CActivityTrackPropDlg dlg(nullptr);
  EXPECT_FALSE(dlg.NameEdit()->isEnabled());
  EXPECT_FALSE(dlg.EquipmentButton()->isEnabled());
  // With no activity to write to, accept() has to return without closing the dialog as accepted.
  dlg.accept();
  EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(TrackPropDlgTest, EquipmentOkWithNothingTickedWritesAnEmptyList) {
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  CSportEquipment* bike = Item(u"Bike", CSportObj::kCycling);
  ride->SetEquipment({bike});
  CActivityBoundEquipDlg dlg(ride);
  ASSERT_EQ(dlg.Grid()->Items().size(), 1u);
  EXPECT_EQ(dlg.Grid()->Checked(), std::vector<CSportEquipment*>{bike});
  // Clears the tick through the model, in column 0, which holds the tick boxes.
  dlg.Grid()->Model()->setData(dlg.Grid()->Model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  dlg.accept();
  // No ticks is a valid answer that clears the binding; it is not taken as "nothing changed", and
  // it is announced once like other changes.
  EXPECT_TRUE(Bound(*ride).empty());
  EXPECT_EQ(sent.Of(kAppHubSportDataChanged).size(), 1u);
}

TEST_F(TrackPropDlgTest, EquipmentViewsResetTheTicksAndOkBindsOnlyTheTickedRows) {
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  CSportEquipment* bike = Item(u"Bike", CSportObj::kCycling);
  CSportEquipment* shoes = Item(u"Shoes", CSportObj::kRunning);
  // The shoes are bound although they are for running and the activity is a cycling one, so the
  // view by type will hide a bound item.
  ride->SetEquipment({shoes});
  CActivityBoundEquipDlg dlg(ride);
  EXPECT_EQ(dlg.TrackTypeButton()->text().toStdString(), "Cycling");
  EXPECT_EQ(dlg.Grid()->Items().size(), 2u);
  // This tick is made in the full view and is never accepted, so it must be gone after the switch.
  dlg.Grid()->Model()->setData(dlg.Grid()->Model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  dlg.OnTrackType();
  // The view by type leaves the bike alone. The bike is not in the stored binding, so no row is
  // ticked.
  EXPECT_EQ(dlg.Grid()->Items(), std::vector<CSportEquipment*>{bike});
  EXPECT_TRUE(dlg.Grid()->Checked().empty()) << "the ticks start again from the stored binding";
  dlg.Grid()->Model()->setData(dlg.Grid()->Model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  dlg.accept();
  // OK replaces the whole binding with the ticked rows on view; an item hidden by the view loses
  // its binding.
  EXPECT_EQ(Bound(*ride), std::vector<CSportEquipment*>{bike}) << "the hidden running shoes are no longer bound";
}

TEST_F(TrackPropDlgTest, TheInUseColumnComesOnlyWhenAskedFor) {
  CSportEquipment* bike = Item(u"Bike", CSportObj::kCycling);
  bike->SetInUse(true);
  CEquipCheckGridListWnd grid;
  grid.Fill({bike}, {}, false);
  EXPECT_EQ(grid.Model()->columnCount(), 3);
  // The same grid is filled a second time, so the extra column has to appear on a grid already in
  // use. It comes last, at index 3, and the name stays in column 1.
  grid.Fill({bike}, {}, true);
  ASSERT_EQ(grid.Model()->columnCount(), 4);
  EXPECT_EQ(grid.Model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), "Current In Use");
  EXPECT_EQ(grid.Model()->data(grid.Model()->index(0, 3), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(grid.Model()->data(grid.Model()->index(0, 1), Qt::DisplayRole).toString().toStdString(), "Bike");
}

}  // namespace
