#include "PlannerPages.h"

#include <QLayout>

#include "CGMapView.h"
#include "CGoogleMapDlg.h"
#include "CItineraryDlg.h"
#include "CMainFrame.h"
#include "CWebShareDlg.h"
#include "CWebShareHtmlWnd.h"

void InstallPlannerPages(CMainFrame& frame) {
  auto* map = new CGoogleMapDlg(frame.MapPane());
  frame.MapPane()->layout()->addWidget(map);
  map->View().SetLocationPane(frame.LocationInfoPane());
  frame.SetMapView(&map->View());
  frame.ItineraryPane()->layout()->addWidget(new CItineraryDlg(frame.ItineraryPane()));
  auto* share = new CWebShareDlg(frame.SharePane());
  frame.SharePane()->layout()->addWidget(share);
  frame.SetUploadHandler([share](CPlanProject& project) { share->View().PrepareUpload(&project); });
}
