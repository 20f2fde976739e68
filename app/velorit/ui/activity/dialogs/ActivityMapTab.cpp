/*
 * Keeps at most one map control inside a container with a hidden tab strip, replaces it on each
 * Rebuild and passes activities on to it.
 */
#include "velorit/ui/activity/dialogs/ActivityMapTab.h"

#include <QStringLiteral>

#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "LangText.h"
#include "velorit/VeloritStrings.h"

ActivityMapTab::ActivityMapTab(QWidget* parent, Configure configure)
    : m_container(new CTabPageWnds(parent)), m_configure(std::move(configure)) {
  m_container->SetStripVisible(false);
}

ActivityMapTab::~ActivityMapTab() = default;

void ActivityMapTab::Rebuild(bool show, CSportTrack* track) {
  while (m_container->count() > 0) m_container->removeTab(0);
  // The old control is destroyed first; the assignment alone would construct the new one while the
  // old one still existed.
  m_map.reset();
  m_map = std::make_unique<CGoogleMapHtmlCtrl>();
  if (QWidget* window = m_map->Create(CRegistrySetting::g_GetGoogleMapEngine(), m_container))
    m_container->addTab(window, LangText(IDS_GOOGLE_MAP_TAB));
  // The owner's options are set before the activity is shown, so it appears with them.
  if (m_configure) m_configure(*m_map);
  if (show) Show(track);
}

// Before the first Rebuild there is no control and the call does nothing.
void ActivityMapTab::Show(CSportTrack* track) {
  if (m_map) m_map->ShowObject(track);
}
