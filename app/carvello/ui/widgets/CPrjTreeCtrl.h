#pragma once

#include <QTreeWidget>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>

#include "ItemObject.h"
#include "carvello/PlanTreeTexts.h"
#include "utProgramHubs.h"
#include "utWString.h"

class CPlaceMark;
class CPlanProject;
class CPlanRoute;
class MapViewCommands;
class QMenu;
struct vrkLine_C;
struct vrkPOI_C;

// The tree of every plan project with its routes and placemarks. Selecting an item makes its
// project current and reports a placemark or route on the project hub; the tree follows the hub's
// refreshes, selections and object changes, and renames in place. Registered on the hub from
// construction to destruction; it never hears its own broadcasts.
class CPrjTreeCtrl : public QTreeWidget {
  Q_OBJECT

 public:
  enum ItemKind_E { kNoItem = 0, kRootItem = 1, kProjectItem = 2, kPlaceMarkItem = 3, kRouteItem = 4 };
  // Context menu commands; each menu's object name is its menu number.
  enum Command_E {
    kCmdRemovePlacemark = 32803,
    kCmdPlacemarkProperties = 32802,
    kCmdEditLine = 32807,
    kCmdRemoveRoute = 32808,
    kCmdRouteProperties = 32809,
    kCmdAddProject = 32811,
    kCmdAddPlacemark = 32812,
    kCmdAddLine = 32813,
    kCmdAddRoute = 32814,
    kCmdRemoveProject = 32815,
    kCmdUploadProject = 32817,
  };

  explicit CPrjTreeCtrl(QWidget* parent = nullptr);
  ~CPrjTreeCtrl() override;

  int32_t ListenerId() const { return m_listenerId; }
  void SetMapView(MapViewCommands* view) { m_map = view; }
  // What Upload Current Project runs; false when it has no main window.
  void SetUploadCommand(std::function<bool()> upload) { m_upload = std::move(upload); }

  void RebuildTree();
  void NewProject();
  void RemoveCurrentProject();
  // Removes the current project, which NewProject made for a command that then brought nothing
  // in, and makes `previous` current again with the modified state the workspace had before.
  void TakeBackNewProject(CPlanProject* previous, bool wasModified);
  // Asks string 156 and removes the current project on Yes.
  void AskRemoveCurrentProject();
  bool UploadCurrentProject();
  int GetItemKind(const QTreeWidgetItem* item) const;
  // The plan object of the item when it is of type T (CPlanProject, CPlanRoute or CPlaceMark),
  // else null; the root holds none.
  template <typename T>
  static T* ObjectOf(const QTreeWidgetItem* item) {
    return item ? ObjectOfItem<T>(item->data(0, kObjectRole)) : nullptr;
  }
  template <typename T>
  T* SelectedObject() const {
    return ObjectOf<T>(currentItem());
  }
  // The item of a plan object; null when the tree shows none.
  QTreeWidgetItem* ItemOf(const void* object) const;
  QTreeWidgetItem* ItemAt(const QModelIndex& index) const { return itemFromIndex(index); }
  // The plan object's own name, without its logger label; empty for the root.
  utWString_C ItemName(const QTreeWidgetItem* item) const;

  bool AddRouteItem(vrkLine_C* line);
  bool AddPlacemarkItem(vrkPOI_C* poi);
  bool UpdateRouteLabel(vrkLine_C* line);
  bool UpdatePlacemarkItem(vrkPOI_C* poi);
  QTreeWidgetItem* FillRoutePlacemarks(CPlanRoute* route, CPlaceMark* placeMark);
  bool SelectRouteItem(vrkLine_C* line);
  bool SelectPlacemarkItem(vrkPOI_C* poi);
  void RebuildKeepRoute();

  // Selects the item at a point of the viewport and gives its menu; null on empty space.
  std::unique_ptr<QMenu> ContextMenuAt(const QPoint& viewportPos);
  void RunCommand(int command);

  // The rename rules of an item: false refuses the text (the old one stays).
  bool ApplyRename(QTreeWidgetItem* item, const utWString_C& text);

  // The item's label when the pane shows only part of it (the rest beyond either side); empty
  // when it is shown whole. The pointer resting on such a label shows it whole in a tip.
  QString CutLabel(const QTreeWidgetItem* item) const;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void OnHub(int32_t code, utHubParam_C param);
  void OnSelChanged();
  static constexpr int kObjectRole = Qt::UserRole;

  // A new item of the object, the last child of parent; without parent it is in no tree yet.
  template <typename T>
  QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, int kind, T* object, int image, const utWString_C& text) {
    return AddItem(parent, kind, ItemObject(object), object, image, text);
  }
  QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, int kind, const QVariant& data, const void* object,
                           int image, const utWString_C& text);
  // The plan object of the item, whatever its type; null for the root.
  static const void* KeyOf(const QTreeWidgetItem* item);
  QTreeWidgetItem* CurrentProjectItem() const;
  // The texts of the current project's routes and placemarks after its logger places changed.
  void RelabelItems();
  void SetBold(QTreeWidgetItem* item, bool bold);
  void Forget(QTreeWidgetItem* item);
  // Takes every item out.
  void Empty();
  template <typename Payload, typename... Value>
  void Broadcast(utHubCode_T<Payload> code, const Value&... payload) {
    GetPrjMsgHub().Broadcast(m_listenerId, code, payload...);
  }

  int32_t m_listenerId = 0;
  std::unordered_map<const void*, QTreeWidgetItem*> m_items;
  std::unordered_map<const QTreeWidgetItem*, int> m_kinds;
  std::set<std::u16string> m_projectNames;
  MapViewCommands* m_map = nullptr;
  std::function<bool()> m_upload;
  bool m_rebuilding = false;
};

