/*
 * Runs an export from the chosen format to the written file. SetupSheet adds the type and track
 * pages; the type page adds the rest once the format is known, and the last page calls RunExport
 * when it becomes current. RunExport checks that something is selected, asks for a path and passes
 * the format to WriteOutput, which gathers tracks and photos from the pages and picks the export
 * command. The outcome goes back to the last page, and m_outputPath keeps the path for OnFinish.
 * File dialogs and the desktop are reached through m_hooks, so a caller can replace them.
 */
#include "wayfarn/ui/trip/CExportWizard.h"


#include <QDesktopServices>
#include <QUrl>

#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/trip/HtmlPageExport.h"
#include "LangText.h"
#include "SaveFileDialog.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/WriteFailure.h"
#include "cmdMgr.h"
#include "wayfarn/commands/prjCmdObj.h"

namespace {

// The filter has the form "description|patterns||". trackExtension also selects the command:
// WriteOutput calls ExportTrack when it is set and the KMZ or page export when it is null.
struct FileKind_S {
  QString filter;
  QString suffixes;
  const char16_t* trackExtension;  // exportTrack's extension; null for the page and KMZ exports
};

FileKind_S KindOf(int format) {
  switch (format) {
    case CExportWizardWelcomeDlg::kFullHtml:
    case CExportWizardWelcomeDlg::kMht: {
      const bool singleFile = format == CExportWizardWelcomeDlg::kMht;
      return {HtmlPageExport::Filter(singleFile), HtmlPageExport::Suffixes(singleFile), nullptr};
    }
    case CExportWizardWelcomeDlg::kKmz:
      return {QStringLiteral("Google Earth KMZ File (*.kmz)|*.kmz||"), QStringLiteral("kmz"), nullptr};
    case CExportWizardWelcomeDlg::kGpx:
      return {QStringLiteral("GPX File(*.gpx)|*.gpx||"), QStringLiteral("gpx"), u"gpx"};
    case CExportWizardWelcomeDlg::kNmea:
      return {QStringLiteral("NMEA0183 File(*.nmea)|*.nmea||"), QStringLiteral("nmea"), u"nmea"};
    case CExportWizardWelcomeDlg::kKml:
      return {QStringLiteral("KML File(*.kml)|*.kml||"), QStringLiteral("kml"), u"kml"};
    // CSV lands here, and so would kTripFile; RunExport returns before asking for the kind of a
    // trip file.
    default:
      return {QStringLiteral("Excel File(*.csv)|*.csv||"), QStringLiteral("csv"), u"csv"};
  }
}

utWString_C W(const QString& text) { return utWString_C(text.toStdU16String().c_str()); }

// A command that returns no result counts as failed, as does any status other than 1.
bool Succeeded(const cmdResult_S* result) { return result != nullptr && result->status == 1; }

}  // namespace

CExportWizard::CExportWizard(const QString& title, QWidget* parent)
    : CTripWizard(title, parent),
      m_welcome(new CExportWizardWelcomeDlg(this)),
      m_trackPage(new CWizardSelTrack(IDS_WIZARD_TRACKS_TO_EXPORT, this)),
      m_photoPage(new CExportWizardSelPhotoDlg()),
      m_previewPage(new CExportWizardHtmlPreviewDlg(this)),
      m_finishPage(new CExportWizardFinishDlg(this)) {
  // The pages that join later belong to the wizard from the start.
  for (QWidget* page : std::initializer_list<QWidget*>{m_photoPage, m_previewPage, m_finishPage}) {
    page->setParent(this);
    // Qt shows a child widget together with its parent unless it was hidden explicitly, so without
    // this the pages not yet added would appear over the wizard.
    page->hide();
  }
  // The filter's first extension is the default one.
  m_hooks.saveFile = [this](const QString& filter, const QString& /*suffixes*/) {
    return SaveFileDialog::Ask(this, SaveFileDialog::QtFilter(filter), QString(), QStringLiteral("Export"));
  };
  m_hooks.openFile = [](const QString& path) {
    // The variable only has to exist; even an empty value keeps the file from being opened.
    if (!qEnvironmentVariableIsSet("KESTAV_NO_DESKTOP_OPEN")) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  };
  resize(720, 520);
}

// An empty hook leaves the current one in place, so a caller sets only those it wants to replace.
// exportTripFile has no default, and ExportTripFile does nothing until it is set.
void CExportWizard::SetHooks(Hooks_S hooks) {
  if (hooks.saveFile) m_hooks.saveFile = std::move(hooks.saveFile);
  if (hooks.exportTripFile) m_hooks.exportTripFile = std::move(hooks.exportTripFile);
  if (hooks.openFile) m_hooks.openFile = std::move(hooks.openFile);
}

void CExportWizard::SetupSheet() {
  AddPage(m_welcome);
  AddPage(m_trackPage);
  m_trackPage->Grid()->SetTrackList(&m_tracks);
}

int CExportWizard::CollectTracks(utList_C<vrkLine_C*>& list) const { return m_trackPage->Grid()->TickedTracks(list); }

// Returns the choice stored when the photo page was last left. It is empty if that page never
// joined the run, so such a run exports no photos.
int CExportWizard::CollectPhotos(std::vector<CPhoto*>& list) const {
  list = m_photoPage->ChosenPhotos();
  return static_cast<int>(list.size());
}

void CExportWizard::ExportTripFile() {
  if (m_hooks.exportTripFile) m_hooks.exportTripFile();
}

void CExportWizard::RunExport() {
  // Cleared first, so that a run that ends for lack of a selection or by Cancel leaves no path for
  // OnFinish to open.
  m_outputPath.clear();
  const int format = m_welcome->Format();
  if (format >= CExportWizardWelcomeDlg::kTripFile) return;
  const FileKind_S kind = KindOf(format);
  m_finishPage->ShowOutcome(CExportWizardFinishDlg::kRunning);
  utList_C<vrkLine_C*> tracks;
  std::vector<CPhoto*> photos;
  // A track format needs at least one track, while a page or KMZ file is content with photos
  // alone. With 0 tracks and 3 photos, GPX stops here but KMZ goes on. These lists serve only this
  // check; WriteOutput collects its own.
  if (CollectTracks(tracks) == 0 && (kind.trackExtension != nullptr || CollectPhotos(photos) == 0)) {
    m_finishPage->ShowFailure(LangText(IDS_NOTHING_TO_EXPORT));
    return;
  }
  const QString path = m_hooks.saveFile ? m_hooks.saveFile(kind.filter, kind.suffixes) : QString();
  if (path.isEmpty()) {
    EndWizard(false);
    return;
  }
  // Must be set before WriteOutput, which takes its path from this member.
  m_outputPath = path;
  // A full page draws its maps with Leaflet and needs no map key: nothing is asked.
  if (WriteOutput(format)) {
    m_finishPage->ShowOutcome(CExportWizardFinishDlg::kExported);
  } else {
    // The exports know why their file was not written.
    const utWString_C& failure = prjCmdObj_C::Instance().LastWriteFailure();
    // The reason recorded by the command comes first; a text built from the path stands in when
    // none was recorded.
    m_finishPage->ShowFailure(LangQString(!failure.IsEmpty() ? failure : WriteFailureText(W(path))));
  }
}

bool CExportWizard::WriteOutput(int format) {
  WaitCursor wait;
  prjCmdObj_C& commands = prjCmdObj_C::Instance();
  utList_C<vrkLine_C*> tracks;
  CollectTracks(tracks);
  const utWString_C path = W(m_outputPath);
  const char16_t* trackExtension = KindOf(format).trackExtension;
  if (trackExtension) {
    // Only KML passes on the page's waypoint choice; the other track formats get false.
    const bool wayPoints = format == CExportWizardWelcomeDlg::kKml && m_trackPage->CreateWayPoints();
    return Succeeded(commands.ExportTrack(utWString_C(trackExtension), path, tracks, wayPoints));
  }
  std::vector<CPhoto*> photos;
  CollectPhotos(photos);
  const int32_t size = m_photoPage->GetMaxPhotoEdge();
  bool written = false;
  if (format == CExportWizardWelcomeDlg::kKmz) {
    written = Succeeded(commands.ExportKMZ(path, tracks, photos, size));
  } else {
    written =
        HtmlPageExport::Write(format == CExportWizardWelcomeDlg::kMht, m_outputPath, tracks, photos, size);
  }
  // Stored whether or not the file was written, and for HTML pages as well as KMZ. The photo page
  // starts its edge field from this setting the next time it is built. Track exports have returned
  // earlier and leave it alone.
  CRegistrySetting::g_SetMaxKMZPhotoSize(size);
  return written;
}

void CExportWizard::OnFinish() {
  // The box keeps its tick while hidden, so HidesOption has to be asked as well.
  if (!m_finishPage->HidesOption() && m_finishPage->ViewInGoogleEarth() &&
      m_welcome->Format() == CExportWizardWelcomeDlg::kKmz && !m_outputPath.isEmpty() && m_hooks.openFile)
    m_hooks.openFile(m_outputPath);
}
