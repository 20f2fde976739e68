#include "carvello/ui/widgets/CPrjTreeCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QScrollBar>
#include <QToolTip>
#include <functional>
#include <memory>

#include "carvello/ui/widgets/CPrjTreeDlg.h"
#include "carvello/CarvelloHubCodes.h"
#include "FileSizeLimit.h"
#include "LangText.h"
#include "carvello/ui/widgets/MapViewCommands.h"
#include "carvello/PlanList.h"
#include "carvello/PlanTreeTexts.h"
#include "carvello/ui/widgets/PlannerArtwork.h"
#include "carvello/ui/widgets/tests/PlannerUiFixture.h"
#include "ScopedEnv.h"

namespace {

class CPrjTreeCtrlTest : public PlannerUiFixture {
 protected:
  CPrjTreeCtrlTest() {
    alps = CreatePlanProject(g_planProjects, utWString_C(u"Alps"));
    pass = MakeRoute(alps, 4);
    pass->SetName(utWString_C(u"Pass"));
    home = alps->AddPlaceMark(utWString_C(u"Home"), nullptr, 0.0, 0.0, 0.0);
    coast = CreatePlanProject(g_planProjects, utWString_C(u"Coast"));
    shore = MakeRoute(coast, 3);
    g_pCurrentPlanProject = alps;
    pane = std::make_unique<CPrjTreeDlg>();
    pane->resize(250, 400);
    pane->show();
  }

  CPrjTreeCtrl* tree() const { return pane->Tree(); }
  QTreeWidgetItem* item(const void* object) const { return tree()->ItemOf(object); }
  template <typename Payload, typename... Value>
  static void Send(utHubCode_T<Payload> code, const Value&... payload) {
    GetPrjMsgHub().Broadcast(-1, code, payload...);
  }
  static void SendChange(int32_t kind, vrkObj_C* object) {
    utHubObjectChange_S change{kind, object, 0};
    Send(kPrjHubObjectChanged, change);
  }

  CPlanProject* alps = nullptr;
  CPlanRoute* pass = nullptr;
  CPlaceMark* home = nullptr;
  CPlanProject* coast = nullptr;
  CPlanRoute* shore = nullptr;
  std::unique_ptr<CPrjTreeDlg> pane;
};

TEST_F(CPrjTreeCtrlTest, TheTreeShowsEveryPlanWithTheCurrentOneBoldAndSelected) {
  QTreeWidgetItem* root = tree()->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text(0), QStringLiteral("Project Tree  -  (2 projects)"));
  EXPECT_EQ(tree()->GetItemKind(root), CPrjTreeCtrl::kRootItem);
  ASSERT_EQ(root->childCount(), 2);
  EXPECT_EQ(item(pass)->text(0), QStringLiteral("Pass(1 - 4)"));
  EXPECT_EQ(item(home)->text(0), QStringLiteral("Home(A)"));
  EXPECT_EQ(item(home)->parent(), item(alps));
  EXPECT_TRUE(item(alps)->font(0).bold());
  EXPECT_FALSE(item(coast)->font(0).bold());
  EXPECT_EQ(tree()->currentItem(), item(alps));
  EXPECT_EQ(tree()->SelectedObject<CPlanProject>(), alps);
  EXPECT_EQ(tree()->SelectedObject<CPlanRoute>(), nullptr) << "a project is read only as a project";
  EXPECT_EQ(tree()->GetItemKind(nullptr), CPrjTreeCtrl::kNoItem);
}

// The items point into the plans of the open project: none is left once it closes.
TEST_F(CPrjTreeCtrlTest, TheItemsGoWithTheProjectThatCloses) {
  ASSERT_NE(item(alps), nullptr);
  mgr.CloseProject(true);
  EXPECT_TRUE(g_planProjects.empty());
  EXPECT_EQ(g_pCurrentPlanProject, nullptr);
  EXPECT_EQ(tree()->topLevelItemCount(), 0);
  EXPECT_EQ(item(alps), nullptr);
  EXPECT_EQ(item(pass), nullptr);
  EXPECT_EQ(tree()->SelectedObject<CPlanProject>(), nullptr);
}

// Each item holds its plan object with its type: it reads back as that type only, and the root
// holds none.
TEST_F(CPrjTreeCtrlTest, ItemsGiveTheirObjectsOnlyAsTheTypeTheyHold) {
  struct Case {
    const char* name;
    QTreeWidgetItem* item;
    const void* project;
    const void* route;
    const void* placeMark;
    const char16_t* itemName;
  };
  const Case cases[] = {
      {"root", tree()->topLevelItem(0), nullptr, nullptr, nullptr, u""},
      {"project", item(coast), coast, nullptr, nullptr, u"Coast"},
      {"route", item(pass), nullptr, pass, nullptr, u"Pass"},
      {"placemark", item(home), nullptr, nullptr, home, u"Home"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.item, nullptr) << c.name;
    EXPECT_EQ(CPrjTreeCtrl::ObjectOf<CPlanProject>(c.item), c.project) << c.name;
    EXPECT_EQ(CPrjTreeCtrl::ObjectOf<CPlanRoute>(c.item), c.route) << c.name;
    EXPECT_EQ(CPrjTreeCtrl::ObjectOf<CPlaceMark>(c.item), c.placeMark) << c.name;
    EXPECT_EQ(std::u16string(tree()->ItemName(c.item).GetStr()), std::u16string(c.itemName)) << c.name;
  }
  tree()->setCurrentItem(item(home));
  EXPECT_EQ(tree()->SelectedObject<CPlaceMark>(), home);
  EXPECT_EQ(tree()->SelectedObject<CPlanProject>(), nullptr);
  EXPECT_EQ(CPrjTreeCtrl::ObjectOf<CPlaceMark>(nullptr), nullptr);
}

// A label wider than the pane is shown whole, with the tree scrolling sideways to it.
TEST_F(CPrjTreeCtrlTest, ALongLabelIsShownWhole) {
  pass->SetName(utWString_C(u"Over the pass to the lakes and back along the river"));
  SendChange(kPlanRouteRemovedOrRenamed, pass->m_pLine);
  QApplication::processEvents();
  const QString text = item(pass)->text(0);
  ASSERT_TRUE(text.startsWith(QStringLiteral("Over the pass"))) << text.toStdString();
  const QRect shown = tree()->visualItemRect(item(pass));
  EXPECT_GE(shown.right() - tree()->indentation(), QFontMetrics(item(pass)->font(0)).horizontalAdvance(text))
      << "the column holds the whole label";
  EXPECT_GT(tree()->horizontalScrollBar()->maximum(), 0) << "the tree scrolls to it";
}

// The pointer resting on a label the pane shows only part of shows the whole label in a tip; a
// label shown whole gets none.
TEST_F(CPrjTreeCtrlTest, ACutLabelIsShownWholeInATip) {
  pass->SetName(utWString_C(u"Over the pass to the lakes and back along the river"));
  SendChange(kPlanRouteRemovedOrRenamed, pass->m_pLine);
  QApplication::processEvents();
  const auto rest = [&](const void* object) {
    const QPoint at = tree()->visualItemRect(item(object)).center();
    QHelpEvent help(QEvent::ToolTip, at, tree()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree()->viewport(), &help);
  };
  ASSERT_FALSE(QToolTip::isVisible());
  struct Case {
    const char* name;
    const void* object;
    bool scrolled;
    QString tip;
  };
  const Case cases[] = {
      {"shown whole", home, false, QString()},
      {"its end beyond the pane", pass, false,
       QStringLiteral("Over the pass to the lakes and back along the river(1 - 4)")},
      {"its start beyond the pane", home, true, QStringLiteral("Home(A)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree()->horizontalScrollBar()->setValue(c.scrolled ? tree()->horizontalScrollBar()->maximum() : 0);
    EXPECT_EQ(tree()->CutLabel(item(c.object)), c.tip);
    rest(c.object);
    EXPECT_EQ(QToolTip::isVisible(), !c.tip.isEmpty());
    if (!c.tip.isEmpty()) {
      EXPECT_EQ(QToolTip::text(), c.tip);
    }
  }
  QToolTip::hideText();
}

TEST_F(CPrjTreeCtrlTest, AnEmptyPlanListGetsOneNewProject) {
  g_pCurrentPlanProject = nullptr;
  g_planProjects.clear();
  tree()->RebuildTree();
  ASSERT_EQ(g_planProjects.size(), 1u);
  EXPECT_EQ(Text(g_planProjects.front()->GetName()), u"New Project");
  EXPECT_EQ(g_pCurrentPlanProject, g_planProjects.front().get());
  EXPECT_EQ(tree()->topLevelItem(0)->text(0), QStringLiteral("Project Tree  -  (1 projects)"));
}

TEST_F(CPrjTreeCtrlTest, HubMessagesKeepTheItemsInStep) {
  CPlaceMark* added = nullptr;
  CPlanRoute* addedRoute = nullptr;
  struct Case {
    const char* name;
    std::function<void()> send;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"0 rebuilds",
       [&] {
         coast->SetName(utWString_C(u"Sea"));
         Send(kHubRefresh);
       },
       [&] { EXPECT_EQ(item(coast)->text(0), QStringLiteral("Sea")); }},
      {"8 selects the placemark",
       [&] {
         PlanPlaceMarkPick_S selection{home->m_pPOI, 1};
         Send(kHubPlaceMarkSelected, selection);
       },
       [&] { EXPECT_EQ(tree()->currentItem(), item(home)); }},
      {"9 selects the route",
       [&] {
         PlanRoutePick_S selection{pass->m_pLine, 1};
         Send(kHubRouteSelected, selection);
       },
       [&] { EXPECT_EQ(tree()->currentItem(), item(pass)); }},
      {"12/0 of a placemark relabels it",
       [&] {
         home->SetName(utWString_C(u"Hut"));
         SendChange(kPlanObjectChanged, home->m_pPOI);
       },
       [&] {
         EXPECT_EQ(item(home)->text(0), QStringLiteral("Hut(A)"));
         EXPECT_EQ(tree()->currentItem(), item(home));
       }},
      {"12/1 adds the route",
       [&] {
         addedRoute = MakeRoute(alps, 2, 50.0);
         SendChange(kPlanRouteAdded, addedRoute->m_pLine);
       },
       [&] {
         ASSERT_NE(item(addedRoute), nullptr);
         EXPECT_EQ(item(addedRoute)->parent(), item(alps));
         EXPECT_EQ(tree()->currentItem(), item(addedRoute));
       }},
      {"12/2 rebuilds with the new name",
       [&] {
         pass->SetName(utWString_C(u"Col"));
         SendChange(kPlanRouteRemovedOrRenamed, pass->m_pLine);
       },
       [&] { EXPECT_EQ(item(pass)->text(0).left(4), QStringLiteral("Col(")); }},
      {"12/3 adds the placemark",
       [&] {
         added = alps->AddPlaceMark(utWString_C(u"Inn"), nullptr, 0.0, 0.01, 0.0);
         SendChange(kPlanPlaceMarkAdded, added->m_pPOI);
       },
       [&] {
         ASSERT_NE(item(added), nullptr);
         EXPECT_EQ(tree()->currentItem(), item(added));
       }},
      {"12/4 drops the removed placemark",
       [&] {
         alps->RemovePlaceMark(added);
         utHubObjectChange_S change{kPlanPlaceMarkRemoved, nullptr, 7};
         Send(kPrjHubObjectChanged, change);
       },
       [&] { EXPECT_EQ(item(alps)->childCount(), 3) << "two routes and one placemark"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.send();
    c.check();
  }
  EXPECT_TRUE(CCarvelloApp::Instance().IsModified()) << "a code 12 marks the workspace modified";
}

// A placemark that takes a logger slot before the others moves their letters: every item shows
// the slot the map and the mapping list show.
TEST_F(CPrjTreeCtrlTest, AddedPlacemarksRelabelTheOthers) {
  CPlanProject* trip = CreatePlanProject(g_planProjects, utWString_C(u"Trip"));
  g_pCurrentPlanProject = trip;
  tree()->RebuildTree();
  CPlanRoute* line = MakeRoute(trip, 3);
  SendChange(kPlanRouteAdded, line->m_pLine);
  CPlaceMark* zed = trip->AddPlaceMark(utWString_C(u"Zed"), line, 0.0, 0.001, 0.0);
  SendChange(kPlanPlaceMarkAdded, zed->m_pPOI);
  ASSERT_NE(item(zed), nullptr);
  CPlaceMark* alpha = trip->AddPlaceMark(utWString_C(u"Alpha"), nullptr, 0.0, 0.01, 0.0);
  SendChange(kPlanPlaceMarkAdded, alpha->m_pPOI);
  const QString zedText = LangQString(PlaceMarkItemText(zed));
  ASSERT_NE(item(alpha), nullptr);
  const QString alphaText = LangQString(PlaceMarkItemText(alpha));
  EXPECT_NE(zedText, alphaText) << "two placemarks, two slots";
  EXPECT_EQ(item(zed)->text(0), zedText);
  EXPECT_EQ(item(alpha)->text(0), alphaText);
}

TEST_F(CPrjTreeCtrlTest, RenamesFollowTheRules) {
  HubLog log;
  struct Case {
    const char* name;
    const void* object;
    const char16_t* text;
    bool accepted;
  };
  const Case cases[] = {
      {"empty text", home, u"", false},
      {"unchanged", home, u"Home", false},
      {"a placemark to a project's name", home, u"Coast", false},
      {"a project to another project's name", alps, u"Coast", false},
      {"a placemark to another placemark's name", home, u"Pass", true},
      {"a route", pass, u"Col", true},
      {"a project", alps, u"Mountains", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tree()->ApplyRename(item(c.object), utWString_C(c.text)), c.accepted) << c.name;
  EXPECT_EQ(Text(home->GetName()), u"Pass");
  EXPECT_EQ(Text(pass->GetName()), u"Col");
  EXPECT_EQ(Text(alps->GetName()), u"Mountains");
  EXPECT_EQ(item(pass)->text(0), QStringLiteral("Col(1 - 4)"));
  ASSERT_EQ(log.codes, (std::vector<int32_t>{kPrjHubObjectChanged, kPrjHubObjectChanged}));
  EXPECT_EQ(log.senders[0], tree()->ListenerId());
  EXPECT_EQ(log.changes[0].kind, kPlanObjectChanged);
  EXPECT_EQ(log.changes[0].object, home->m_pPOI);
  EXPECT_EQ(log.changes[1].kind, kPlanRouteRemovedOrRenamed);
  EXPECT_EQ(log.changes[1].object, pass->m_pLine);
  EXPECT_FALSE(tree()->ApplyRename(item(home), utWString_C(u"Mountains"))) << "the new project name is taken";
  EXPECT_TRUE(tree()->ApplyRename(item(home), utWString_C(u"Alps"))) << "the old one is free";
  EXPECT_TRUE(CCarvelloApp::Instance().IsModified());
}

TEST_F(CPrjTreeCtrlTest, NewProjectTakesTheLowestFreeNumberAndBecomesCurrent) {
  HubLog log;
  tree()->NewProject();
  EXPECT_EQ(Text(g_pCurrentPlanProject->GetName()), u"New Project");
  tree()->NewProject();
  EXPECT_EQ(Text(g_pCurrentPlanProject->GetName()), u"New Project2");
  EXPECT_TRUE(item(g_pCurrentPlanProject)->font(0).bold());
  EXPECT_TRUE(CCarvelloApp::Instance().IsModified());
  EXPECT_EQ(log.codes.back(), kHubCurrentPlanChanged);
}

// The question names the plan that goes and answers No to a plain Enter.
TEST_F(CPrjTreeCtrlTest, RemovingTheLastProjectLeavesANewOne) {
  prompts().answers = {XMB::kIdYes, XMB::kIdYes};
  tree()->AskRemoveCurrentProject();
  ASSERT_EQ(g_planProjects.size(), 1u);
  EXPECT_EQ(g_pCurrentPlanProject, coast);
  tree()->AskRemoveCurrentProject();
  ASSERT_EQ(g_planProjects.size(), 1u);
  EXPECT_EQ(Text(g_pCurrentPlanProject->GetName()), u"New Project");
  EXPECT_EQ(prompts().messages.back(), QStringLiteral("Are you sure you want to remove current project?\n\n\"Coast\""));
  EXPECT_EQ(prompts().styles.back(), XMB::kYesNo | XMB::kIconQuestion | XMB::kDefaultButton2);
}

TEST_F(CPrjTreeCtrlTest, PublishedProjectsShowTheirImages) {
  alps->SetWebID(utWString_C(u"4711"));
  tree()->RebuildTree();
  EXPECT_EQ(item(alps)->icon(0).cacheKey(), PrjTreeImages()[6].cacheKey());
  alps->m_bWebDirty = true;
  tree()->RebuildTree();
  EXPECT_EQ(item(alps)->icon(0).cacheKey(), PrjTreeImages()[10].cacheKey());
  EXPECT_EQ(item(coast)->icon(0).cacheKey(), PrjTreeImages()[2].cacheKey());
}

TEST_F(CPrjTreeCtrlTest, RightClicksGiveTheMenuOfTheItem) {
  const QRect last = tree()->visualItemRect(item(shore));
  EXPECT_EQ(tree()->ContextMenuAt(QPoint(last.center().x(), last.bottom() + 200)), nullptr) << "empty space";
  HubLog log;
  std::unique_ptr<QMenu> menu = tree()->ContextMenuAt(tree()->visualItemRect(item(shore)).center());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), QStringLiteral("141"));
  EXPECT_EQ(log.codes, (std::vector<int32_t>{kHubCurrentPlanChanged, kHubRouteSelected}));
  EXPECT_EQ(g_pCurrentPlanProject, coast);
  EXPECT_EQ(tree()->ContextMenuAt(tree()->visualItemRect(item(home)).center())->objectName(), QStringLiteral("140"));
  EXPECT_EQ(tree()->ContextMenuAt(tree()->visualItemRect(item(alps)).center())->objectName(), QStringLiteral("143"));
  EXPECT_EQ(tree()->ContextMenuAt(tree()->visualItemRect(tree()->topLevelItem(0)).center())->objectName(),
            QStringLiteral("142"));
}

// Records which map view operation a tree command ran on which object.
struct MapProbe : MapViewCommands {
  void PlaceMarker() override { calls.push_back("placeMarker"); }
  void StartLine() override { calls.push_back("startLine"); }
  void StartRoute() override { calls.push_back("startRoute"); }
  void RemovePlacemark(CPlaceMark* p) override { Record("removePlacemark", p); }
  void EditPlacemarkProperties(CPlaceMark* p) override { Record("placemarkProperties", p); }
  void EditLine(CPlanRoute* r) override { Record("editLine", r); }
  void RemoveRoute(CPlanRoute* r) override { Record("removeRoute", r); }
  void EditRouteProperties(CPlanRoute* r) override { Record("routeProperties", r); }
  void Record(const char* name, const void* object) {
    calls.push_back(name);
    objects.push_back(object);
  }
  std::vector<std::string> calls;
  std::vector<const void*> objects;
};

TEST_F(CPrjTreeCtrlTest, MenuCommandsReachTheMapViewWithTheSelectedObject) {
  MapProbe map;
  tree()->RunCommand(CPrjTreeCtrl::kCmdAddPlacemark);
  EXPECT_TRUE(map.calls.empty()) << "nothing without a map view";
  tree()->SetMapView(&map);
  tree()->setCurrentItem(item(pass));
  tree()->RunCommand(CPrjTreeCtrl::kCmdRouteProperties);
  tree()->RunCommand(CPrjTreeCtrl::kCmdPlacemarkProperties);
  tree()->setCurrentItem(item(home));
  tree()->RunCommand(CPrjTreeCtrl::kCmdRemovePlacemark);
  tree()->RunCommand(CPrjTreeCtrl::kCmdAddLine);
  EXPECT_EQ(map.calls, (std::vector<std::string>{"routeProperties", "placemarkProperties", "removePlacemark", "startLine"}));
  EXPECT_EQ(map.objects, (std::vector<const void*>{pass, nullptr, home}));
}

// Each list is written in a fresh temporary folder of its own.
TEST_F(CPrjTreeCtrlTest, MappingListIsWrittenAndOpened) {
  const QString path = pane->GenerateMappingList();
  ASSERT_FALSE(path.isEmpty());
  EXPECT_TRUE(path.endsWith(QStringLiteral("/mapping.txt")));
  EXPECT_TRUE(std::filesystem::exists(path.toStdString()));
  EXPECT_TRUE(prompts().messages.empty());
  const QString second = pane->GenerateMappingList();
  EXPECT_NE(second, path);
  EXPECT_TRUE(std::filesystem::exists(path.toStdString())) << "the first list stays";
  EXPECT_EQ(prompts().opened, (std::vector<QString>{path, second}));
  g_pCurrentPlanProject = nullptr;
  EXPECT_TRUE(pane->GenerateMappingList().isEmpty());
}

TEST_F(CPrjTreeCtrlTest, AMappingListWithoutATemporaryFolderIsToldAndNothingOpens) {
  const std::filesystem::path missing = std::filesystem::temp_directory_path() / "no-such-folder-for-lists";
  testsupport::ScopedEnv tmp("TMPDIR", missing.string());
  EXPECT_TRUE(pane->GenerateMappingList().isEmpty());
  EXPECT_TRUE(prompts().opened.empty());
  ASSERT_EQ(prompts().messages.size(), 1u);
  EXPECT_TRUE(prompts().messages[0].startsWith(QStringLiteral("Cannot make a folder for mapping.txt")))
      << prompts().messages[0].toStdString();
}

// Where no program of the desktop opens the list, the user is told where it is.
TEST_F(CPrjTreeCtrlTest, AMappingListThatNoProgramOpensIsNamed) {
  prompts().desktopOpens = false;
  const QString path = pane->GenerateMappingList();
  ASSERT_FALSE(path.isEmpty());
  EXPECT_EQ(prompts().opened, (std::vector<QString>{path}));
  ASSERT_EQ(prompts().messages.size(), 1u);
  EXPECT_TRUE(
      prompts().messages[0].startsWith(QStringLiteral("The mapping list is written to ") + path + u','))
      << prompts().messages[0].toStdString();
}

// A list that cannot be written is reported with the file and the reason, and nothing is opened.
TEST_F(CPrjTreeCtrlTest, AMappingListThatCannotBeWrittenIsReportedAndNotOpened) {
  QString path;
  {
    testsupport::FileSizeLimit full(8);
    path = pane->GenerateMappingList();
  }
  EXPECT_TRUE(path.isEmpty());
  EXPECT_TRUE(prompts().opened.empty());
  ASSERT_EQ(prompts().messages.size(), 1u);
  const QString& message = prompts().messages[0];
  EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot write the file /"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("/mapping.txt: File too large"))) << message.toStdString();
}

}  // namespace
