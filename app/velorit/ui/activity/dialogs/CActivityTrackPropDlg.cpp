/*
 * Copies an activity's properties into input fields and writes them back when OK is pressed. The
 * constructor builds the form, then SetTexts fills the labels and the sport types, and LoadFields
 * selects among them, so that order matters. Until accept runs, edits to these fields live in the
 * widgets and in m_color, which is why Cancel needs no undo for them. accept checks the name
 * first, then sets the values, broadcasts the change and stores it.
 */
#include "velorit/ui/activity/dialogs/CActivityTrackPropDlg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "velorit/ActivityDialogStrings.h"
#include "velorit/ui/activity/dialogs/CActivityBoundEquipDlg.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportStyle.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportUser.h"
#include "velorit/EquipmentStrings.h"
#include "LangText.h"
#include "velorit/ProfileStrings.h"
#include "velorit/SummaryPageStrings.h"
#include "velorit/SummaryPages.h"
#include "velorit/VeloritHubCodes.h"
#include "vrkObj.h"
#include "velorit/VeloritStrings.h"
#include "XMessageBox.h"

namespace {

// The sport type list has one entry for each type from 0 to 8, so an entry's index is the type's
// number.
constexpr int kSportTypeCount = 9;
constexpr int kWidthCount = 8;

QString Q(const utWString_C& text) { return LangQString(text); }
// utf16() points to terminated text owned by the QString, so the pointer is valid no longer than
// that string.
utWString_C W(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

}  // namespace

CActivityTrackPropDlg::CActivityTrackPropDlg(CSportTrack* track, QWidget* parent)
    : QDialog(parent),
      m_track(track),
      m_name(new QLineEdit(this)),
      m_user(new QComboBox(this)),
      m_sportType(new QComboBox(this)),
      m_timeZone(new QComboBox(this)),
      m_daylight(new QCheckBox(this)),
      m_weather(new QLineEdit(this)),
      m_attendees(new QLineEdit(this)),
      m_startPlace(new QLineEdit(this)),
      m_endPlace(new QLineEdit(this)),
      m_note(new QPlainTextEdit(this)),
      m_colorButton(new QPushButton(this)),
      m_width(new QComboBox(this)),
      m_equipment(new QPushButton(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)),
      m_color(QColor::fromRgba(kDefaultColor)),
      m_infoGroup(new QGroupBox(this)),
      m_styleGroup(new QGroupBox(this)) {
  setSizeGripEnabled(false);
  resize(520, 600);
  auto* info = new QFormLayout(m_infoGroup);
  // Labels are collected in the order of these calls, and SetTexts pairs them with kLabels by
  // index. A row added or moved here needs the same change there.
  auto row = [&](QFormLayout* form, QWidget* field) {
    auto* label = new QLabel(this);
    m_labels.push_back(label);
    form->addRow(label, field);
  };
  row(info, m_name);
  row(info, m_user);
  row(info, m_sportType);
  row(info, m_timeZone);
  // The check box carries its own text, so it bypasses row and takes no place in m_labels.
  info->addRow(QString(), m_daylight);
  row(info, m_weather);
  row(info, m_attendees);
  row(info, m_startPlace);
  row(info, m_endPlace);
  row(info, m_note);
  auto* style = new QFormLayout(m_styleGroup);
  row(style, m_colorButton);
  row(style, m_width);
  for (int width = 1; width <= kWidthCount; ++width) m_width->addItem(QString::number(width));
  m_colorButton->setMinimumWidth(80);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_equipment);
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_infoGroup, 1);
  layout->addWidget(m_styleGroup);
  layout->addLayout(buttons);
  // Enter in a line edit presses OK.
  m_ok->setDefault(true);

  connect(m_ok, &QPushButton::clicked, this, &CActivityTrackPropDlg::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_equipment, &QPushButton::clicked, this, &CActivityTrackPropDlg::OnEquipment);
  connect(m_colorButton, &QPushButton::clicked, this, &CActivityTrackPropDlg::PickColor);
  // SetTexts must run before LoadFields, which can select a sport type only once the list has
  // entries. The default colour is set before too, so that a style's own colour replaces it.
  SetTexts();
  SetColor(m_color);
  LoadFields();
}

void CActivityTrackPropDlg::SetTexts() {
  static constexpr uint32_t kLabels[] = {IDS_TRACK_NAME_COLON, IDS_USER_COLON,        IDS_SPORT_TYPE_COLON,
                                         IDS_TIME_ZONE_COLON,  IDS_WEATHER_COLON,     IDS_ATTENDEES_COLON,
                                         IDS_START_PLACE_COLON, IDS_END_PLACE_COLON,  IDS_NOTE_COLON,
                                         IDS_COLOR_COLON,      IDS_LINE_WIDTH_COLON};
  setWindowTitle(LangText(IDS_TRACK_PROPERTIES_TITLE));
  for (size_t i = 0; i < m_labels.size(); ++i) m_labels[i]->setText(LangText(kLabels[i]));
  m_infoGroup->setTitle(LangText(IDS_TRACK_INFORMATION));
  m_styleGroup->setTitle(LangText(IDS_TRACK_STYLE));
  m_daylight->setText(LangText(IDS_DAYLIGHT_SAVING_TIME));
  // Refilling the list loses its selection, so the index is put back afterwards. On the first call
  // the list is empty and the index is -1, which leaves nothing selected until LoadFields.
  const int selected = m_sportType->currentIndex();
  m_sportType->clear();
  for (int type = 0; type < kSportTypeCount; ++type) m_sportType->addItem(Q(SportTypeDisplayName(type)));
  m_sportType->setCurrentIndex(selected);
  m_equipment->setText(LangText(IDS_EQUIPMENT_BUTTON));
  m_ok->setText(LangText(IDS_OK));
  m_cancel->setText(LangText(IDS_CANCEL));
}

void CActivityTrackPropDlg::LoadFields() {
  if (m_track) {
    m_name->setText(Q(m_track->GetTrackName()));
    m_user->clear();
    utList_C<CSportUser*> users;
    CSportDB::Instance().FindUsers(u"", users);
    // GetNext returns the element and moves pos on, so the loop has no step of its own.
    for (utListNode_S* pos = users.GetHeadPosition(); pos;) {
      CSportUser* user = utList_C<CSportUser*>::GetNext(pos);
      m_user->addItem(Q(user->GetName()), user->GetID());
    }
    // An owner not in the list gives -1, hence no selection, and accept then leaves the owner
    // alone.
    m_user->setCurrentIndex(m_user->findData(m_track->GetOwnerID()));
    m_sportType->setCurrentIndex(m_track->GetSportType());

    int32_t bias = 0;
    bool daylight = false;
    utWString_C stored;
    m_track->GetTimeZone(bias, daylight, stored);
    QString name = Q(stored);
    // An activity without a stored zone name is offered the computer's current zone.
    if (name.isEmpty()) name = CTimeZoneList::CurrentStdName();
    m_timeZone->clear();
    const CTimeZoneList& zones = Zones();
    for (const TimeZoneEntry* zone : zones.DisplayOrder()) m_timeZone->addItem(zone->displayName, zone->standardName);
    const TimeZoneEntry* shown = zones.FindByStdName(name);
    // If no entry has the name, the first one with the same bias stands in: an unknown name with
    // bias -60 selects the first entry whose Bias is -60. OK then stores that entry's name.
    for (size_t i = 0; !shown && i < zones.Entries().size(); ++i)
      if (zones.Entries()[i].zone.Bias == bias) shown = &zones.Entries()[i];
    // Entries show the display name but are found by their standard name, kept as item data. With
    // neither a name nor a bias match, nothing is selected.
    m_timeZone->setCurrentIndex(shown ? m_timeZone->findData(shown->standardName) : -1);
    m_daylight->setChecked(daylight);

    m_weather->setText(Q(m_track->GetWeather()));
    m_attendees->setText(Q(m_track->GetAttendee()));
    m_startPlace->setText(Q(m_track->GetStartPlace()));
    m_endPlace->setText(Q(m_track->GetEndPlace()));
    m_note->setPlainText(Q(m_track->GetNote()));
    if (CSportStyle* style = m_track->GetStyle()) {
      // Red is in the lowest byte, unlike QRgb: 0xFFFF7E0E gives red 14, green 126, blue 255. The
      // top byte is not read.
      const uint32_t color = style->GetColor();
      SetColor(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
      // Index 0 stands for width 1. Widths outside 1 to 8 are pulled to the nearest end: 12
      // becomes 8 and selects index 7, 0 becomes 1 and selects index 0.
      m_width->setCurrentIndex(std::clamp(style->GetWidth(), 1, kWidthCount) - 1);
    }
  }
  EnableFields();
}

void CActivityTrackPropDlg::EnableFields() {
  const bool enabled = m_track != nullptr;
  // OK and Cancel are left out of the list, so the dialog can still be closed without an activity.
  for (QWidget* field : std::initializer_list<QWidget*>{m_name, m_user, m_sportType, m_timeZone, m_daylight,
                                                        m_weather, m_attendees, m_startPlace, m_endPlace, m_note,
                                                        m_colorButton, m_width, m_equipment})
    field->setEnabled(enabled);
}

void CActivityTrackPropDlg::SetColor(const QColor& color) {
  // Rebuilding the colour from its three parts drops any transparency, so the swatch is opaque, as
  // is the colour accept writes.
  m_color = QColor(color.red(), color.green(), color.blue());
  QPixmap swatch(48, 14);
  swatch.fill(m_color);
  m_colorButton->setIcon(QIcon(swatch));
  m_colorButton->setIconSize(swatch.size());
}

void CActivityTrackPropDlg::PickColor() {
  const QColor picked = QColorDialog::getColor(m_color, this);
  // A cancelled colour dialog returns an invalid colour, and the current one stays.
  if (picked.isValid()) SetColor(picked);
}

void CActivityTrackPropDlg::OnEquipment() {
  if (!m_track) return;
  CActivityBoundEquipDlg dialog(m_track, this);
  dialog.exec();
}

void CActivityTrackPropDlg::accept() {
  if (!m_track) return;
  const QString name = m_name->text();
  // Checked before the first setter, so a refused OK leaves the activity wholly unchanged.
  if (name.isEmpty()) {
    XMessageBox(this, LoadLangString(IDS_NEED_NAME).GetStr(), u"Velorit", XMB::kOk);
    m_name->setFocus();
    return;
  }
  m_track->Rename(W(name));
  // SetOwner is called just for a real change of owner; index -1 means the stored owner was not in
  // the list.
  if (m_user->currentIndex() >= 0 && m_user->currentData().toInt() != m_track->GetOwnerID())
    m_track->SetOwner(m_user->currentData().toInt());
  m_track->SetSportType(static_cast<CSportObj::eSportType>(m_sportType->currentIndex()));
  // The zone is looked up again by its standard name to get the bias that belongs to it. With no
  // selection the name is empty, the lookup is skipped and bias 0 is stored.
  const QString zoneName = m_timeZone->currentIndex() >= 0 ? m_timeZone->currentData().toString() : QString();
  const TimeZoneEntry* zone = zoneName.isEmpty() ? nullptr : Zones().FindByStdName(zoneName);
  m_track->SetTimeZone(zone ? zone->zone.Bias : 0, m_daylight->isChecked(), W(zoneName));
  m_track->SetWeather(W(m_weather->text()));
  m_track->SetAttendee(W(m_attendees->text()));
  m_track->SetStartPlace(W(m_startPlace->text()));
  m_track->SetEndPlace(W(m_endPlace->text()));
  m_track->SetNote(W(m_note->toPlainText()));
  // An activity without a style has nowhere to keep colour and width, so both inputs are passed
  // over.
  if (CSportStyle* style = m_track->GetStyle()) {
    style->SetColor(MakeColor(static_cast<uint8_t>(m_color.red()), static_cast<uint8_t>(m_color.green()),
                              static_cast<uint8_t>(m_color.blue()), 255));
    // Reverses the index taken in LoadFields: index 7 is width 8.
    style->SetWidth(m_width->currentIndex() + 1);
  }
  SportDataChange_S change;
  change.object = m_track->GetLine();
  // Sent after the last setter, so views that reload on it read the finished values. The dialog
  // has no hub registration, so it passes -1 as sender, not a listener's id.
  GetAppMsgHub().Broadcast(-1, kAppHubSportDataChanged, change);
  StoreConfirmedEdit(this);
  QDialog::accept();
}
