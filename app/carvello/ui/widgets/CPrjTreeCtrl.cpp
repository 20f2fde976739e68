/*
 * Shows the projects of g_planProjects as a Qt tree with their routes and placemarks, and keeps
 * the tree, the current project and the project hub in step. RebuildTree makes the items; m_items
 * maps an object to its item and m_kinds an item to its kind, so AddItem, Forget and Empty keep
 * both maps matched to the live items. Outside a rebuild, a new current item runs OnSelChanged,
 * which may switch g_pCurrentPlanProject and broadcasts the pick. Messages from others enter
 * through OnHub, which patches items or rebuilds. Menu choices go through RunCommand, typed names
 * through ApplyRename.
 */
#include "carvello/ui/widgets/CPrjTreeCtrl.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

#include "carvello/ui/widgets/CCarvelloApp.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/CarvelloStrings.h"
#include "DeleteQuestion.h"
#include "LangText.h"
#include "carvello/ui/widgets/MapViewCommands.h"
#include "carvello/PlanList.h"
#include "carvello/ui/widgets/PlannerArtwork.h"
#include "carvello/ui/widgets/PlannerPrompts.h"
#include "WaitCursor.h"
#include "WorkspaceMgr.h"
#include "XMessageBox.h"
#include "vrkObj.h"

namespace {

// The set of project names compares these keys code unit by code unit, so "Plan" and "plan" count
// as two different names.
std::u16string Key(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }
utWString_C Wide(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

// The index of a project's picture in PrjTreeImages(). The dirty flag counts only once there is a
// web ID: no ID gives 2 even when dirty, an ID with the flag gives 10, and an ID without it gives
// 6.
int ProjectImage(const CPlanProject& project) {
  if (project.GetWebID().GetLength() == 0) return 2;
  return project.m_bWebDirty ? 10 : 6;
}

// A null object is of no type, so hub handlers can pass on what they received without a check of
// their own.
bool IsOfType(const vrkObj_C* object, int32_t type) { return object && object->GetTypeCode() == type; }

// The editor starts on the object's own name, without its logger label, and hands the new text to
// the tree's rename rules.
class RenameDelegate : public QStyledItemDelegate {
 public:
  explicit RenameDelegate(CPrjTreeCtrl* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    // An editor that is no line edit gets the stock behaviour, which fills it with the label.
    if (!edit) return QStyledItemDelegate::setEditorData(editor, index);
    edit->setText(LangQString(m_tree->ItemName(m_tree->ItemAt(index))));
  }

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) return;
    // Nothing is written to the model here. ApplyRename sets the label itself, because the label
    // may carry more than the typed name and the text may be refused.
    if (QTreeWidgetItem* item = m_tree->ItemAt(index)) m_tree->ApplyRename(item, Wide(edit->text()));
  }

 private:
  CPrjTreeCtrl* m_tree;
};

}  // namespace


// Only sets up the view and the hub link; the tree stays empty until the first RebuildTree.
CPrjTreeCtrl::CPrjTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("1429"));
  setHeaderHidden(true);
  setColumnCount(1);
  // Long labels stay whole: the column is as wide as its widest label, and the tree scrolls.
  header()->setStretchLastSection(false);
  // With the width tied to the contents, a label longer than the pane runs out of view, which is
  // the case CutLabel looks for.
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  setRootIsDecorated(false);
  // Editing starts with the platform's edit key or a click on an item already selected. The root
  // is left out because AddItem does not make it editable.
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  // setItemDelegate does not take ownership; the delegate is freed because its constructor makes
  // it a child of the tree.
  setItemDelegate(new RenameDelegate(this));
  setIconSize(QSize(16, 16));
  // While m_rebuilding is set, items come and go in bulk, and a change of the current item then
  // must neither switch the project nor broadcast.
  connect(this, &QTreeWidget::currentItemChanged, this, [this] {
    if (!m_rebuilding) OnSelChanged();
  });
  // The id does two jobs: it ends the registration in the destructor, and it names this tree as
  // the sender in Broadcast.
  m_listenerId = GetPrjMsgHub().Register(&CPrjTreeCtrl::OnHubMessage, this);
}

// The hub holds a plain pointer to this tree, so the registration has to end before the object
// does.
CPrjTreeCtrl::~CPrjTreeCtrl() { GetPrjMsgHub().Unregister(m_listenerId); }

// The pointer is only looked up, never followed, so null or an item not in the map gives kNoItem.
int CPrjTreeCtrl::GetItemKind(const QTreeWidgetItem* item) const {
  const auto found = m_kinds.find(item);
  return found == m_kinds.end() ? kNoItem : found->second;
}

utWString_C CPrjTreeCtrl::ItemName(const QTreeWidgetItem* item) const {
  if (const CPlanProject* project = ObjectOf<CPlanProject>(item)) return project->GetName();
  if (const CPlanRoute* route = ObjectOf<CPlanRoute>(item)) return route->GetName();
  if (const CPlaceMark* placeMark = ObjectOf<CPlaceMark>(item)) return placeMark->GetName();
  return utWString_C();
}

// Tries the types in turn and converts from the object's own type to const void*, as the typed
// AddItem does, so the address equals the key stored in m_items.
const void* CPrjTreeCtrl::KeyOf(const QTreeWidgetItem* item) {
  if (const CPlanProject* project = ObjectOf<CPlanProject>(item)) return project;
  if (const CPlanRoute* route = ObjectOf<CPlanRoute>(item)) return route;
  return ObjectOf<CPlaceMark>(item);
}

// Null is never stored as a key, so a failed lookup of a route or placemark can be passed straight
// in and gives null back.
QTreeWidgetItem* CPrjTreeCtrl::ItemOf(const void* object) const {
  const auto found = m_items.find(object);
  return found == m_items.end() ? nullptr : found->second;
}

// Builds the item completely before it joins its parent, then enters it in the maps. The root
// comes with neither parent nor object: it gets a kind but no entry in m_items, and RebuildTree
// puts it into the view later.
QTreeWidgetItem* CPrjTreeCtrl::AddItem(QTreeWidgetItem* parent, int kind, const QVariant& data,
                                       const void* object, int image, const utWString_C& text) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, LangQString(text));
  m_kinds[item] = kind;
  item->setData(0, kObjectRole, data);
  item->setIcon(0, PrjTreeImages()[static_cast<size_t>(image)]);
  // The root's label is a made-up text with the project count, not the name of an object, so it
  // can't be edited.
  if (kind != kRootItem) item->setFlags(item->flags() | Qt::ItemIsEditable);
  if (parent) parent->addChild(item);
  if (object) m_items[object] = item;
  return item;
}

void CPrjTreeCtrl::SetBold(QTreeWidgetItem* item, bool bold) {
  // CurrentProjectItem gives null when no project is current or shown, and callers pass that on
  // unchecked.
  if (!item) return;
  QFont font = item->font(0);
  font.setBold(bold);
  item->setFont(0, font);
}

QTreeWidgetItem* CPrjTreeCtrl::CurrentProjectItem() const { return ItemOf(g_pCurrentPlanProject); }

// Removes an item and everything below it, children first. Deleting a child takes it out of its
// parent, so the loop always asks for child 0 and ends when none is left.
void CPrjTreeCtrl::Forget(QTreeWidgetItem* item) {
  while (item->childCount() > 0) Forget(item->child(0));
  // The key is read from the item's own data, so both map entries must go before the delete.
  m_items.erase(KeyOf(item));
  m_kinds.erase(item);
  delete item;
}

// Drops all items and map entries in one go. Clearing can change the current item, so callers set
// m_rebuilding around it.
void CPrjTreeCtrl::Empty() {
  clear();
  m_items.clear();
  m_kinds.clear();
  m_projectNames.clear();
}

// Throws the tree away and builds it anew from g_planProjects, then selects the current project.
// Item pointers held from before are dead afterwards; callers find items again through ItemOf.
void CPrjTreeCtrl::RebuildTree() {
  m_rebuilding = true;
  Empty();
  // Without an active workspace project the tree stays empty, and no default plan is made.
  if (!WorkspaceMgr::Instance().GetActiveProject()) {
    m_rebuilding = false;
    return;
  }
  // There is always at least one plan to show, and it is made before the root label counts them:
  // an empty list gives a count of 1, not 0.
  if (g_planProjects.empty()) CreatePlanProject(g_planProjects, utWString_C(u"New Project"));
  QTreeWidgetItem* root = AddItem(nullptr, kRootItem, QVariant(), nullptr, 0,
                                  FormatLangString(LoadLangString(IDS_PROJECT_TREE).GetStr(),
                                                   {static_cast<int32_t>(g_planProjects.size())}));
  QTreeWidgetItem* last = nullptr;
  QTreeWidgetItem* current = nullptr;
  for (const auto& owned : g_planProjects) {
    CPlanProject* project = owned.get();
    // With no current project the first in the list takes over, which is what RemoveCurrentProject
    // relies on after it sets the pointer to null.
    if (!g_pCurrentPlanProject) g_pCurrentPlanProject = project;
    m_projectNames.insert(Key(project->GetName()));
    last = AddItem(root, kProjectItem, project, ProjectImage(*project), project->GetName());
    for (const auto& route : project->m_routes) {
      // Picture 5 stands for a route along the road, 4 for any other. Placemarks of a route get
      // picture 7 and free ones 3, the same numbers the single-item methods use.
      QTreeWidgetItem* routeItem =
          AddItem(last, kRouteItem, route.get(), route->m_bAlongRoad ? 5 : 4, RouteItemText(route.get()));
      for (CPlaceMark* placeMark : route->GetPlaceMarks())
        AddItem(routeItem, kPlaceMarkItem, placeMark, 7, PlaceMarkItemText(placeMark));
    }
    // Sorting comes before the loop, so the free placemarks are listed in sorted order. Those with
    // a route are skipped there, as they already stand under their route.
    project->SortPlaceMarks();
    for (const auto& placeMark : project->m_placeMarks)
      if (!placeMark->m_pRoute) AddItem(last, kPlaceMarkItem, placeMark.get(), 3, PlaceMarkItemText(placeMark.get()));
    if (project == g_pCurrentPlanProject) {
      current = last;
      SetBold(current, true);
    }
  }
  // The whole tree goes in at once: the view hears of one new row, not of every item.
  addTopLevelItem(root);
  // An item can be expanded only once it belongs to a view, so this has to follow addTopLevelItem.
  root->setExpanded(true);
  if (last) last->setExpanded(true);
  // Cleared before setCurrentItem, so the selection below goes through OnSelChanged. The project
  // is already current by then, so no kHubCurrentPlanChanged goes out; methods that switch the
  // project broadcast it themselves after the rebuild.
  m_rebuilding = false;
  if (current) {
    current->setExpanded(true);
    setCurrentItem(current);
  }
}

// Makes the project of the new current item current and reports a picked placemark or route. The
// project change is broadcast first, so listeners already know the right plan when the pick
// arrives.
void CPrjTreeCtrl::OnSelChanged() {
  QTreeWidgetItem* item = currentItem();
  if (!item) return;
  const WaitCursor wait;
  const int kind = GetItemKind(item);
  // The root passes the selection on to the project named like the workspace project.
  // setCurrentItem enters this method again for that child, so this call has nothing more to do.
  // Without a match the root stays selected and the current project is unchanged.
  if (kind == kRootItem) {
    const QString workspaceProject = LangQString(WorkspaceMgr::Instance().GetProjectName());
    for (int i = 0; i < item->childCount(); ++i) {
      if (item->child(i)->text(0) == workspaceProject) {
        setCurrentItem(item->child(i));
        break;
      }
    }
    return;
  }
  // Climbs to the owning project: a placemark on a route takes two steps, a free placemark or a
  // route one, a project none.
  QTreeWidgetItem* projectItem = item;
  while (projectItem && GetItemKind(projectItem) != kProjectItem) projectItem = projectItem->parent();
  if (!projectItem) return;
  CPlanProject* project = ObjectOf<CPlanProject>(projectItem);
  if (project != g_pCurrentPlanProject) {
    // CurrentProjectItem reads g_pCurrentPlanProject, so the old project must lose its bold face
    // before the pointer moves on.
    SetBold(CurrentProjectItem(), false);
    SetBold(projectItem, true);
    projectItem->setExpanded(true);
    g_pCurrentPlanProject = project;
    Broadcast(kHubCurrentPlanChanged);
  }
  if (const CPlaceMark* placeMark = ObjectOf<CPlaceMark>(item)) {
    Broadcast(kHubPlaceMarkSelected, PlanPlaceMarkPick_S{placeMark->m_pPOI, 1});
  } else if (const CPlanRoute* route = ObjectOf<CPlanRoute>(item)) {
    item->setExpanded(true);
    Broadcast(kHubRouteSelected, PlanRoutePick_S{route->m_pLine, 1});
  }
}

// Adds a project under a name not yet in m_projectNames and makes it current. The broadcast comes
// last, when the tree already shows the new project.
void CPrjTreeCtrl::NewProject() {
  const utWString_C name = NewProjectName([this](const utWString_C& n) { return m_projectNames.count(Key(n)) > 0; });
  if (CPlanProject* project = CreatePlanProject(g_planProjects, name)) g_pCurrentPlanProject = project;
  RebuildTree();
  CCarvelloApp::Instance().SetModified(true);
  Broadcast(kHubCurrentPlanChanged);
}

void CPrjTreeCtrl::RemoveCurrentProject() {
  if (g_pCurrentPlanProject) RemovePlanProject(g_planProjects, g_pCurrentPlanProject);
  // The removed project must not be looked at again. RebuildTree sees null and takes the first
  // project left, or makes a "New Project" when the last one was removed and a workspace project
  // is active.
  g_pCurrentPlanProject = nullptr;
  RebuildTree();
  CCarvelloApp::Instance().SetModified(true);
  Broadcast(kHubCurrentPlanChanged);
}

void CPrjTreeCtrl::TakeBackNewProject(CPlanProject* previous, bool wasModified) {
  // When no project could be made, the current one is still the one before and stays.
  if (g_pCurrentPlanProject && g_pCurrentPlanProject != previous) RemovePlanProject(g_planProjects, g_pCurrentPlanProject);
  g_pCurrentPlanProject = previous;
  RebuildTree();
  CCarvelloApp::Instance().SetModified(wasModified);
  Broadcast(kHubCurrentPlanChanged);
}

void CPrjTreeCtrl::AskRemoveCurrentProject() {
  if (!g_pCurrentPlanProject) return;
  // The question names the plan.
  if (PlannerAskDefaultNo(this, LangQString(DeleteQuestionText(IDS_REMOVE_PROJECT_ASK, {g_pCurrentPlanProject->GetName()}))))
    RemoveCurrentProject();
}

// Calling an empty std::function throws, so an unset command is answered with false.
bool CPrjTreeCtrl::UploadCurrentProject() { return m_upload ? m_upload() : false; }

// Checks the text, then changes the object, its label and the set of names together. The tree
// doesn't hear its own broadcast, so the label is set here.
bool CPrjTreeCtrl::ApplyRename(QTreeWidgetItem* item, const utWString_C& text) {
  const int kind = GetItemKind(item);
  // Kinds below kProjectItem are no item and the root, which have no name to change.
  if (kind < kProjectItem) return false;
  if (text.GetLength() == 0) {
    // The editor that delivered the empty text is still closing. The zero timer opens a new one
    // from the event loop, on whatever item is current by then.
    QTimer::singleShot(0, this, [this] {
      if (QTreeWidgetItem* selected = currentItem()) editItem(selected);
    });
    return false;
  }
  if (LangQString(text) == LangQString(ItemName(item))) return false;
  // The name of any project is refused for every kind of item, so a route can't be called like a
  // project. Names of other routes and placemarks are not compared.
  if (m_projectNames.count(Key(text)) > 0) return false;
  if (CPlanProject* project = ObjectOf<CPlanProject>(item)) {
    // The old name leaves the set while the project still has it; after SetName the key would be
    // lost and the name would stay taken.
    m_projectNames.erase(Key(project->GetName()));
    project->SetName(text);
    m_projectNames.insert(Key(text));
    item->setText(0, LangQString(text));
  } else if (CPlaceMark* placeMark = ObjectOf<CPlaceMark>(item)) {
    placeMark->SetName(text);
    item->setText(0, LangQString(PlaceMarkItemText(placeMark)));
    utHubObjectChange_S change{kPlanObjectChanged, placeMark->m_pPOI, 0};
    Broadcast(kPrjHubObjectChanged, change);
  } else if (CPlanRoute* route = ObjectOf<CPlanRoute>(item)) {
    route->SetName(text);
    item->setText(0, LangQString(RouteItemText(route)));
    utHubObjectChange_S change{kPlanRouteRemovedOrRenamed, route->m_pLine, 0};
    Broadcast(kPrjHubObjectChanged, change);
  }
  CCarvelloApp::Instance().SetModified(true);
  return true;
}

void CPrjTreeCtrl::RelabelItems() {
  if (!g_pCurrentPlanProject) return;
  // Texts are compared before they are set, so unchanged items cause no update, and objects
  // without an item are passed over.
  RelabelProjectItems(*g_pCurrentPlanProject, [this](const void* object, const utWString_C& text) {
    QTreeWidgetItem* item = ItemOf(object);
    const QString shown = LangQString(text);
    if (item && item->text(0) != shown) item->setText(0, shown);
  });
}

// Appends a route to the current project's item and selects it, which also broadcasts the pick
// through OnSelChanged. False means the line has no plan route or the current project isn't shown.
bool CPrjTreeCtrl::AddRouteItem(vrkLine_C* line) {
  CPlanRoute* route = FindPlanRoute(line);
  QTreeWidgetItem* projectItem = CurrentProjectItem();
  if (!route || !projectItem) return false;
  g_pCurrentPlanProject->m_bRenumber = true;
  setCurrentItem(AddItem(projectItem, kRouteItem, route, route->m_bAlongRoad ? 5 : 4, RouteItemText(route)));
  return true;
}

bool CPrjTreeCtrl::UpdateRouteLabel(vrkLine_C* line) {
  CPlanRoute* route = FindPlanRoute(line);
  if (!route || !g_pCurrentPlanProject) return false;
  g_pCurrentPlanProject->m_bRenumber = true;
  QTreeWidgetItem* item = ItemOf(route);
  if (!item) return false;
  item->setText(0, LangQString(RouteItemText(route)));
  return true;
}

// Replaces all placemark items of a route, so their order follows GetPlaceMarks again after one is
// added. Gives the new item of placeMark, or null when the route isn't shown or doesn't hold it.
// Earlier pointers to the route's child items are dead afterwards.
QTreeWidgetItem* CPrjTreeCtrl::FillRoutePlacemarks(CPlanRoute* route, CPlaceMark* placeMark) {
  QTreeWidgetItem* routeItem = ItemOf(route);
  if (!routeItem) return nullptr;
  while (routeItem->childCount() > 0) Forget(routeItem->child(0));
  QTreeWidgetItem* made = nullptr;
  for (CPlaceMark* p : route->GetPlaceMarks()) {
    QTreeWidgetItem* item = AddItem(routeItem, kPlaceMarkItem, p, 7, PlaceMarkItemText(p));
    if (p == placeMark) made = item;
  }
  return made;
}

bool CPrjTreeCtrl::AddPlacemarkItem(vrkPOI_C* poi) {
  CPlaceMark* placeMark = FindPlaceMark(poi);
  QTreeWidgetItem* projectItem = CurrentProjectItem();
  // A project item is needed only for a free placemark; one on a route finds its place through the
  // route's item.
  if (!placeMark || (!projectItem && !placeMark->m_pRoute)) return false;
  QTreeWidgetItem* item = placeMark->m_pRoute
                              ? FillRoutePlacemarks(placeMark->m_pRoute, placeMark)
                              : AddItem(projectItem, kPlaceMarkItem, placeMark, 3, PlaceMarkItemText(placeMark));
  if (!item) return false;
  setCurrentItem(item);
  return true;
}

// Refreshes the label and moves the item when the placemark has changed its route, then selects
// it.
bool CPrjTreeCtrl::UpdatePlacemarkItem(vrkPOI_C* poi) {
  CPlaceMark* placeMark = FindPlaceMark(poi);
  QTreeWidgetItem* item = ItemOf(placeMark);
  if (!placeMark || !item) return false;
  const QString text = LangQString(PlaceMarkItemText(placeMark));
  if (item->text(0) != text) item->setText(0, text);
  QTreeWidgetItem* parentItem = item->parent();
  const CPlanRoute* parentRoute = ObjectOf<CPlanRoute>(parentItem);
  // For a free placemark the parent is a project, which gives a null route and equals a null
  // m_pRoute, so nothing moves. Any other difference means the item stands in the wrong place.
  if (parentRoute != placeMark->m_pRoute) {
    // The item is deleted here, so each branch below gives the pointer a new value or null.
    Forget(item);
    if (placeMark->m_pRoute) {
      item = FillRoutePlacemarks(placeMark->m_pRoute, placeMark);
    } else if (QTreeWidgetItem* projectItem = CurrentProjectItem()) {
      item = AddItem(projectItem, kPlaceMarkItem, placeMark, 3, PlaceMarkItemText(placeMark));
    } else {
      item = nullptr;
    }
  }
  if (item) setCurrentItem(item);
  return true;
}

bool CPrjTreeCtrl::SelectRouteItem(vrkLine_C* line) {
  QTreeWidgetItem* item = ItemOf(FindPlanRoute(line));
  if (!item) return false;
  setCurrentItem(item);
  return true;
}

bool CPrjTreeCtrl::SelectPlacemarkItem(vrkPOI_C* poi) {
  QTreeWidgetItem* item = ItemOf(FindPlaceMark(poi));
  if (!item) return false;
  setCurrentItem(item);
  return true;
}

// Rebuilds after a placemark is removed. If a placemark on a route was selected, its route is
// selected and opened afterwards; otherwise the selection is what RebuildTree leaves.
void CPrjTreeCtrl::RebuildKeepRoute() {
  QTreeWidgetItem* selected = currentItem();
  const CPlanRoute* route =
      ObjectOf<CPlaceMark>(selected) ? ObjectOf<CPlanRoute>(selected->parent()) : nullptr;
  // Only the route's address is carried over the rebuild. It serves as a key for ItemOf and is not
  // followed, so a route no longer in the plans simply finds no item.
  RebuildTree();
  if (QTreeWidgetItem* item = ItemOf(route)) {
    setCurrentItem(item);
    item->setExpanded(true);
  }
}

// The hub calls a plain function, so the tree comes back through the user pointer given at
// registration.
int32_t CPrjTreeCtrl::OnHubMessage(int32_t, int32_t code, utHubParam_C param, void* user) {
  static_cast<CPrjTreeCtrl*>(user)->OnHub(code, param);
  return 0;
}

// Refreshes, closing and selections return early. Object changes run on to the end, where the
// workspace is marked modified.
void CPrjTreeCtrl::OnHub(int32_t code, utHubParam_C param) {
  switch (code) {
    case kHubRefresh:
      RebuildTree();
      return;
    case kPrjHubProjectClosed:
      // The items point into the plans of the project that closes; the next refresh shows the
      // plans of the one opened.
      m_rebuilding = true;
      Empty();
      m_rebuilding = false;
      return;
    case kHubPlaceMarkSelected:
      // The type code is checked before the object is used as a placemark's point; null or another
      // type is ignored.
      if (vrkPOI_C* poi = param.Read(kHubPlaceMarkSelected).poi; IsOfType(poi, kVrkPOI)) SelectPlacemarkItem(poi);
      return;
    case kHubRouteSelected:
      if (vrkLine_C* line = param.Read(kHubRouteSelected).line; IsOfType(line, kVrkLine)) SelectRouteItem(line);
      return;
    case kPrjHubObjectChanged:
      break;
    default:
      return;
  }
  const utHubObjectChange_S change = param.Read(kPrjHubObjectChanged);
  auto* poi = IsOfType(change.object, kVrkPOI) ? static_cast<vrkPOI_C*>(change.object) : nullptr;
  auto* line = IsOfType(change.object, kVrkLine) ? static_cast<vrkLine_C*>(change.object) : nullptr;
  switch (change.kind) {
    case kPlanObjectChanged:
      if (poi) {
        // The item is updated or moved first, then the other labels of the current project follow,
        // and the last call makes sure the placemark is selected.
        UpdatePlacemarkItem(poi);
        RelabelItems();
        SelectPlacemarkItem(poi);
      } else if (line) {
        RelabelItems();
        SelectRouteItem(line);
      }
      break;
    case kPlanRouteAdded:
      if (line) AddRouteItem(line);
      break;
    case kPlanRouteRemovedOrRenamed:
      // A removal and a rename arrive under the same kind, so the tree is built anew for both.
      RebuildTree();
      break;
    case kPlanPlaceMarkAdded:
      if (poi) {
        AddPlacemarkItem(poi);
        RelabelItems();
        SelectPlacemarkItem(poi);
      }
      break;
    case kPlanPlaceMarkRemoved:
      RebuildKeepRoute();
      break;
    default:
      break;
  }
  CCarvelloApp::Instance().SetModified(true);
}

std::unique_ptr<QMenu> CPrjTreeCtrl::ContextMenuAt(const QPoint& viewportPos) {
  QTreeWidgetItem* item = itemAt(viewportPos);
  if (!item) return nullptr;
  // RunCommand works on the current item, so the clicked one has to become current before a
  // command can run.
  setCurrentItem(item);
  auto menu = std::make_unique<QMenu>(this);
  // The outer lambda borrows the menu only while it is being filled. The inner one runs later and
  // so keeps its own copy of the command number, which is also the action's object name, such as
  // "32811" for kCmdAddProject.
  auto add = [this, &menu](int command, uint32_t text) {
    QAction* action = menu->addAction(LangText(text));
    action->setObjectName(QString::number(command));
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
  };
  // The kind is taken from the clicked item, not the current one: selecting the root may already
  // have moved the selection on to a project.
  switch (GetItemKind(item)) {
    case kRootItem:
      menu->setObjectName(QStringLiteral("142"));
      add(kCmdAddProject, IDS_MENU_ADD_PROJECT);
      break;
    case kProjectItem:
      menu->setObjectName(QStringLiteral("143"));
      add(kCmdAddPlacemark, IDS_MENU_ADD_PLACEMARK);
      add(kCmdAddLine, IDS_MENU_ADD_LINE);
      menu->addSeparator();
      add(kCmdUploadProject, IDS_UPLOAD_PROJECT);
      add(kCmdRemoveProject, IDS_REMOVE_PROJECT);
      break;
    case kPlaceMarkItem:
      menu->setObjectName(QStringLiteral("140"));
      add(kCmdRemovePlacemark, IDS_MENU_REMOVE);
      menu->addSeparator();
      add(kCmdPlacemarkProperties, IDS_MENU_PROPERTIES);
      break;
    case kRouteItem:
      menu->setObjectName(QStringLiteral("141"));
      add(kCmdEditLine, IDS_MENU_EDIT);
      add(kCmdRemoveRoute, IDS_MENU_REMOVE);
      menu->addSeparator();
      add(kCmdRouteProperties, IDS_MENU_PROPERTIES);
      break;
    default:
      return nullptr;
  }
  return menu;
}

QString CPrjTreeCtrl::CutLabel(const QTreeWidgetItem* item) const {
  if (!item) return {};
  const QModelIndex index = indexFromItem(item);
  const QRect shown = visualRect(index);
  // An item inside a collapsed parent has no valid rectangle and so no label to complete.
  if (!shown.isValid()) return {};
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // Compares the room the label needs with the pane. With left 40 and a needed width of 150 the
  // right edge is 190: a viewport 180 wide cuts it, one 200 wide doesn't. A negative left means
  // the tree is scrolled sideways past its start.
  const int right = shown.left() + itemDelegateForIndex(index)->sizeHint(option, index).width();
  if (shown.left() >= 0 && right <= viewport()->width()) return {};
  return item->text(0);
}

bool CPrjTreeCtrl::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTreeWidget::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  QTreeWidgetItem* item = itemAt(help->pos());
  const QString text = CutLabel(item);
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    // The rectangle ties the tip to this item; Qt hides it when the pointer leaves that area.
    QToolTip::showText(help->globalPos(), text, viewport(), visualItemRect(item));
  }
  return true;
}

void CPrjTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
  // A menu opened by key appears at the mouse pointer and so belongs to the item under it, not to
  // the selected one.
  const QPoint global = event->reason() == QContextMenuEvent::Keyboard ? QCursor::pos() : event->globalPos();
  if (std::unique_ptr<QMenu> menu = ContextMenuAt(viewport()->mapFromGlobal(global))) menu->exec(global);
  event->accept();
}

// Project commands run without a map view; the rest need one and do nothing until SetMapView has
// been called. The placemark or route is null when the current item is of another type.
void CPrjTreeCtrl::RunCommand(int command) {
  CPlaceMark* placeMark = SelectedObject<CPlaceMark>();
  CPlanRoute* route = SelectedObject<CPlanRoute>();
  switch (command) {
    case kCmdAddProject:
      NewProject();
      return;
    case kCmdUploadProject:
      UploadCurrentProject();
      return;
    case kCmdRemoveProject:
      AskRemoveCurrentProject();
      return;
    default:
      break;
  }
  if (!m_map) return;
  switch (command) {
    case kCmdAddPlacemark:
      m_map->PlaceMarker();
      break;
    case kCmdAddLine:
      m_map->StartLine();
      break;
    case kCmdAddRoute:
      m_map->StartRoute();
      break;
    case kCmdRemovePlacemark:
      m_map->RemovePlacemark(placeMark);
      break;
    case kCmdPlacemarkProperties:
      m_map->EditPlacemarkProperties(placeMark);
      break;
    case kCmdEditLine:
      m_map->EditLine(route);
      break;
    case kCmdRemoveRoute:
      m_map->RemoveRoute(route);
      break;
    case kCmdRouteProperties:
      m_map->EditRouteProperties(route);
      break;
    default:
      break;
  }
}
