/*
 * Tells the user that an equipment item or one of its maintenance records has reached its limit.
 * Both public constructors delegate to the private one, which builds the widgets, fills the values
 * from whichever of m_item and m_record is set and puts in the captions last. From then on the
 * three buttons decide: one path hands over to an info dialog, one clears the alarm flag and
 * stores it, one rejects the dialog. Changes reach other windows through a broadcast on the
 * application hub, not through the dialog's result.
 */
#include "velorit/ui/equipment/CEquipAlarmMsg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "velorit/ui/equipment/CEquipItemInfoDlg.h"
#include "velorit/ui/equipment/CEquipRecordInfoDlg.h"
#include "velorit/CSportEquipment.h"
#include "velorit/CSportMaintainRecord.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "velorit/ui/equipment/EquipIcons.h"
#include "velorit/EquipmentState.h"
#include "velorit/EquipmentStrings.h"
#include "velorit/EquipmentTexts.h"
#include "LangText.h"
#include "velorit/ProfileStrings.h"
#include "velorit/VeloritHubCodes.h"
#include "WaitCursor.h"

namespace {

// The dialog's size in pixels at the usual font.
constexpr int kWidth = 360;
constexpr int kHeight = 190;

// What the limit and the current value show where no due test holds.
const QString kNoLimit = QStringLiteral("expectLieXXX");
const QString kNoCurrent = QStringLiteral("currentXXX");

// A text that is missing leaves its label as it is, so the placeholder set in the constructor
// stays visible.
void ShowTexts(QLabel* limit, QLabel* current, const EquipAlarmTexts_S& texts) {
  if (texts.limit) limit->setText(LangQString(*texts.limit));
  if (texts.current) current->setText(LangQString(*texts.current));
}

}  // namespace

CEquipAlarmMsg::CEquipAlarmMsg(CSportEquipment* item, QWidget* parent) : CEquipAlarmMsg(item, nullptr, parent) {}

CEquipAlarmMsg::CEquipAlarmMsg(CSportMaintainRecord* record, QWidget* parent)
    : CEquipAlarmMsg(nullptr, record, parent) {}

// The widgets get this dialog or its layout as parent, so Qt deletes them with it; m_item and
// m_record are plain pointers that must outlive the dialog.
CEquipAlarmMsg::CEquipAlarmMsg(CSportEquipment* item, CSportMaintainRecord* record, QWidget* parent)
    : QDialog(parent),
      m_itemNameLabel(new QLabel(this)),
      m_itemName(new QLabel(this)),
      m_recordNameLabel(new QLabel(this)),
      m_recordName(new QLabel(this)),
      m_limitLabel(new QLabel(this)),
      m_limit(new QLabel(kNoLimit, this)),
      m_currentLabel(new QLabel(this)),
      m_current(new QLabel(kNoCurrent, this)),
      m_edit(new QPushButton(this)),
      m_ok(new QPushButton(this)),
      m_later(new QPushButton(this)),
      m_item(item),
      m_record(record) {
  // The names are free text. Without the plain format QLabel would detect markup, and a name such
  // as "<b>Bike</b>" would lose its tags and show in bold.
  for (QLabel* name : {m_itemName, m_recordName}) name->setTextFormat(Qt::PlainText);
  auto* icon = new QLabel(this);
  icon->setPixmap(EquipAlarmPicture());
  icon->setAlignment(Qt::AlignTop);
  auto* fields = new QGridLayout;
  fields->setColumnStretch(1, 1);
  const std::pair<QLabel*, QLabel*> rows[] = {
      {m_itemNameLabel, m_itemName}, {m_recordNameLabel, m_recordName}, {m_limitLabel, m_limit}, {m_currentLabel, m_current}};
  for (int row = 0; row < 4; ++row) {
    fields->addWidget(rows[row].first, row, 0);
    fields->addWidget(rows[row].second, row, 1);
  }
  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addSpacing(8);
  top->addLayout(fields, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addStretch(1);
  layout->addWidget(EquipFields::NewSeparator(this));
  layout->addLayout(EquipFields::NewButtonRow({m_edit, m_ok, m_later}));
  // The Enter key therefore switches the alarm off, while Escape acts like the "later" button,
  // since QDialog rejects on it.
  m_ok->setDefault(true);
  resize(kWidth, kHeight);
  connect(m_edit, &QPushButton::clicked, this, &CEquipAlarmMsg::OnEdit);
  connect(m_ok, &QPushButton::clicked, this, &CEquipAlarmMsg::OnOK);
  connect(m_later, &QPushButton::clicked, this, &QDialog::reject);
  if (m_item) ShowItemAlarm();
  if (m_record) ShowRecordAlarm();
  UpdateTexts();
}

// An item alarm has no record, so the record row is hidden instead of being left with an empty
// value.
void CEquipAlarmMsg::ShowItemAlarm() {
  m_itemName->setText(LangQString(m_item->GetName()));
  m_recordNameLabel->hide();
  m_recordName->hide();
  ShowTexts(m_limit, m_current, ItemAlarmTexts(*m_item, SettingsDistanceUnits()));
}

// A record without equipment is accepted here: the item name then stays blank, and the record's
// own name and values still show.
void CEquipAlarmMsg::ShowRecordAlarm() {
  CSportEquipment* item = m_record->GetEquipment();
  if (item) m_itemName->setText(LangQString(item->GetName()));
  m_recordName->setText(LangQString(m_record->GetName()));
  ShowTexts(m_limit, m_current, RecordAlarmTexts(*m_record, SettingsDistanceUnits()));
}

void CEquipAlarmMsg::UpdateTexts() {
  setWindowTitle(LangText(IDS_ALARM));
  m_itemNameLabel->setText(LangText(IDS_ITEM_NAME_COLON));
  m_recordNameLabel->setText(LangText(IDS_RECORD_NAME_COLON));
  m_limitLabel->setText(LangText(IDS_EXPECT_LIFE_COLON));
  m_currentLabel->setText(LangText(IDS_CURRENT_COLON));
  m_edit->setText(LangText(IDS_EDIT));
  m_ok->setText(LangText(IDS_OK));
  m_later->setText(LangText(IDS_REMIND_LATER));
}

// Needs one of the two pointers to be set. The result is null for a record that has no equipment,
// and callers pass it on as it is.
CSportEquipment* CEquipAlarmMsg::AlarmItem() const { return m_item ? m_item : m_record->GetEquipment(); }

// The two branches differ in who announces the edit. The item dialog broadcasts its own change in
// its OnOK, so nothing is sent here; for a record the broadcast is sent from here, and only after
// the dialog was accepted.
void CEquipAlarmMsg::OnEdit() {
  if (m_item) {
    CEquipItemInfoDlg dialog(IDS_EDIT_EQUIPMENT_ITEM, CEquipItemInfoDlg::kEdit, m_item, this);
    dialog.exec();
  } else {
    CSportEquipment* item = AlarmItem();
    CEquipRecordInfoDlg dialog(IDS_EDIT_RECORD, CEquipRecordInfoDlg::kEdit, item, m_record, this);
    if (dialog.exec() == QDialog::Accepted) {
      EquipChange change{EquipChange::kChanged, item};
      GetAppMsgHub().Broadcast(-1, kAppHubEquipmentChanged, change);
    }
  }
  // Runs whatever the inner dialog returned, so cancelling the edit closes the alarm message too,
  // with the alarm flag untouched.
  accept();
}

// The order is flag, store, close, broadcast: listeners that read the item or record again find
// the alarm already off and this dialog already hidden.
void CEquipAlarmMsg::OnOK() {
  CSportEquipment* item = AlarmItem();
  {
    // The inner block limits the wait cursor to the setter, so it is gone before the store step,
    // which takes this dialog as its parent.
    WaitCursor wait;
    if (m_item)
      m_item->SetAlarm(false);
    else
      m_record->SetHasAlarm(false);
  }
  StoreConfirmedEdit(this);
  accept();
  EquipChange change{EquipChange::kChanged, item};
  GetAppMsgHub().Broadcast(-1, kAppHubEquipmentChanged, change);
}
