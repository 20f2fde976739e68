/*
 * Shows the trip's map page in a browser tab by writing it to a preview folder and loading it from
 * there. m_folder remembers that folder, so the next Show or the destructor can remove it.
 */
#include "wayfarn/ui/trip/TripPagePreview.h"

#include <QUrl>

#include "wayfarn/ui/maps/CGoogleMapView.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/commands/TripPageExport.h"
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

TripPagePreview::TripPagePreview(QWidget* parent)
    : QTabWidget(parent), m_browser(std::make_unique<CGoogleMapView>()) {
  // Engine setting 1 is passed on as 1, and every other value becomes 0.
  addTab(m_browser->Create(CRegistrySetting::g_GetGoogleMapEngine() == 1 ? 1 : 0, this),
         LangText(IDS_MAP_PREVIEW_TAB));
}

TripPagePreview::~TripPagePreview() { MapPageWriter::RemovePreviewFolder(m_folder); }

void TripPagePreview::Show(const utList_C<vrkLine_C*>& tracks, const std::vector<CPhoto*>& photos,
                           int photoSize) {
  MapPageWriter::RemovePreviewFolder(m_folder);
  // The writer gets the navigation as a callback, which turns the page's file path into a local
  // file URL.
  TripMapPageWriter writer = MakeTripPageWriter(
      [this](const QString& page) { m_browser->Navigate(QUrl::fromLocalFile(page).toString()); });
  MapPageFailure_S failure;
  m_folder = writer.WritePreview(m_pagePath, TripMapPageWriter::LinesOf(tracks), photos, photoSize, failure);
}
