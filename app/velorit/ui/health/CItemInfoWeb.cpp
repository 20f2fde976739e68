/*
 * Builds the page of a day and runs the commands its links send back. A command carries only a
 * name, such as "editInfo", so the day it applies to is the one ShowPage stored.
 */
#include "velorit/ui/health/CItemInfoWeb.h"

#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDB.h"
#include "velorit/ui/health/DayInfoPage.h"
#include "WebFolder.h"
#include "duUnits.h"

CItemInfoWeb::CItemInfoWeb(QWidget* parent)
    : CHtmlInfoPane(Files(), u"Item Info", parent), m_imageFolder(WebFolder() + QStringLiteral("images/")) {}

void CItemInfoWeb::ShowDayInfo(const CSportDate& date, const CSportDateRecord* record) {
  duUnits_C& units = duUnits_C::Instance();
  // The units object is shared, so its distance system is set again from the settings before each
  // page.
  units.SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  DayInfoPageUnits_S settings;
  settings.weightUnit = CRegistrySetting::g_GetWeightUnit();
  settings.heightUnit = CRegistrySetting::g_GetHeightUnit();
  settings.units = &units;
  settings.imageFolder = QUrl::fromLocalFile(m_imageFolder).toString().toStdU16String();
  ShowPage(date, DayInfoPageText(date, record, CSportDB::Instance().GetActiveUser(), settings));
}

PageFileRing& CItemInfoWeb::Files() {
  // The base keeps a reference to this object, so it has to outlive the panes; a static does.
  static PageFileRing files(u"CalendarItemInfoTempFile");
  return files;
}

void CItemInfoWeb::ShowPage(const CSportDate& date, const std::u16string& page) {
  // Stored before publishing, so a command from the new page finds its own day.
  m_shownDate = date;
  PublishPage(page);
}

void CItemInfoWeb::OnPageCommand(const QString& command) {
  if (command == QString::fromUtf16(kEditInfoCommand)) {
    // Without a hook the command does nothing, as does an unknown command.
    if (m_editInfo) m_editInfo(m_shownDate);
  } else if (command == QString::fromUtf16(kEditDietCommand)) {
    if (m_editDiet) m_editDiet(m_shownDate);
  }
}
