/*
 * Shows the properties of one destination and writes the edits back when the user accepts. The
 * constructor builds the widgets, fills them from the destination item found for the placemark and
 * then sets the texts in the program's language. On OK the name and brief are checked first, then
 * differing fields are stored, and one hub message reports the edit. The item is looked up again
 * at that point rather than kept from the filling. The tag selector comes from a factory shared by
 * the dialogs and appears when the tags field gets the focus.
 */
#include "wayfarn/ui/destinations/CDestinationProgDlg.h"

#include "wayfarn/LatLongText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/DestTagText.h"
#include "wayfarn/DestinationMgr.h"
#include "wayfarn/ui/photos/IconPickButton.h"
#include "LangText.h"
#include "wayfarn/LatLongText.h"
#include "wayfarn/PlacemarkSetters.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "XMessageBox.h"
#include "duGeoAngle.h"
#include "utFileTime.h"
#include "vrkPOIOps.h"

namespace {

// One factory for the whole program, held in a function's static so that it exists at first use.
// It is empty until SetTagSelectorFactory is called, and ShowTagSelector then does nothing.
CDestinationProgDlg::TagSelectorFactory& Factory() {
  static CDestinationProgDlg::TagSelectorFactory factory;
  return factory;
}

utWString_C ToWide(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

// The schedule is the calendar time entered, kept as a file time without a zone.
uint64_t FileTimeOf(const QDateTime& local) {
  // The entered fields are labelled as UTC, not converted to it, so 09:30 stays 09:30 whatever
  // zone the computer is in. A file time counts 100 ns steps, 10000 to the millisecond: one second
  // after the Unix epoch is 1000 ms, stored as kUnixEpoch + 10000000.
  const QDateTime fields(local.date(), local.time(), Qt::UTC);
  return static_cast<uint64_t>(fields.toMSecsSinceEpoch()) * 10000 + utFileTime_C::kUnixEpoch;
}

// The reverse of FileTimeOf: the fields are worked out in UTC and then taken over unchanged as
// local ones. A value of kUnixEpoch + 600000000 is 60000 ms and shows as 00:01 on 1 January 1970.
// Fractions of a millisecond are dropped.
QDateTime CalendarOf(uint64_t fileTime) {
  const QDateTime fields = QDateTime::fromMSecsSinceEpoch(
      static_cast<qint64>((fileTime - utFileTime_C::kUnixEpoch) / 10000), Qt::UTC);
  return QDateTime(fields.date(), fields.time());
}

// Registered just to obtain an id, under which accept sends its message.
int32_t NoHub(int32_t, int32_t, utHubParam_C, void*) { return 0; }

}  // namespace

void CDestinationProgDlg::SetTagSelectorFactory(TagSelectorFactory factory) { Factory() = std::move(factory); }

QString CDestinationProgDlg::PositionText(double degrees, int32_t kind, int32_t latLongUnit) {
  return LatLongText(degrees, kind, latLongUnit);
}

// The order at the end matters: Fill needs the widgets, and the size is taken after SetTexts so
// that the height allows for the labels.
CDestinationProgDlg::CDestinationProgDlg(vrkPOI_C* poi, bool newMode, QWidget* parent, Tell tell)
    : QDialog(parent), m_poi(poi), m_newMode(newMode), m_tell(std::move(tell)) {
  m_listenerId = GetPrjMsgHub().Register(&NoHub, this);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QGridLayout;
  layout->addLayout(form);
  // The labels are known by index alone. Their places in the grids below must agree with the order
  // of the ids in SetTexts.
  for (QLabel*& label : m_labels) label = new QLabel(this);
  m_name = new QLineEdit(this);
  m_icon = new IconPickButton(IconPickButton::IconOf(poi), this);
  m_category = new QComboBox(this);
  m_rating = new QComboBox(this);
  // The entries are 0 to 5 in order, so an entry's index is the rating itself. Fill and accept
  // rely on this.
  for (int i = 0; i <= 5; ++i) m_rating->addItem(QString::number(i));
  auto* ratingIcon = new QLabel(this);
  ratingIcon->setPixmap(QIcon::fromTheme(QStringLiteral("starred"), style()->standardIcon(QStyle::SP_DialogYesButton))
                            .pixmap(16, 16));
  m_brief = new QLineEdit(this);
  m_description = new QPlainTextEdit(this);
  m_description->setMinimumHeight(70);
  m_tags = new QLineEdit(this);
  m_scheduleBox = new QCheckBox(this);
  m_schedule = new QDateTimeEdit(this);
  m_schedule->setCalendarPopup(true);
  m_schedule->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));

  form->addWidget(m_labels[0], 0, 0);
  form->addWidget(m_name, 0, 1, 1, 2);
  form->addWidget(m_icon, 0, 3);
  form->addWidget(m_labels[1], 1, 0);
  form->addWidget(m_category, 1, 1);
  form->addWidget(m_labels[2], 1, 2);
  auto* rating = new QHBoxLayout;
  rating->addWidget(m_rating, 1);
  rating->addWidget(ratingIcon);
  form->addLayout(rating, 1, 3);
  form->addWidget(m_labels[3], 2, 0, 1, 4);
  form->addWidget(m_brief, 3, 0, 1, 4);
  form->addWidget(m_labels[4], 4, 0, 1, 4);
  form->addWidget(m_description, 5, 0, 1, 4);
  form->addWidget(m_labels[5], 6, 0);
  form->addWidget(m_tags, 6, 1, 1, 3);
  form->addWidget(m_scheduleBox, 7, 0);
  form->addWidget(m_schedule, 7, 1, 1, 3);
  form->setColumnStretch(1, 1);
  form->setColumnStretch(3, 1);

  m_gpsBox = new QGroupBox(this);
  auto* gps = new QGridLayout(m_gpsBox);
  m_latitude = new QLabel(this);
  m_longitude = new QLabel(this);
  gps->addWidget(m_labels[6], 0, 0);
  gps->addWidget(m_latitude, 0, 1);
  gps->addWidget(m_labels[7], 1, 0);
  gps->addWidget(m_longitude, 1, 1);
  gps->setColumnStretch(1, 1);
  layout->addWidget(m_gpsBox);
  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  layout->addWidget(separator);
  auto* buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
  m_cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
  m_ok->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CDestinationProgDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDestinationProgDlg::reject);
  connect(m_scheduleBox, &QCheckBox::toggled, m_schedule, &QWidget::setEnabled);
  m_tags->installEventFilter(this);

  // Set before Fill, which replaces it only for a destination with a schedule. Without one,
  // ticking the box starts from the present time.
  m_schedule->setDateTime(QDateTime::currentDateTime());
  Fill();
  m_name->selectAll();
  m_name->setFocus();
  SetTexts();
  resize(380, sizeHint().height());
}

// The hub was given this pointer at registration, so the entry must go before the dialog does.
CDestinationProgDlg::~CDestinationProgDlg() { GetPrjMsgHub().Unregister(m_listenerId); }

void CDestinationProgDlg::SetTexts() {
  setWindowTitle(LangText(IDS_DESTINATION_PROPERTIES));
  // In the order of m_labels: the first six belong to the form, the last two to the position box.
  // Moving an id here without moving its label in the constructor puts the text beside the wrong
  // field.
  const uint32_t ids[] = {IDS_NAME_LABEL, IDS_CATEGORY_LABEL, IDS_RATING_LABEL, IDS_BRIEF_LABEL,
                          IDS_DESCRIPTION_LABEL, IDS_TAGS_LABEL, IDS_LATITUDE_LABEL, IDS_LONGITUDE_LABEL};
  for (size_t i = 0; i < std::size(ids); ++i) m_labels[i]->setText(LangText(ids[i]));
  m_scheduleBox->setText(LangText(IDS_SCHEDULE));
  m_schedule->setToolTip(LangText(IDS_SCHEDULE));
  m_gpsBox->setTitle(LangText(IDS_GPS_INFO));
  m_ok->setText(LangText(IDS_OK));
  m_cancel->setText(LangText(IDS_CANCEL));
}

void CDestinationProgDlg::Fill() {
  DestinationItem* item = DestinationMgr::Instance().FindByPOI(m_poi);
  // Without a placemark or an item for it there is nothing to load, and accept stores nothing when
  // it finds no item.
  if (!m_poi || !item) {
    m_name->clear();
    m_latitude->clear();
    m_longitude->clear();
    m_scheduleBox->setChecked(false);
    m_schedule->setEnabled(false);
    return;
  }
  DestinationMgr& store = DestinationMgr::Instance();
  m_name->setText(LangQString(item->GetName()));
  // Adding the first entry to an empty combo box selects it. The index is therefore set afterwards
  // in any case; findText gives -1 when nothing matches, which clears the selection.
  for (int32_t i = 0; i < store.GetCategoryCount(); ++i) m_category->addItem(LangQString(store.GetCategoryName(i)));
  // The entry of exactly the destination's category; none for a destination without one.
  m_category->setCurrentIndex(m_category->findText(LangQString(item->GetCategoryName()), Qt::MatchExactly | Qt::MatchCaseSensitive));
  const int32_t rating = item->GetRating();
  // A stored rating of 7 has no entry and shows as blank instead of as some valid rating.
  m_rating->setCurrentIndex(rating >= 0 && rating <= 5 ? rating : -1);
  m_brief->setText(LangQString(item->GetBrief()));
  m_description->setPlainText(LangQString(item->GetDescription()));
  m_tags->setText(LangQString(item->GetTags()));
  uint64_t schedule = 0;
  const bool scheduled = item->HasSchedule(schedule);
  m_scheduleBox->setChecked(scheduled);
  // The toggled signal comes only when the check state changes. A new box is already unchecked, so
  // for a destination without schedule the date field must be disabled directly.
  m_schedule->setEnabled(scheduled);
  if (scheduled) m_schedule->setDateTime(CalendarOf(schedule));
  const duCoordinate_C position = vrkPOI::GetCoordinate(m_poi);
  const int32_t unit = CRegistrySetting::g_GetLatLongUnit();
  m_latitude->setText(PositionText(position.GetLat(), duGeoAngle_C::kLatitude, unit));
  m_longitude->setText(PositionText(position.GetLon(), duGeoAngle_C::kLongitude, unit));
}

// The event is only observed. It goes on to the base class, so the field still receives its focus.
bool CDestinationProgDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_tags && event->type() == QEvent::FocusIn) ShowTagSelector();
  return QDialog::eventFilter(watched, event);
}

// Does nothing when no tags are in use or no factory is set. The selector is built once and shown
// again on later calls; if the factory returns null, the next focus tries again.
void CDestinationProgDlg::ShowTagSelector() {
  std::vector<utWString_C> tags;
  if (DestinationMgr::Instance().GetUsedTags(tags) == 0 || !Factory()) return;
  if (!m_tagSelector) {
    m_tagSelector = Factory()(m_tags, this);
    if (!m_tagSelector) return;
  }
  const QRect frame = frameGeometry();
  // Places the selector directly below the dialog at the same width, keeping its own height. A
  // frame with top 100 and height 400 has bottom() 499, so the selector starts at 500.
  m_tagSelector->setGeometry(frame.left(), frame.bottom() + 1, frame.width(), m_tagSelector->height());
  m_tagSelector->show();
  // Showing the selector may take the focus, and the user should be able to go on typing in the
  // field.
  m_tags->setFocus();
}

// Tells the user that the text is not accepted, through m_tell if one was given and otherwise in a
// message box. The text is then selected so that typing replaces it. The dialog stays open because
// accept returns after this call.
void CDestinationProgDlg::Refuse(QLineEdit* field) {
  const QString text = LangText(IDS_INVALID_DEST_TEXT);
  if (m_tell) {
    m_tell(text);
  } else {
    XMessageBox(this, ToWide(text).GetStr(), kWayfarnAppName, XMB::kOk);
  }
  field->selectAll();
  field->setFocus();
}

void CDestinationProgDlg::accept() {
  DestinationItem* item = DestinationMgr::Instance().FindByPOI(m_poi);
  const utWString_C name = ToWide(m_name->text());
  // The name must not be empty, must pass IsNarrowText and may have at most kMaxNameLength UTF-16
  // units. The brief, checked next, may be empty.
  if (m_name->text().isEmpty() || !IsNarrowText(name) || m_name->text().size() > kMaxNameLength) {
    Refuse(m_name);
    return;
  }
  const utWString_C brief = ToWide(m_brief->text());
  // Checked before anything is stored: a refused OK tells the hub nothing, so the document and the
  // map would miss a name, category or rating stored by it, and Cancel would then keep them.
  if (!IsNarrowText(brief)) {
    Refuse(m_brief);
    return;
  }
  // With no item for the placemark the dialog closes as accepted, but nothing is stored and no
  // message is sent.
  if (!item) {
    QDialog::accept();
    return;
  }
  bool changed = false;
  // Stored texts go through the same conversion that Fill used, so an untouched field compares
  // equal and does not count as a change.
  const auto differs = [](const QString& text, const utWString_C& stored) { return text != LangQString(stored); };
  if (differs(m_name->text(), item->GetName())) {
    item->SetName(name);
    changed = true;
  }
  // With no entry chosen the current text is empty, which equals the category name of a
  // destination without one and so leaves it alone.
  if (differs(m_category->currentText(), item->GetCategoryName())) {
    item->SetCategoryByName(ToWide(m_category->currentText()));
    changed = true;
  }
  // No entry chosen (a stored rating outside 0 to 5) stores -1.
  const int32_t rating = m_rating->currentIndex();
  if (rating != item->GetRating()) {
    item->SetRating(rating);
    changed = true;
  }
  if (differs(m_brief->text(), item->GetBrief())) {
    item->SetBrief(brief);
    changed = true;
  }
  if (differs(m_description->toPlainText(), item->GetDescription())) {
    item->SetDescription(ToWide(m_description->toPlainText()));
    changed = true;
  }
  if (differs(m_tags->text(), item->GetTags())) {
    item->SetTags(ToWide(m_tags->text()));
    changed = true;
  }
  // SetPlacemarkIcon is called only for a different icon name, and the edit counts only if it
  // returns true.
  if (m_icon->IconName() != IconPickButton::IconOf(m_poi) && SetPlacemarkIcon(m_poi, ToWide(m_icon->IconName())))
    changed = true;
  if (m_scheduleBox->isChecked()) {
    item->SetSchedule(FileTimeOf(m_schedule->dateTime()));
  } else {
    item->ClearSchedule();
  }
  // In new mode the message goes out even when no field was altered. It is sent after the last
  // field is stored, so a listener that reads the item finds the new values.
  if (changed || m_newMode) {
    utHubObjectChange_S change{kTripObjectEdited, m_poi, 0};
    ObjectChangedMsg::Send(m_listenerId, change);
  }
  QDialog::accept();
}
