/*
 * Checks the activity tree without the page around it. A test stores activities, reloads them with
 * Load and calls Rebuild, which fills the tree, selects an item and broadcasts the selection.
 * Changes then arrive through the view hub, as they would from other views, and the tree answers
 * before Broadcast returns. The inherited recorder keeps the test's own broadcasts, sent as -1,
 * beside the tree's, which carry its ListenerId.
 */
#include <QLineEdit>

#include "velorit/ui/activity/tests/ActivityFixture.h"
#include "velorit/ui/activity/ActivityTreeIcons.h"
#include "velorit/ui/activity/CActivityTreeCtrl.h"

namespace {

constexpr SportDuration kHour = kSportHour;

// Ann's activities: C cycling in April 2008; on 2008/5/3 B running at 10:00, A and D cycling at
// 12:00 and 14:00.
class ActivityTreeTest : public ActivityFixture {
 protected:
  // C is the earliest activity and a cycling one, so Cycling comes before Running even though B
  // starts before A. The caller runs Load itself, which lets a test store more activities first.
  void StoreMay() {
    StoreTrack(u"C", CSportDate(2008, 4, 20), 10, CSportObj::kCycling);
    StoreTrack(u"B", CSportDate(2008, 5, 3), 10, CSportObj::kRunning, 3600, -2 * kHour);
    StoreTrack(u"A", CSportDate(2008, 5, 3), 10, CSportObj::kCycling);
    StoreTrack(u"D", CSportDate(2008, 5, 3), 10, CSportObj::kCycling, 3600, 2 * kHour);
  }
  QTreeWidgetItem* Root() const { return tree.topLevelItem(0); }
  QTreeWidgetItem* Item(CSportTrack* track) const { return tree.DayCount() == 0 ? nullptr : Find(track); }
  // Nodes above the activities have no track, so a null argument finds the root, not nothing. The
  // cast is needed because Qt's iterator takes only a non-const tree.
  QTreeWidgetItem* Find(CSportTrack* track) const {
    for (QTreeWidgetItemIterator it(const_cast<CActivityTreeCtrl*>(&tree)); *it; ++it)
      if (CActivityTreeCtrl::TrackOf(*it) == track) return *it;
    return nullptr;
  }
  std::string Selected() const {
    const QList<QTreeWidgetItem*> items = tree.selectedItems();
    return items.isEmpty() ? "" : items.front()->text(0).toStdString();
  }
  // The pointer value 1 stands for no broadcast at all, which keeps it apart from a broadcast of
  // null. It may be compared but never dereferenced.
  CSportTrack* LastSelection() const {
    const std::vector<SentEvent> selections = sent.Of(kAppHubActivitySelected);
    return selections.empty() ? reinterpret_cast<CSportTrack*>(1) : selections.back().activity;
  }
  // Opens the editor on the selected activity and types the text.
  QLineEdit* Type(const QString& text) {
    tree.editItem(tree.currentItem());
    QLineEdit* editor = tree.GetEditControl();
    // If no editor opened, the caller gets null and has to check for it before sending keys.
    if (editor) editor->setText(text);
    return editor;
  }
  // The track is marked before the broadcast, so listeners already see it as deleted. The object
  // itself is not freed here.
  void RemoveByHub(CSportTrack* track) {
    track->MarkDeleted();
    SportDataChange_S change;
    change.kind = SportDataChange_S::kActivityRemoved;
    change.activity = track;
    GetAppMsgHub().Broadcast(-1, kAppHubSportDataChanged, change);
  }

  // As a member of the derived fixture the tree is made after the recorder and the workspace of
  // the base fixtures and destroyed before them.
  CActivityTreeCtrl tree;
};

TEST_F(ActivityTreeTest, LevelsAreUserSportTypeMonthAndActivityInTheirOrder) {
  StoreMay();
  Load();
  // The result counts activities, not nodes. Null asks for the default selection, the latest day's
  // first activity.
  EXPECT_EQ(tree.Rebuild(nullptr), 4);
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(Dump(Root()), "Ann[Cycling[2008/4[C],2008/5[A,D]],Running[2008/5[B]]]");
  // Root, last sport type and last month open; the selected activity's month too.
  EXPECT_TRUE(Root()->isExpanded());
  EXPECT_TRUE(Root()->child(1)->isExpanded());
  EXPECT_TRUE(Root()->child(1)->child(0)->isExpanded());
  // April is neither the last month of the tree nor the month of the selected activity, so it
  // stays closed, while May below it opens for A.
  EXPECT_FALSE(Root()->child(0)->child(0)->isExpanded());
  EXPECT_TRUE(Root()->child(0)->child(1)->isExpanded());
  // The latest day's first activity in tree order is A, although B started earlier that day.
  EXPECT_EQ(Selected(), "A");
  EXPECT_EQ(tree.GetSelectedTrack(), Track(u"A"));
  ASSERT_FALSE(sent.Of(kAppHubActivitySelected).empty());
  EXPECT_EQ(sent.Of(kAppHubActivitySelected).back().sender, tree.ListenerId());
  EXPECT_EQ(LastSelection(), Track(u"A"));
  // Two sport types on one day: the day leads to the activity inserted first.
  EXPECT_EQ(tree.DayItem(CSportDate(2008, 5, 3)), Find(Track(u"A")));
  EXPECT_EQ(tree.DayItem(CSportDate(2008, 4, 20)), Find(Track(u"C")));
  // Days are counted once across sport types: four activities lie on two days.
  EXPECT_EQ(tree.DayCount(), 2);
  EXPECT_EQ(tree.DayItem(CSportDate(2008, 5, 4)), nullptr);
  EXPECT_EQ(tree.DayItem(CSportDate()), nullptr);
}

TEST_F(ActivityTreeTest, EachLevelShowsItsPictureOnlyActivitiesAreEditableAndNoneIsCheckable) {
  StoreMay();
  Load();
  tree.Rebuild(nullptr);
  // QIcon has no comparison of its own, so the icons are compared as rendered images.
  const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
  const QImage folder = picture(ActivityTreeIcon(kActivityFolderIcon));
  // By depth: the user, the sport types, the months, the activities.
  const QImage pictures[] = {picture(ActivityTreeIcon(kActivityRootIcon)), folder, folder,
                             picture(ActivityTreeIcon(kActivityItemIcon))};
  EXPECT_NE(pictures[0], folder);
  EXPECT_NE(pictures[3], folder);
  // A plain item's flags are the yardstick. Qt makes items user-checkable by default, so the flags
  // alone say nothing about a check box; one appears only when an item has check state data, which
  // is tested below.
  const Qt::ItemFlags nodeFlags = QTreeWidgetItem().flags();
  int counts[4] = {};
  for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
    const QTreeWidgetItem* item = *it;
    const std::string text = item->text(0).toStdString();
    int depth = 0;
    // Depth is the number of ancestors: 0 for the user, 3 for an activity.
    for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent()) ++depth;
    // This must stop the test before depth is used as an index, since both arrays have four
    // entries.
    ASSERT_LT(depth, 4) << text;
    ++counts[depth];
    const bool activity = depth == 3;
    EXPECT_EQ(picture(item->icon(0)), pictures[depth]) << text;
    EXPECT_EQ(item->flags(), activity ? nodeFlags | Qt::ItemIsEditable : nodeFlags) << text;
    EXPECT_FALSE(item->data(0, Qt::CheckStateRole).isValid()) << text;
    // An activity's name, elided in a narrow pane, is whole in its tooltip.
    EXPECT_EQ(item->data(0, Qt::ToolTipRole).toString(), activity ? item->text(0) : QString()) << text;
    CSportTrack* track = CActivityTreeCtrl::TrackOf(item);
    EXPECT_EQ(track, activity ? Track(reinterpret_cast<const char16_t*>(item->text(0).utf16())) : nullptr)
        << text;
  }
  // Three months, because May 2008 appears under both sport types.
  EXPECT_EQ(std::vector<int>(counts, counts + 4), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ActivityTreeTest, AWantedActivityIsSelectedInsteadOfTheLatest) {
  StoreMay();
  Load();
  // The wanted activity lies on an earlier day than A, so the default choice would show.
  tree.Rebuild(Track(u"C"));
  EXPECT_EQ(Selected(), "C");
  EXPECT_EQ(LastSelection(), Track(u"C"));
}

TEST_F(ActivityTreeTest, AUserWithoutActivitiesShowsTheSelectedRootAndSendsNull) {
  EXPECT_EQ(tree.Rebuild(nullptr), 0);
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(Dump(Root()), "Ann");
  EXPECT_EQ(Selected(), "Ann");
  // An empty tree still sends one selection, with null, so that other views can drop the activity
  // they show.
  ASSERT_EQ(sent.Of(kAppHubActivitySelected).size(), 1u);
  EXPECT_EQ(LastSelection(), nullptr);
}

TEST_F(ActivityTreeTest, RemovingAMonthsOnlyActivitySelectsTheNextMonthElseThePreviousTheSportTypeStays) {
  StoreMay();
  StoreTrack(u"E", CSportDate(2008, 6, 1), 10, CSportObj::kCycling);
  Load();
  tree.Rebuild(Track(u"C"));
  // C is April's only activity, so the month goes with it and the selection moves to the first
  // activity of the next month, A in May.
  RemoveByHub(Track(u"C"));
  EXPECT_EQ(Dump(Root()), "Ann[Cycling[2008/5[A,D],2008/6[E]],Running[2008/5[B]]]");
  EXPECT_EQ(Selected(), "A");
  EXPECT_TRUE(Root()->child(0)->child(0)->isExpanded());
  EXPECT_EQ(LastSelection(), Track(u"A"));

  // Closing May first shows that the coming selection opens it again.
  Root()->child(0)->child(0)->setExpanded(false);
  tree.SelectTrack(Track(u"E"));
  // June is the last month, so there is no next one and the selection falls back to May.
  RemoveByHub(Track(u"E"));
  EXPECT_EQ(Dump(Root()), "Ann[Cycling[2008/5[A,D]],Running[2008/5[B]]]");
  EXPECT_EQ(Selected(), "A");
  EXPECT_TRUE(Root()->child(0)->child(0)->isExpanded());

  // Running has no other month to move to. Its node stays, empty, nothing is selected and null is
  // sent.
  RemoveByHub(Track(u"B"));
  EXPECT_EQ(Dump(Root()), "Ann[Cycling[2008/5[A,D]],Running]");
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(LastSelection(), nullptr);
}

TEST_F(ActivityTreeTest, RemovingADaysFirstActivityLeadsTheDayToItsNextOne) {
  StoreMay();
  Load();
  tree.Rebuild(nullptr);
  RemoveByHub(Track(u"A"));
  // D, the next cycling activity, is selected and now starts the day.
  EXPECT_EQ(Selected(), "D");
  EXPECT_EQ(tree.DayItem(CSportDate(2008, 5, 3)), Find(Track(u"D")));
  // With A and D gone no cycling activity is left on that day, so the day leads to B under the
  // other sport type.
  RemoveByHub(Track(u"D"));
  EXPECT_EQ(tree.DayItem(CSportDate(2008, 5, 3)), Find(Track(u"B")));
}

TEST_F(ActivityTreeTest, OnlyActivitiesOpenTheLabelEditor) {
  StoreMay();
  Load();
  tree.Rebuild(nullptr);
  tree.setCurrentItem(Root()->child(0));
  tree.editItem(Root()->child(0));
  EXPECT_EQ(tree.GetEditControl(), nullptr);
  // The same call on an activity does open the editor, so the null above comes from the kind of
  // item.
  tree.SelectTrack(Track(u"A"));
  tree.editItem(tree.currentItem());
  EXPECT_NE(tree.GetEditControl(), nullptr);
}

TEST_F(ActivityTreeTest, RenamingStoresTheNameAndSendsTheLineEmptyAndSameNamesAndEscDoNot) {
  StoreMay();
  Load();
  tree.Rebuild(nullptr);
  CSportTrack* a = Track(u"A");
  struct Case {
    const char* name;
    QString text;
    int key;
    std::u16string stored;
    bool sends;
    bool reopens;
  };
  // The cases build on each other: the activity is still A until \"new\" makes it Evening, and
  // \"taken\" starts from there. C already exists, so that name is stored as C(1). Return and
  // Enter both accept the text.
  const Case cases[] = {
      {"empty", QString(), Qt::Key_Return, u"A", false, true},
      {"same", QStringLiteral("A"), Qt::Key_Return, u"A", false, false},
      {"escape", QStringLiteral("Evening"), Qt::Key_Escape, u"A", false, false},
      {"new", QStringLiteral("Evening"), Qt::Key_Return, u"Evening", true, false},
      {"taken", QStringLiteral("C"), Qt::Key_Enter, u"C(1)", true, false},
  };
  for (const Case& c : cases) {
    tree.SelectTrack(a);
    // Drops what earlier cases sent, so the count below belongs to this case alone.
    sent.Clear();
    QLineEdit* editor = Type(c.text);
    ASSERT_NE(editor, nullptr) << c.name;
    Key(editor, c.key);
    EXPECT_TRUE(waitFor([&] { return (tree.GetEditControl() != nullptr) == c.reopens; })) << c.name;
    EXPECT_EQ(Str(a->GetTrackName()), c.stored) << c.name;
    // The item has to show the name as stored, which for \"taken\" differs from the text typed.
    EXPECT_EQ(tree.currentItem()->text(0).toStdU16String(), c.stored) << c.name;
    const std::vector<SentEvent> changes = sent.Of(kAppHubSportDataChanged);
    ASSERT_EQ(changes.size(), c.sends ? 1u : 0u) << c.name;
    if (c.sends) {
      EXPECT_EQ(changes[0].sender, tree.ListenerId());
      EXPECT_EQ(changes[0].kind, SportDataChange_S::kChanged);
      EXPECT_EQ(changes[0].activity, a);
    }
    // The empty name leaves an editor open; it is cancelled here so that the next case starts
    // without one.
    if (tree.GetEditControl()) Key(tree.GetEditControl(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return tree.GetEditControl() == nullptr; })) << c.name;
  }
}

TEST_F(ActivityTreeTest, HubMessagesRebuildRemoveAndSelect) {
  StoreMay();
  Load();
  tree.Rebuild(nullptr);
  // Another view's selection is followed and sent on.
  sent.Clear();
  GetAppMsgHub().Broadcast(-1, kAppHubActivitySelected, Track(u"B"));
  EXPECT_EQ(Selected(), "B");
  EXPECT_EQ(LastSelection(), Track(u"B"));
  // A changed activity rebuilds around the selection.
  Track(u"B")->Rename(utWString_C(u"Run"));
  SportDataChange_S change;
  GetAppMsgHub().Broadcast(-1, kAppHubSportDataChanged, change);
  // The rebuild keeps B selected and shows its new name, so the selection is tied to the activity
  // and not to its text.
  EXPECT_EQ(Selected(), "Run");
  // Changed users rebuild with the latest day's first activity.
  UsersChange_S users;
  users.kind = UsersChange_S::kActiveUserSet;
  // Unlike a changed activity, a change of users does not keep the selection: Run was selected and
  // A takes its place.
  GetAppMsgHub().Broadcast(-1, kAppHubUsersChanged, users);
  EXPECT_EQ(Selected(), "A");
  // Other kinds of 302 leave the tree.
  change.kind = SportDataChange_S::kLinePointsChanged;
  Track(u"A")->Rename(utWString_C(u"Later"));
  GetAppMsgHub().Broadcast(-1, kAppHubSportDataChanged, change);
  // The track is already called Later; the old text in the tree shows that this kind caused no
  // rebuild.
  EXPECT_EQ(Selected(), "A");
}

}  // namespace
