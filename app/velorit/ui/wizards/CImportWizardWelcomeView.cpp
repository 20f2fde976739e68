/*
 * Builds the page from guide texts and a form whose sport type box drives the equipment grid. A
 * change of the box's index passes through FillEquipment, which reads the active user's items anew
 * and hands the grid two lists: what to show and what to check. The box index is used directly as
 * the sport type number throughout.
 */
#include "velorit/ui/wizards/CImportWizardWelcomeView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/activity/dialogs/CEquipCheckGridListWnd.h"
#include "LangText.h"
#include "velorit/MapPageStrings.h"
#include "velorit/ui/wizards/SportTypeNames.h"
#include "velorit/VeloritShellStrings.h"

namespace {

// One past the last sport type, 8 (Other), so it cannot collide with an index of the box.
constexpr int32_t kAllSportTypes = 9;

// Copies the pointers, not the items. GetNext returns the item at pos and moves pos on, so the
// loop has no step of its own.
std::vector<CSportEquipment*> EquipmentOf(const CSportUser& user, int32_t sportType) {
  utList_C<CSportEquipment*> list;
  user.GetEquipments(list, sportType);
  std::vector<CSportEquipment*> items;
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) items.push_back(utList_C<CSportEquipment*>::GetNext(pos));
  return items;
}

}  // namespace

CImportWizardWelcomeView::CImportWizardWelcomeView(QWidget* parent)
    : QWizardPage(parent),
      m_sportType(new QComboBox(this)),
      m_equipment(new CEquipCheckGridListWnd(this)) {
  setTitle(LangText(IDS_IMPORT_WIZARD_TITLE));
  auto* layout = new QVBoxLayout(this);
  for (const uint32_t id : {IDS_IMPORT_GUIDE, IDS_IMPORT_STEP_READ, IDS_IMPORT_STEP_IMPORT, IDS_IMPORT_CONNECT_NOTE}) {
    auto* label = new QLabel(LangText(id), this);
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  auto* form = new QFormLayout();
  m_sportType->addItems(SportTypeNames());
  m_sportType->setCurrentIndex(CRegistrySetting::g_GetDefaultSportType());
  form->addRow(LangText(IDS_DEFAULT_SPORT_TYPE), m_sportType);
  form->addRow(LangText(IDS_EQUIPMENT_COLON), m_equipment);
  layout->addLayout(form, 1);
  // Connected after the default is set, so the set-up does not trigger a fill; the call below does
  // the first one.
  connect(m_sportType, &QComboBox::currentIndexChanged, this, [this](int index) { FillEquipment(index); });
  FillEquipment(m_sportType->currentIndex());
}

void CImportWizardWelcomeView::FillEquipment(int32_t sportType) {
  const CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user) {
    m_equipment->Fill({}, {}, true);
    return;
  }
  m_equipment->Fill(EquipmentOf(*user, kAllSportTypes), EquipmentOf(*user, sportType), true);
}

int32_t CImportWizardWelcomeView::SportType() const { return m_sportType->currentIndex(); }

// The default is stored before the callback runs, so a callback that reads it finds this page's
// choice. An unset callback is skipped, and Next is never refused.
bool CImportWizardWelcomeView::validatePage() {
  CRegistrySetting::g_SetDefaultSportType(SportType());
  if (m_startRead) m_startRead();
  return true;
}
