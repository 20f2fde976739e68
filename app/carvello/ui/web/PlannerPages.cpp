/*
 * Builds the map, itinerary and share dialogs into the frame's panes, each of which must already
 * have a layout, and connects the map view and the upload handler to the frame.
 */
#include "carvello/ui/web/PlannerPages.h"

#include <QLayout>

#include "carvello/ui/web/CGMapView.h"
#include "carvello/ui/web/CGoogleMapDlg.h"
#include "carvello/ui/web/CItineraryDlg.h"
#include "carvello/ui/widgets/CMainFrame.h"
#include "carvello/ui/web/CWebShareDlg.h"
#include "carvello/ui/web/CWebShareHtmlWnd.h"

void InstallPlannerPages(CMainFrame& frame) {
  auto* map = new CGoogleMapDlg(frame.MapPane());
  frame.MapPane()->layout()->addWidget(map);
  map->View().SetLocationPane(frame.LocationInfoPane());
  frame.SetMapView(&map->View());
  frame.ItineraryPane()->layout()->addWidget(new CItineraryDlg(frame.ItineraryPane()));
  auto* share = new CWebShareDlg(frame.SharePane());
  frame.SharePane()->layout()->addWidget(share);
  // The lambda holds a bare pointer, so the share dialog must outlive the handler's last call.
  frame.SetUploadHandler([share](CPlanProject& project) { share->View().PrepareUpload(&project); });
}
