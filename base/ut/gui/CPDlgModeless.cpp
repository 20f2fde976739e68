#include "CPDlgModeless.h"

#include <algorithm>

CPDlgModeless::CPDlgModeless() { m_dialog.hideCancel.store(true); }

CPDlgModeless::~CPDlgModeless() { m_dialog.done(QDialog::Rejected); }

void CPDlgModeless::Show() {
  m_dialog.Refresh();
  m_dialog.show();
}

void CPDlgModeless::SetTitle(const char16_t* text) {
  m_dialog.Store([text = utWString_C(text)](CPDlg::Texts& texts) { texts.title = text; });
  m_dialog.Refresh();
}

void CPDlgModeless::SetText(int line, const char16_t* text) {
  if (line != 1 && line != 2) return;
  m_dialog.Store([line, text = utWString_C(text)](CPDlg::Texts& texts) {
    (line == 1 ? texts.line1 : texts.line2) = text;
  });
  m_dialog.Refresh();
}

void CPDlgModeless::SetPosRange(int position, int range) {
  m_dialog.range.store(std::clamp(range, 0, 0xFFFF));
  m_dialog.position.store(position);
  m_dialog.Refresh();
}

void CPDlgModeless::SetPos(int position) { SetPosRange(position, m_dialog.range.load()); }
