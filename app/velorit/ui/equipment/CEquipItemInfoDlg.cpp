/*
 * Edits the fields of one equipment item, either an existing one or one created when the user
 * confirms. The constructor sets defaults, FillFromItem overwrites them with the stored values,
 * and nothing is written back before OnOK. That method checks first, then lets WriteFields copy
 * the widgets into the target, stores, closes and broadcasts. Number fields and the life unit
 * remember what was shown, so that an untouched field can be told from a typed one.
 */
#include "velorit/ui/equipment/CEquipItemInfoDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "velorit/CSportDB.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "velorit/CSportEquipment.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/equipment/EquipNumberEdit.h"
#include "velorit/ui/equipment/EquipWideText.h"
#include "velorit/EquipmentStrings.h"
#include "velorit/EquipmentTexts.h"
#include "LangText.h"
#include "velorit/SummaryPages.h"
#include "velorit/VeloritHubCodes.h"
#include "duUnits.h"

namespace {

// The dialog's size in pixels at the usual font.
constexpr int kWidth = 360;
constexpr int kHeight = 480;

}  // namespace

CEquipItemInfoDlg::CEquipItemInfoDlg(uint32_t captionId, int mode, CSportEquipment* item, QWidget* parent)
    : EquipInfoDlg(captionId, parent),
      m_mode(mode),
      m_item(item),
      m_purchaseDateLabel(new QLabel(this)),
      m_purchaseDate(EquipFields::NewDateEdit(this)),
      m_priceLabel(new QLabel(this)),
      m_price(new EquipNumberEdit(this)),
      m_modelLabel(new QLabel(this)),
      m_model(new QLineEdit(this)),
      m_sportTypeLabel(new QLabel(this)),
      m_sportType(new QComboBox(this)),
      m_lifeGroup(new QGroupBox(this)),
      m_alarm(new QCheckBox(m_lifeGroup)),
      m_lifeDateLabel(new QLabel(m_lifeGroup)),
      m_lifeNumber(new EquipNumberEdit(m_lifeGroup)),
      m_lifeUnit(EquipFields::NewUnitList(m_lifeGroup)),
      m_lifeDistanceLabel(new QLabel(m_lifeGroup)),
      m_lifeDistance(new EquipNumberEdit(m_lifeGroup)),
      m_distanceUnit(new QLabel(m_lifeGroup)),
      m_elapsedTimeLabel(new QLabel(m_lifeGroup)),
      m_elapsedTime(new QLabel(QStringLiteral("--"), m_lifeGroup)),
      m_elapsedDistanceLabel(new QLabel(m_lifeGroup)),
      m_elapsedDistance(new QLabel(QStringLiteral("--"), m_lifeGroup)),
      m_inUse(new QCheckBox(this)) {
  AddRow(m_purchaseDateLabel, m_purchaseDate);
  AddRow(m_priceLabel, m_price);
  AddRow(m_modelLabel, m_model);
  AddRow(m_sportTypeLabel, m_sportType);
  auto* life = new QGridLayout(m_lifeGroup);
  life->setColumnStretch(1, 1);
  life->addWidget(m_alarm, 0, 0, 1, 3);
  life->addWidget(m_lifeDateLabel, 1, 0);
  life->addWidget(m_lifeNumber, 1, 1);
  life->addWidget(m_lifeUnit, 1, 2);
  life->addWidget(m_lifeDistanceLabel, 2, 0);
  life->addWidget(m_lifeDistance, 2, 1);
  life->addWidget(m_distanceUnit, 2, 2);
  life->addWidget(m_elapsedTimeLabel, 3, 0);
  life->addWidget(m_elapsedTime, 3, 1, 1, 2);
  life->addWidget(m_elapsedDistanceLabel, 4, 0);
  life->addWidget(m_elapsedDistance, 4, 1, 1, 2);
  AddWide(m_lifeGroup);
  AddWide(m_inUse);
  resize(kWidth, kHeight);

  // These defaults are what a new item starts with, since FillFromItem returns at once without an
  // item: in use, first sport type, distance 0.
  m_inUse->setChecked(true);
  // Types are added in ascending order from 0, so the list index equals the sport type value. The
  // loop stops before kAllSportTypes, which serves as a filter and cannot be chosen for an item.
  for (int32_t type = 0; type < CSportObj::kAllSportTypes; ++type) m_sportType->addItem(LangQString(SportTypeDisplayName(type)));
  m_sportType->setCurrentIndex(0);
  EquipFields::ShowDistance(m_lifeDistance, m_distanceUnit, 0.0);
  // Taken here as well as in FillFromItem, because a new item never gets that far and WriteFields
  // compares against it.
  m_shownUnit = m_lifeUnit->currentIndex();
  FillFromItem();
  UpdateTexts();
}

void CEquipItemInfoDlg::FillFromItem() {
  if (!m_item) return;
  const duUnits_C& units = SettingsDistanceUnits();
  nameEdit()->setText(LangQString(m_item->GetName()));
  m_purchaseDate->setDate(EquipFields::ToQDate(m_item->GetPurchaseDate()));
  m_price->Show(LangQString(EquipMoneyText(m_item->GetPrice())));
  m_model->setText(LangQString(m_item->GetModelName()));
  m_sportType->setCurrentIndex(m_item->GetSportType());
  m_alarm->setChecked(m_item->HasAlarm());
  int32_t number = 0, unit = 0;
  // Without an expected life the number field stays empty and the unit keeps its initial entry.
  if (m_item->GetExpectedLife(number, unit)) {
    m_lifeNumber->Show(QString::number(number));
    m_lifeUnit->setCurrentIndex(unit);
  }
  // Must follow the setCurrentIndex call above. Taken earlier, it would hold the initial unit, and
  // an untouched unit could look like a change made by the user.
  m_shownUnit = m_lifeUnit->currentIndex();
  EquipFields::ShowDistance(m_lifeDistance, m_distanceUnit, m_item->GetExpectedDistance());
  m_elapsedTime->setText(LangQString(EquipDaysText(m_item->GetDaysInUse())));
  m_elapsedDistance->setText(LangQString(EquipDistanceText(m_item->GetUsedDistance(), units)));
  m_inUse->setChecked(m_item->IsInUse());
  noteEdit()->setPlainText(LangQString(m_item->GetNote()));
}

void CEquipItemInfoDlg::UpdateTexts() {
  SetFrameTexts(IDS_ITEM_NAME_COLON);
  m_purchaseDateLabel->setText(LangText(IDS_DATE_PURCHASED_COLON));
  m_priceLabel->setText(LangText(IDS_PURCHASED_PRICE_COLON));
  m_modelLabel->setText(LangText(IDS_BRAND_MODEL_COLON));
  m_sportTypeLabel->setText(LangText(IDS_SPORT_TYPE_COLON));
  m_lifeGroup->setTitle(LangText(IDS_EXPECT_LIFE));
  m_alarm->setText(LangText(IDS_ALARM));
  m_lifeDateLabel->setText(LangText(IDS_DATE_COLON));
  m_lifeDistanceLabel->setText(LangText(IDS_DISTANCE_COLON));
  m_elapsedTimeLabel->setText(LangText(IDS_ELAPSED_TIME_COLON));
  m_elapsedDistanceLabel->setText(LangText(IDS_ELAPSED_DISTANCE_COLON));
  m_inUse->setText(LangText(IDS_CURRENT_IN_USE));
}

// The name and the active user are checked before CreateEquipment, so a rejected name leaves no
// half-filled item behind and keeps the dialog open.
void CEquipItemInfoDlg::OnOK() {
  if (!ValidateName()) return;
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user) return;
  // Edit mode writes into the given item itself, so its pointer stays valid in grids and trees
  // that hold it. Edit mode without an item ends at the null test below.
  CSportEquipment* target = m_mode == kEdit ? m_item : user->CreateEquipment();
  if (!target) return;
  WriteFields(*target);
  // After an add, item() returns the new item from here on.
  m_item = target;
  StoreConfirmedEdit(this);
  accept();
  // The code tells listeners whether the item is new; the broadcast comes after the store and the
  // close, so a list that reloads on it reads the final values.
  EquipChange change{m_mode == kEdit ? EquipChange::kChanged : EquipChange::kAdded, target};
  GetAppMsgHub().Broadcast(-1, kAppHubEquipmentChanged, change);
}

// Numbers left as shown keep their stored values: their rounded texts would change them.
void CEquipItemInfoDlg::WriteFields(CSportEquipment& target) const {
  target.SetName(EquipWideText(nameEdit()->text()));
  target.SetSportType(EquipFields::ChosenIndex(m_sportType, target.GetSportType()));
  target.SetPurchaseDate(EquipFields::FromQDate(m_purchaseDate->date()));
  // For a new item an untouched price stays as CreateEquipment left it.
  if (m_price->IsChanged()) target.SetPrice(m_price->Number());
  target.SetModelName(EquipWideText(m_model->text()));
  // Number and unit are stored as a pair, so a change to either one writes both. If the stored
  // life is 12 and the user changes just the unit, the number field counts as unchanged, 12 is
  // read back from the target and is stored with the new unit.
  if (m_lifeNumber->IsChanged() || m_lifeUnit->currentIndex() != m_shownUnit) {
    // Start values for a target that has no expected life yet.
    int32_t number = 0, unit = CSportEquipment::kMonth;
    target.GetExpectedLife(number, unit);
    target.SetExpectedLife(m_lifeNumber->IsChanged() ? m_lifeNumber->Integer() : number,
                           EquipFields::ChosenIndex(m_lifeUnit, unit));
  }
  // The typed distance is in the unit shown beside the field and is converted to kilometres before
  // it is stored.
  if (m_lifeDistance->IsChanged()) target.SetExpectedDistance(EquipFields::TypedDistanceKm(m_lifeDistance));
  // The two check boxes are written without a change test, since a flag loses nothing by being
  // shown.
  target.SetAlarm(m_alarm->isChecked());
  target.SetInUse(m_inUse->isChecked());
  target.SetNote(EquipWideText(noteEdit()->toPlainText()));
}
