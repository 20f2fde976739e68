#include "velorit/ui/wizards/CExportWizard.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <utility>

#include "velorit/ui/wizards/CExportWizardFinishDlg.h"
#include "velorit/ui/wizards/CExportWizardHtmlPreviewDlg.h"
#include "velorit/ui/wizards/CExportWizardWelcomeDlg.h"
#include "velorit/CSportTrack.h"
#include "velorit/ui/wizards/CWizardSelTrack.h"
#include "velorit/ui/wizards/ExportFileTypes.h"
#include "LangText.h"
#include "MapPageWriter.h"
#include "SaveFileDialog.h"
#include "velorit/VeloritShellStrings.h"
#include "velorit/VeloritStrings.h"
#include "XMessageBox.h"
#include "velorit/ui/commands/prjCmdObj.h"
#include "vrkLineOps.h"

namespace {

constexpr int32_t kKmzPhotoSize = 240;

utWString_C W(const QString& text) { return utWString_C(text.toStdU16String().c_str()); }

std::u16string Str(const utWString_C& text) { return text.GetStr() ? text.GetStr() : u""; }

QString ChooseFile(QWidget* parent, int32_t type) { return SaveFileDialog::Ask(parent, ExportFilter(type), QString(), QStringLiteral("Export")); }

bool Succeeded(const cmdResult_S* outcome) { return outcome && outcome->status == 1; }

}  // namespace

CExportWizard::CExportWizard(QWidget* parent)
    : QWizard(parent),
      m_welcome(new CExportWizardWelcomeDlg(this)),
      m_trackPage(new CWizardSelTrack(&m_tracks, this)),
      m_preview(new CExportWizardHtmlPreviewDlg([this] { return GetCheckedLines(); }, &m_previewFolders, this)),
      m_finish(new CExportWizardFinishDlg([this] { return RunExport(); }, this)),
      m_chooseFile(&ChooseFile),
      m_openFile([](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }) {
  setWindowTitle(LangText(IDS_EXPORT_WIZARD_TITLE));
  setWizardStyle(QWizard::ClassicStyle);
  setOption(QWizard::HaveFinishButtonOnEarlyPages, true);
  setButtonText(QWizard::CommitButton, buttonText(QWizard::NextButton));
  setPage(kWelcomePage, m_welcome);
  setPage(kTrackPage, m_trackPage);
  setPage(kPreviewPage, m_preview);
  setPage(kFinishPage, m_finish);
  connect(this, &QWizard::currentIdChanged, this, [this, shown = -1](int id) mutable {
    const int left = std::exchange(shown, id);
    // A failed export let the user come back here; leaving again is the point of no return again.
    if (id == kPreviewPage) m_preview->setCommitPage(true);
    if (id != kTrackPage) return;
    // Back from a failed export keeps the checks for the next try.
    if (left != kFinishPage) m_trackPage->Refill();
    const int32_t type = m_welcome->Type();
    m_trackPage->SetOfferWaypoints(type == kExportKml);
    // Without a preview the finish page follows, which offers no Back.
    m_trackPage->setCommitPage(!IsHtmlExport(type));
    m_finish->SetHideViewBox(type != kExportKmz);
  });
  m_preview->setCommitPage(true);
  resize(720, 520);
}

CExportWizard::~CExportWizard() { RemovePreviews(); }

void CExportWizard::RemovePreviews() {
  for (const QString& folder : m_previewFolders) MapPageWriter::RemovePreviewFolder(folder);
  m_previewFolders.clear();
}

int CExportWizard::nextId() const {
  switch (currentId()) {
    case kWelcomePage: return kTrackPage;
    case kTrackPage: return IsHtmlExport(m_welcome->Type()) ? kPreviewPage : kFinishPage;
    case kPreviewPage: return kFinishPage;
    default: return -1;
  }
}

std::vector<vrkLine_C*> CExportWizard::GetCheckedLines(std::vector<int32_t>* offsets) const {
  std::vector<vrkLine_C*> lines;
  for (CSportTrack* track : m_trackPage->CheckedTracks()) {
    // An activity whose points cannot be read gives nothing to a page or a file.
    if (!track->PointsUnreadableReason().IsEmpty()) continue;
    lines.push_back(track->GetLine());
    if (!offsets) continue;
    int32_t bias = 0;
    bool daylight = false;
    utWString_C zone;
    track->GetTimeZone(bias, daylight, zone);
    offsets->push_back(daylight ? 60 - bias : -bias);
  }
  return lines;
}

QStringList CExportWizard::UnreadableTracks() const {
  QStringList names;
  for (CSportTrack* track : m_trackPage->CheckedTracks()) {
    const utWString_C reason = track->PointsUnreadableReason();
    if (!reason.IsEmpty())
      names << QStringLiteral("%1: %2").arg(QString::fromStdU16String(Str(track->GetTrackName())),
                                            QString::fromStdU16String(Str(reason)));
  }
  return names;
}

void CExportWizard::TellUnreadable(uint32_t textId, const QStringList& names) {
  const std::u16string list = names.join(QLatin1Char('\n')).toStdU16String();
  const QString text = LangQString(FormatLangString(LoadWholeLangString(textId).GetStr(), {list.c_str()}));
  XMessageBox(this, reinterpret_cast<const char16_t*>(text.utf16()), u"Velorit", XMB::kOk | XMB::kIconStop);
}

int CExportWizard::RunExport() {
  m_outputPath.clear();
  // QWizard turns its updates off while it enters a page, and the finish page runs this then: the
  // wizard would not be drawn where the dialogs asked here close, keeping their pictures.
  const bool updates = updatesEnabled();
  setUpdatesEnabled(true);
  const int outcome = Export();
  setUpdatesEnabled(updates);
  return outcome;
}

int CExportWizard::Export() {
  // The ticked activities' track files are opened in one run; then the readable activities are
  // written, and those whose points cannot be read are named with why.
  CSportTrack::OpenTrackFiles(m_trackPage->CheckedTracks());
  const QStringList unreadable = UnreadableTracks();
  std::vector<int32_t> offsets;
  const std::vector<vrkLine_C*> checked = GetCheckedLines(&offsets);
  if (checked.empty()) {
    if (!unreadable.isEmpty()) TellUnreadable(IDS_EXPORT_NOTHING_READABLE, unreadable);
    return CExportWizardFinishDlg::kFailed;
  }
  const int32_t type = m_welcome->Type();
  const QString path = m_chooseFile(this, type);
  if (path.isEmpty()) return CExportWizardFinishDlg::kCancelled;
  // An export of few points handles no events on its way: the wizard is drawn again now, not with
  // the closed file dialog's picture left on it.
  repaint();
  m_outputPath = path;
  utList_C<vrkLine_C*> lines;
  for (vrkLine_C* line : checked) lines.AddTail(line);
  const QFileInfo file(path);
  // The type's extension: the name's own ("page.html", which the filter offers) would write nothing.
  const utWString_C ext = W(ExportExtension(type));
  prjCmdObj_C& commands = prjCmdObj_C::Instance();
  const cmdResult_S* outcome = nullptr;
  if (IsHtmlExport(type)) {
    // The page draws its maps with Leaflet and needs no map key: nothing is asked.
    utWString_C text;
    outcome = commands.ExportHtml(ext, W(path), W(file.absolutePath() + u'/'), W(file.completeBaseName()), lines, {},
                                  0, text);
  } else if (type == kExportKmz) {
    outcome = commands.ExportKMZ(W(path), lines, {}, kKmzPhotoSize);
  } else {
    if (offsets.empty()) offsets.push_back(0);
    outcome = commands.ExportTrack(ext, W(path), lines, offsets, m_trackPage->CreateWaypoints() ? 1 : 0);
  }
  if (!Succeeded(outcome)) return CExportWizardFinishDlg::kFailed;
  if (!unreadable.isEmpty()) TellUnreadable(IDS_EXPORT_LEFT_OUT, unreadable);
  return CExportWizardFinishDlg::kDone;
}

void CExportWizard::accept() {
  if (m_welcome->Type() == kExportKmz && m_finish->ViewInEarth() && !m_outputPath.isEmpty() &&
      QFileInfo::exists(m_outputPath))
    m_openFile(m_outputPath);
  QWizard::accept();
}

void CExportWizard::showEvent(QShowEvent* event) {
  QWizard::showEvent(event);
  // The preview's page view, once it draws, has Qt make the wizard's window anew; a window whose
  // place counts as set is made where the wizard is, not placed afresh at the screen's corner.
  setAttribute(Qt::WA_Moved);
}

void CExportWizard::done(int result) {
  RemovePreviews();
  QWizard::done(result);
}
