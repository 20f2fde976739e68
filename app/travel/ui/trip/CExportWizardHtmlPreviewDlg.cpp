/*
 * Sets up a page with one map tab and refreshes it on each activation: the wizard hands over its
 * tracks and photos, a MapPageWriter writes them out, and its callback points the browser at the
 * written page.
 */
#include "CExportWizardHtmlPreviewDlg.h"

#include <QLabel>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "CExportWizard.h"
#include "CGoogleMapView.h"
#include "CRegistrySetting.h"
#include "LangText.h"
#include "TripPageExport.h"
#include "WayfarnStrings.h"
#include "utList.h"

CExportWizardHtmlPreviewDlg::CExportWizardHtmlPreviewDlg(CExportWizard* wizard)
    : m_wizard(wizard), m_tabs(new QTabWidget(this)), m_browser(std::make_unique<CGoogleMapView>()) {
  setTitle(LangText(IDS_PREVIEW_TITLE));
  auto* label = new QLabel(LangText(IDS_PREVIEW), this);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  // Only a setting of exactly 1 selects engine 1; other values count as 0.
  m_tabs->addTab(m_browser->Create(CRegistrySetting::g_GetGoogleMapEngine() == 1 ? 1 : 0, m_tabs),
                 tr("Google Map Preview"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(m_tabs, 1);
}

CExportWizardHtmlPreviewDlg::~CExportWizardHtmlPreviewDlg() { MapPageWriter::RemovePreviewFolder(m_folder); }

void CExportWizardHtmlPreviewDlg::OnSetActive() {
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
  utList_C<vrkLine_C*> tracks;
  m_wizard->CollectTracks(tracks);
  std::vector<CPhoto*> photos;
  m_wizard->CollectPhotos(photos);
  // Must run before the assignment below, which overwrites the only record of the previous folder.
  MapPageWriter::RemovePreviewFolder(m_folder);
  MapPageWriter writer = MakeTripPageWriter([this](const utWString_C& page) {
    m_browser->Navigate(QUrl::fromLocalFile(QString::fromUtf16(page.GetStr(), page.GetLength())).toString());
  });
  // The edge limit is asked of the photo page at this moment, so a number typed there applies to
  // the preview too.
  m_folder = writer.WritePreview(m_pagePath, &tracks, &photos, m_wizard->PhotoPage()->GetMaxPhotoEdge());
}

void CExportWizardHtmlPreviewDlg::OnKillActive() { Wizard()->SetWizardButtons(CTripWizard::kDisabledFinish); }
