/*
 * Lets the user save the open trip's map page as a full HTML page or a single MHT file, with a
 * preview beforehand. The constructor collects the trip's tracks and photos once, and both the
 * preview and Export work from those same lists and the same photo size. Export runs from the Save
 * button: it asks for a path, writes the page, then either closes the dialog or reports the
 * failure and leaves it open. Asking and reporting go through replaceable hooks.
 */
#include "wayfarn/ui/trip/CExportHtmlDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/trip/HtmlPageExport.h"
#include "LangText.h"
#include "SaveFileDialog.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/TripMapPageWriter.h"
#include "wayfarn/ui/trip/TripPagePreview.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "XMessageBox.h"
#include "wayfarn/commands/prjCmdObj.h"
#include "vrkProject.h"

CExportHtmlDlg::CExportHtmlDlg(QWidget* parent)
    : QDialog(parent),
      m_fullPage(new QRadioButton(LangText(IDS_TYPE_FULL_HTML), this)),
      m_singleFile(new QRadioButton(LangText(IDS_TYPE_MHT), this)),
      m_preview(new TripPagePreview(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this)),
      m_photoSize(CRegistrySetting::g_GetMaxKMZPhotoSize()) {
  setWindowTitle(LangText(IDS_PREVIEW_TITLE));
  setSizeGripEnabled(true);
  auto* label = new QLabel(LangText(IDS_PREVIEW), this);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  m_fullPage->setChecked(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(m_preview, 1);
  layout->addWidget(m_fullPage);
  layout->addWidget(m_singleFile);
  layout->addWidget(m_buttons);
  connect(m_buttons, &QDialogButtonBox::accepted, this, &CExportHtmlDlg::Export);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  m_hooks.saveFile = [this](const QString& filter) {
    return SaveFileDialog::Ask(this, SaveFileDialog::QtFilter(filter), QString(), QStringLiteral("HtmlExport"));
  };
  m_hooks.tell = [this](const QString& text) {
    XMessageBox(this, text.toStdU16String().c_str(), kWayfarnAppName, XMB::kOk | XMB::kIconStop);
  };
  // Without an active project the track list stays empty and the dialog still opens. The pointers
  // are borrowed, so the trip's lines must outlive their use here.
  if (vrkProject_C* project = TripMgr::Instance().GetActiveProject())
    project->GetLines(m_tracks, nullptr, true);
  m_photos = TripMapPageWriter::TripPhotos();
  m_preview->Show(m_tracks, m_photos, m_photoSize);
  resize(720, 560);
}

// The list holds pointers only; the tracks belong to the trip.
CExportHtmlDlg::~CExportHtmlDlg() = default;

// An empty member keeps the current hook, since Export calls both without a check and an empty
// std::function would throw.
void CExportHtmlDlg::SetHooks(Hooks_S hooks) {
  if (hooks.saveFile) m_hooks.saveFile = std::move(hooks.saveFile);
  if (hooks.tell) m_hooks.tell = std::move(hooks.tell);
}

bool CExportHtmlDlg::SingleFile() const { return m_singleFile->isChecked(); }

// Checks the wanted button rather than unchecking the other: sibling radio buttons are exclusive,
// so checking one clears its partner.
void CExportHtmlDlg::SetSingleFile(bool singleFile) {
  (singleFile ? m_singleFile : m_fullPage)->setChecked(true);
}

void CExportHtmlDlg::Export() {
  const bool singleFile = SingleFile();
  const QString path = m_hooks.saveFile(HtmlPageExport::Filter(singleFile));
  if (path.isEmpty()) return;
  // Stored before writing, so it names the chosen file even when the write fails.
  m_outputPath = path;
  // The page draws its maps with Leaflet and needs no map key: nothing is asked.
  bool written = false;
  {
    // The inner block destroys the wait cursor object before a failure message can open.
    WaitCursor wait;
    written = HtmlPageExport::Write(singleFile, path, m_tracks, m_photos, m_photoSize);
  }
  if (!written) {
    // A write that failed says why; one that was stopped (its Cancel, or a close of the program
    // while it ran) says that the page is not there.
    const utWString_C& failure = prjCmdObj_C::Instance().LastWriteFailure();
    m_hooks.tell(LangQString(failure.IsEmpty() ? FormatLangString(LoadLangString(IDS_EXPORT_HTML_STOPPED).GetStr(),
                                                                  {utWString_C(path.toStdU16String().c_str())})
                                               : failure));
    return;
  }
  accept();
}
