/*
 * Hosts the map view's engine window in a tab and keeps it in step with the program. The
 * constructor registers with the message hub and builds the window for the stored engine setting;
 * later hub messages either show the current plan again or rebuild the window. CreateMapView can
 * run repeatedly, each run replacing the previous window.
 */
#include "carvello/ui/web/CGoogleMapDlg.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "carvello/ui/web/CGMapView.h"
#include "carvello/CRegistrySetting.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/CarvelloStrings.h"
#include "LangText.h"
#include "WorkspaceMgr.h"

CGoogleMapDlg::CGoogleMapDlg(QWidget* parent)
    : QWidget(parent), m_tabs(new QTabWidget(this)), m_view(std::make_unique<CGMapView>(this)) {
  setObjectName(QStringLiteral("131"));
  m_tabs->setObjectName(QStringLiteral("1430"));
  // No frame around the page: the map takes the whole width of its row.
  m_tabs->setDocumentMode(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tabs);
  m_listener = GetPrjMsgHub().Register(&CGoogleMapDlg::OnHubMessage, this);
  CreateMapView(CRegistrySetting::g_GetGoogleMapEngine());
}

CGoogleMapDlg::~CGoogleMapDlg() {
  GetPrjMsgHub().Unregister(m_listener);
  // The window goes before the view that made it; left to the tab widget, it would be destroyed
  // only after the view.
  delete m_view->GetControl();
  m_view.reset();
}

void CGoogleMapDlg::CreateMapView(int32_t engine) {
  // Deleting the old window also takes its tab away, since QTabWidget drops a page that is
  // destroyed.
  delete m_view->GetControl();
  QWidget* control = m_view->Create(engine == 1 ? 1 : 0, m_tabs);
  if (control) m_tabs->addTab(control, LangText(IDS_GOOGLE_MAP_TAB));
  m_view->WritePage();
}

void CGoogleMapDlg::ShowCurrentPlan() {
  if (WorkspaceMgr::Instance().GetProjectFolder().GetLength() == 0)
    m_view->Navigate(QStringLiteral("about:blank"));
  else
    m_view->WritePage();
}

int32_t CGoogleMapDlg::OnHubMessage(int32_t sender, int32_t code, utHubParam_C, void* user) {
  auto* dialog = static_cast<CGoogleMapDlg*>(user);
  if (sender == dialog->m_listener) return 0;
  if (code == kHubRefresh || code == kHubLanguageChanged || code == kHubCurrentPlanChanged)
    dialog->ShowCurrentPlan();
  if (code == kHubMapEngineChanged) dialog->CreateMapView(CRegistrySetting::g_GetGoogleMapEngine());
  return 0;
}
