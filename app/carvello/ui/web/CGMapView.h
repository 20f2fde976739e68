#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "carvello/ui/widgets/MapViewCommands.h"
#include "carvello/PlanPropRecords.h"
#include "utProgramHubs.h"
#include "oxWebBrowser.h"

class CPlaceMark;
class CPlanRoute;
class QLabel;
class QWidget;
class utJsonValue_C;
struct vrkLine_C;
struct vrkObj_C;
struct vrkPOI_C;

// The map page of the current plan: writes the page file, answers the page's commands (placing,
// moving, editing and removing placemarks and routes) and sends the page what changed elsewhere.
class CGMapView : public oxWebBrowser, public MapViewCommands {
 public:
  // What the view asks the user; the property dialogs and a Yes/No box unless replaced.
  struct Prompts {
    std::function<bool(PlaceMarkProp_S&)> placeMark;
    std::function<bool(LineProp_S&)> line;
    std::function<bool(const QString&)> confirm;
  };

  explicit CGMapView(QWidget* owner);
  ~CGMapView() override;

  QWidget* Create(int32_t engine, QWidget* parent) override;
  // Writes and shows the page, or asks a shown page to reload itself.
  void WritePage();
  bool OnReloadPage() override;
  bool OnPageCommand(const QString& text, int32_t* handled) override;

  void PlaceMarker() override;
  void StartLine() override;
  void StartRoute() override;
  void EditLine(CPlanRoute* route) override;
  void EditPlacemarkProperties(CPlaceMark* placeMark) override;
  void EditRouteProperties(CPlanRoute* route) override;
  void RemovePlacemark(CPlaceMark* placeMark) override;
  void RemoveRoute(CPlanRoute* route) override;

  void ShowPosition(double longitude, double latitude);
  void AddPlacemarkToPage(CPlaceMark* placeMark);
  void UpdatePlacemarkOnPage(CPlaceMark* placeMark);
  void RemovePlacemarkFromPage(int32_t id);
  void SelectPlacemarkOnPage(vrkPOI_C* poi);
  void AddRouteToPage(CPlanRoute* route);
  void UpdateRouteOnPage(CPlanRoute* route);
  void RemoveRouteFromPage(int32_t id);
  void SelectRouteOnPage(vrkLine_C* line);
  void UpdateMappingTable();

  void SetPrompts(Prompts prompts) { m_prompts = std::move(prompts); }
  // The status bar pane that shows the position under the mouse; none by default.
  void SetLocationPane(QLabel* pane) { m_locationPane = pane; }
  bool IsPageWritten() const { return m_written; }
  int32_t ListenerId() const { return m_listener; }
  // The page file last written; empty before.
  const QString& PageFile() const { return m_pageFile; }

 protected:
  // True while the view has its engine window: only then does it talk to the page.
  virtual bool HasEngine() const { return GetControl() != nullptr; }

 private:
  using Handler = bool (CGMapView::*)(const utJsonValue_C&);
  struct Command {
    const char16_t* name;
    Handler handler;
  };
  static const Command kCommands[14];

  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void HubMessage(int32_t code, utHubParam_C param);

  bool OnMapMouseMove(const utJsonValue_C& arg);
  bool OnSelectObj(const utJsonValue_C& arg);
  bool OnAddPlacemark(const utJsonValue_C& arg);
  bool OnEditPlacemark(const utJsonValue_C& arg);
  bool OnMovePlacemark(const utJsonValue_C& arg);
  bool OnRemovePlacemark(const utJsonValue_C& arg);
  bool OnAddLine(const utJsonValue_C& arg);
  bool OnUpdateLine(const utJsonValue_C& arg);
  bool OnEditLine(const utJsonValue_C& arg);
  bool OnRemoveLine(const utJsonValue_C& arg);
  bool OnAddRoute(const utJsonValue_C& arg);
  bool OnUpdateRoute(const utJsonValue_C& arg);
  bool OnInitGMap(const utJsonValue_C& arg);
  bool OnReloadGoogleMapPage(const utJsonValue_C& arg);

  // A new route of the current plan from the dialog's record; null when there is no current plan.
  CPlanRoute* CreateRoute(bool alongRoad, const LineProp_S& record);
  // The page arguments of a placemark or a route, positions shifted when `china` is set.
  static QStringList PlacemarkArgs(CPlaceMark* placeMark, const char16_t* photoFolder, bool china);
  static QStringList RouteArgs(CPlanRoute* route, bool china);
  void SendPlacemark(const char16_t* function, CPlaceMark* placeMark, const char16_t* photoFolder);
  void SendRoute(const char16_t* function, CPlanRoute* route);
  void SendTotal();
  void Call(const char16_t* function, const QStringList& args = {});
  template <typename Payload, typename... Value>
  void Broadcast(utHubCode_T<Payload> code, const Value&... payload) {
    GetPrjMsgHub().Broadcast(m_listener, code, payload...);
  }
  void BroadcastChange(int32_t kind, vrkObj_C* object, int32_t id);
  QWidget* DialogParent() const;
  // The placemark takes the ground's height under it; false, leaving it 0, while the tile is not
  // held yet.
  static bool TakeGroundHeight(vrkPOI_C* poi);
  // The placemarks moved while their tile was missing take their height now that a tile came.
  void TakeArrivedHeights();

  QWidget* m_owner;
  bool m_written = false;
  int32_t m_listener = 0;
  Prompts m_prompts;
  QLabel* m_locationPane = nullptr;
  QString m_pageFile;
  // Placemarks moved to where the tile was not held yet, by their ids, with the longitude and
  // latitude they were moved to: one that is no longer there keeps its height.
  std::map<int32_t, std::pair<double, double>> m_movedWithoutHeight;
  QObject m_tileWatch;
};
