#include "CItemInfoWeb.h"

CItemInfoWeb::CItemInfoWeb(QWidget* parent) : CHtmlInfoPane(Files(), u"Item Info", parent) {}

PageFileRing& CItemInfoWeb::Files() {
  static PageFileRing files(u"CalendarItemInfoTempFile");
  return files;
}

void CItemInfoWeb::ShowPage(const CSportDate& date, const std::u16string& page) {
  m_shownDate = date;
  PublishPage(page);
}

void CItemInfoWeb::OnPageCommand(const QString& command) {
  if (command == QString::fromUtf16(kEditInfoCommand)) {
    if (m_editInfo) m_editInfo(m_shownDate);
  } else if (command == QString::fromUtf16(kEditDietCommand)) {
    if (m_editDiet) m_editDiet(m_shownDate);
  }
}
