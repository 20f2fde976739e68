/*
 * Loads a stored log into a record grid and writes its records out as CSV. OpenLogFile lets the
 * user pick one of the trip's logs and hands its path to OpenPath, where the grid fills m_records.
 * The grid's model reads that same list by reference, so OnSave exports the records that are on
 * screen. OnSave asks for the fields, then for the target file, and writes last.
 */
#include "wayfarn/ui/logger/CRawDataMgrDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "wayfarn/ui/logger/CDlgChooseBinForRawManager.h"
#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/logger/CSelRawDataFiledDlg.h"
#include "wayfarn/ui/logger/CSimpleGridWnd.h"
#include "FileReplace.h"
#include "FolderUtils.h"
#include "LangText.h"
#include "LogRecordText.h"
#include "wayfarn/RawBinRecords.h"
#include "SaveFileDialog.h"
#include "wayfarn/TravelStartup.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "wayfarn/WriteFailure.h"
#include "XMessageBox.h"
#include "utByteBuf.h"
#include "utFiles.h"

namespace {

// The grid's local time: the display zone of the photos.
int32_t LocalOffsetMinutes() { return -CPhotoManager::GetInstance().GetDisplayTimeBias(); }

// The chosen file gets the filter's extension when it has none.
utWString_C AskSavePath(QWidget* parent) {
  const QString path = SaveFileDialog::Ask(parent, QStringLiteral("Excel File (*.csv)"), QString(), QStringLiteral("RawData"));
  // utf16() points into path's own buffer, so the text is built while path is still in scope.
  return path.isEmpty() ? utWString_C() : utWString_C(reinterpret_cast<const char16_t*>(path.utf16()));
}

}  // namespace

CRawDataMgrDlg::CRawDataMgrDlg(QWidget* parent)
    : QDialog(parent), m_grid(new CSimpleGridWnd(m_records, LocalOffsetMinutes(), this)), m_chooser(&AskSavePath) {
  setWindowTitle(LangText(IDS_RAW_DATA_MANAGER));
  // close() frees the window, so it must be created with new; hide() leaves it alive.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_grid, 1);
  auto* buttons = new QHBoxLayout;
  auto* save = new QPushButton(LangText(IDS_SAVE_BUTTON), this);
  auto* closeButton = new QPushButton(LangText(IDS_CLOSE_BUTTON), this);
  buttons->addStretch(1);
  buttons->addWidget(save);
  buttons->addWidget(closeButton);
  layout->addLayout(buttons);
  connect(save, &QPushButton::clicked, this, &CRawDataMgrDlg::OnSave);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
  resize(994, 566);
}

bool CRawDataMgrDlg::OpenLogFile() {
  std::vector<utWString_C> logs;
  TripMgr::Instance().ListWorkLogFiles(logs);
  CDlgChooseBinForRawManager chooser;
  chooser.Grid()->SetPaths(&logs);
  if (chooser.exec() != QDialog::Accepted) return false;
  const int32_t index = chooser.Grid()->ChosenIndex();
  // An empty list can still answer index 0; the size check turns that into false instead of an
  // access past the end.
  if (index < 0 || static_cast<size_t>(index) >= logs.size()) return false;
  return OpenPath(logs[static_cast<size_t>(index)]);
}

bool CRawDataMgrDlg::OpenPath(const utWString_C& path) {
  const int read = m_grid->LoadAndShow(path, m_records);
  // Tested before the general failure below, so a cancelled read hides the window without a
  // message box.
  if (read == RawBinRecords::kReadCancelled) {
    hide();
    return false;
  }
  if (read < 0) {
    XMessageBox(this, LoadLangString(IDS_RAW_FILE_FAILED).GetStr(), kWayfarnAppName, XMB::kOk | XMB::kIconStop, nullptr);
    hide();
    return false;
  }
  return true;
}

void CRawDataMgrDlg::OnSave() {
  LogFieldSelection chosen = CRegistrySetting::g_GetRawDataSetting();
  CSelRawDataFiledDlg fields(chosen, this);
  if (fields.exec() != QDialog::Accepted) return;
  // Stored before the file is asked for, so the field choice is kept even when the file choice is
  // cancelled.
  CRegistrySetting::g_SetRawDataSetting(chosen);
  const utWString_C path = m_chooser ? m_chooser(this) : utWString_C();
  if (path.IsEmpty()) {
    // No file chosen ends the use of the window, and closing also frees it, so nothing but the
    // return may follow.
    close();
    return;
  }
  WaitCursor wait;
  utByteBuf_C out(utByteBuf_C::kModeSave);
  WriteCsv(m_records, out, chosen, LocalOffsetMinutes(), false);
  // The CSV is complete in memory before the target is touched.
  const FileReplaceResult written = ReplaceFileWithBytes(
      ToFsPath(path), std::string_view(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetLength())));
  if (!written) XMessageBox(this, WriteFailureText(written).GetStr(), kWayfarnAppName, XMB::kOk | XMB::kIconStop, nullptr);
}
