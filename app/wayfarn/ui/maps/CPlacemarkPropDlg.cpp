/*
 * Shows a placemark's name, icon, position, time, photos and description, and writes the editable
 * ones back. Load fills the widgets once at the end of the constructor. Photos are attached and
 * detached by commands that run at once, after which the list is rebuilt from the photo manager.
 * Name, description and icon wait in their widgets until accept sends them in one command.
 */
#include "wayfarn/ui/maps/CPlacemarkPropDlg.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimeZone>
#include <QVBoxLayout>

#include <vector>

#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "FileDialogColumns.h"
#include "wayfarn/ui/photos/IconPickButton.h"
#include "ItemObject.h"
#include "LangText.h"
#include "wayfarn/LatLongText.h"
#include "wayfarn/ThumbnailTile.h"
#include "wayfarn/WayfarnStrings.h"
#include "cmdMgr.h"
#include "duGeoAngle.h"
#include "duUnits.h"
#include "wayfarn/commands/photoCmdObj.h"
#include "wayfarn/commands/trackCmdObj.h"
#include "utList.h"
#include "vrkLinkOps.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkWayPointOps.h"

namespace {

// Altitudes at or below this value are shown as a dash.
constexpr double kUnset = -5000.0;
// 100-nanosecond steps from 1601 to 1970.
constexpr int64_t kEpochOffset = 116444736000000000LL;

QString Q(const char16_t* text) { return text ? QString::fromStdU16String(text) : QString(); }
QString Q(const utWString_C& text) { return QString::fromStdU16String(text.GetStr()); }

// A command may return no result at all, which counts as failure.
bool Succeeded(const cmdResult_S* result) { return result && result->status == 1; }

}  // namespace

// Every letter case of the extensions.
const char* const CPlacemarkPropDlg::kPhotoFilter =
    "Photo File (all photo type) (*.BMP *.DIB *.RLE *.JPG *.JPEG *.JPE *.JFIF *.GIF *.TIF *.TIFF *.PNG);;"
    "BMP (*.BMP *.DIB *.RLE);;JPEG (*.JPG *.JPEG *.JPE *.JFIF);;GIF (*.GIF);;TIFF (*.TIF *.TIFF);;PNG (*.PNG);;"
    "All files (*)";

// The icon button reads the placemark's icon in the initialiser list, so Load does not deal with
// the icon.
CPlacemarkPropDlg::CPlacemarkPropDlg(vrkPOI_C* poi, QWidget* parent)
    : QDialog(parent),
      m_poi(poi),
      m_name(new QLineEdit(this)),
      m_icon(new IconPickButton(IconPickButton::IconOf(poi), this)),
      m_time(new QLabel(this)),
      m_latitude(new QLabel(this)),
      m_longitude(new QLabel(this)),
      m_altitude(new QLabel(this)),
      m_photos(new QListWidget(this)),
      m_attach(new QPushButton(this)),
      m_detach(new QPushButton(this)),
      m_description(new QPlainTextEdit(this)) {
  setWindowTitle(LangText(IDS_PLACEMARK_PROPERTY));
  auto* layout = new QVBoxLayout(this);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(LangText(IDS_NAME_LABEL), this));
  nameRow->addWidget(m_name, 1);
  nameRow->addWidget(m_icon);
  layout->addLayout(nameRow);

  auto* gps = new QGroupBox(LangText(IDS_GPS_INFO), this);
  auto* grid = new QGridLayout(gps);
  const std::pair<uint32_t, QLabel*> rows[] = {{IDS_DATE_TIME_LABEL, m_time},
                                               {IDS_LATITUDE_LABEL, m_latitude},
                                               {IDS_LONGITUDE_LABEL, m_longitude},
                                               {IDS_ALTITUDE_LABEL, m_altitude}};
  int row = 0;
  for (const auto& [label, value] : rows) {
    grid->addWidget(new QLabel(LangText(label), gps), row, 0);
    // The row number advances only here, after the caption has been put in column 0 of the same
    // row.
    grid->addWidget(value, row++, 1);
  }
  grid->setColumnStretch(1, 1);
  layout->addWidget(gps);

  auto* photoRow = new QHBoxLayout;
  photoRow->addWidget(new QLabel(LangText(IDS_PHOTOS_LABEL), this));
  photoRow->addStretch(1);
  // The style's standard icon steps in where the desktop's icon theme has no such name.
  m_attach->setIcon(QIcon::fromTheme(QStringLiteral("list-add"), style()->standardIcon(QStyle::SP_FileDialogNewFolder)));
  m_attach->setToolTip(LangText(IDS_ATTACH_PHOTOS));
  m_detach->setIcon(QIcon::fromTheme(QStringLiteral("list-remove"), style()->standardIcon(QStyle::SP_TrashIcon)));
  m_detach->setToolTip(LangText(IDS_DETACH_PHOTOS));
  photoRow->addWidget(m_attach);
  photoRow->addWidget(m_detach);
  layout->addLayout(photoRow);
  m_photos->setViewMode(QListView::IconMode);
  m_photos->setIconSize(QSize(kTileWidth, kTileHeight));
  m_photos->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_photos->setResizeMode(QListView::Adjust);
  m_photos->setMovement(QListView::Static);
  m_photos->setMinimumHeight(kTileHeight + 50);
  layout->addWidget(m_photos);

  layout->addWidget(new QLabel(LangText(IDS_DESCRIPTION_LABEL), this));
  layout->addWidget(m_description, 1);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(LangText(IDS_OK), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(LangText(IDS_CANCEL), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CPlacemarkPropDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CPlacemarkPropDlg::reject);
  connect(m_attach, &QPushButton::clicked, this, &CPlacemarkPropDlg::OnAttach);
  connect(m_detach, &QPushButton::clicked, this, &CPlacemarkPropDlg::OnDetach);
  connect(m_photos, &QListWidget::itemSelectionChanged, this, &CPlacemarkPropDlg::UpdateDetach);
  m_pickFiles = [](QWidget* owner, const QString& filter) {
    return AskOpenFileNames(owner, QStringLiteral("PlacemarkPhotos"), filter);
  };
  resize(484, 620);
  // Comes last because it writes into the widgets and sets the state of the detach button.
  Load();
}

// The two halves form a count of 100-nanosecond steps since 1601. The bias is minutes to subtract,
// 600000000 steps each, so a negative bias moves the clock forward. With a count equal to
// kEpochOffset and a bias of -60, 36000000000 steps remain after the offset is taken off; divided
// by 10000 they make 3600000 ms, shown as 01:00 on 1 January 1970.
QString CPlacemarkPropDlg::TimeText(bool hasTime, uint32_t high, uint32_t low, int32_t displayBiasMinutes) {
  if (!hasTime) return QStringLiteral("-");
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  const int64_t fileTime = (static_cast<int64_t>(high) << 32 | low) - int64_t{displayBiasMinutes} * 600000000LL;
  // The bias has already been applied, so the time is read as UTC to keep Qt from adding the
  // computer's own zone offset.
  const QDateTime at = QDateTime::fromMSecsSinceEpoch((fileTime - kEpochOffset) / 10000, QTimeZone::utc());
  const QLocale locale = QLocale::system();
  // A "UTC" in the long time text is cut out, because the time shown has been moved by the display
  // bias.
  return locale.toString(at.date(), QLocale::ShortFormat) + u' ' + locale.toString(at.time(), QLocale::LongFormat)
                                                                       .remove(QStringLiteral(" UTC"));
}

QString CPlacemarkPropDlg::AltitudeText(double metres, int32_t distanceUnit) {
  if (metres <= kUnset) return QStringLiteral("-");
  duUnits_C& units = duUnits_C::Instance();
  // The formatter is a shared instance, so the unit system is set before each use instead of
  // relying on what an earlier caller left.
  units.SetDistanceSystem(distanceUnit);
  utWString_C number;
  utWString_C unit;
  units.FormatAltitude(metres, number, unit, false);
  return Q(number) + u' ' + Q(unit);
}

// Looks the text up through the value definitions of the placemark's type. No placemark, no type,
// no matching definition or no stored value all give an empty string.
QString CPlacemarkPropDlg::DescriptionOf(const vrkPOI_C* poi) {
  const vrkType_C* type = poi ? vrkPOI::GetType(poi) : nullptr;
  if (!type) return QString();
  utList_C<vrkValD_C*> defs;
  type->GetValueDefs(defs, false);
  // The first definition is the one the description setter writes.
  for (utListNode_S* pos = defs.GetHeadPosition(); pos;) {
    // GetNext returns the element and moves pos on, which is why the loop header has no step of
    // its own.
    const vrkValD_C* def = utList_C<vrkValD_C*>::GetNext(pos);
    if (Q(def->GetName()) != QLatin1String("Description")) continue;
    const vrkVal_C* value = def->GetPOIValue(poi);
    // The search ends at the first matching name even when it has no value; a later definition of
    // the same name is not consulted.
    return value ? Q(value->GetText()) : QString();
  }
  return QString();
}

void CPlacemarkPropDlg::Load() {
  if (!m_poi) {
    for (QLabel* label : {m_time, m_latitude, m_longitude, m_altitude}) label->clear();
    m_name->clear();
    m_description->clear();
    UpdateDetach();
    return;
  }
  m_name->setText(Q(vrkPOI::GetName(m_poi)));
  duCoordinate_C point = vrkPOI::GetCoordinate(m_poi);
  uint32_t high = 0;
  uint32_t low = 0;
  bool hasTime = false;
  utList_C<vrkVP_C*> vps;
  // A waypoint behind the first of the placemark's vps takes precedence over the placemark's own
  // position and time.
  const vrkWayPoint_C* waypoint = vrkPOI::GetVPs(m_poi, vps) > 0 ? vrkVP::GetWayPoint(vps.GetHead()) : nullptr;
  if (waypoint) {
    point = vrkWayPoint::GetCoordinate(waypoint);
    double speed = 0.0;
    // If the waypoint has no logged time, a dash is shown; the placemark's own time is not tried.
    hasTime = vrkWayPoint::GetLogTimeSpeed(waypoint, high, low, speed);
  } else {
    hasTime = vrkPOI::GetTime(m_poi, high, low);
  }
  m_time->setText(TimeText(hasTime, high, low, CPhotoManager::GetInstance().GetDisplayTimeBias()));
  m_altitude->setText(AltitudeText(point.GetAlt(), CRegistrySetting::g_GetDistanceUnit()));
  const int32_t unit = CRegistrySetting::g_GetLatLongUnit();
  m_latitude->setText(LatLongText(point.GetLat(), duGeoAngle_C::kLatitude, unit));
  m_longitude->setText(LatLongText(point.GetLon(), duGeoAngle_C::kLongitude, unit));
  FillPhotos();
  m_description->setPlainText(DescriptionOf(m_poi));
}

// Rebuilds the whole list from the photo manager, so it shows what a command really did and not
// what was asked for.
void CPlacemarkPropDlg::FillPhotos() {
  m_photos->clear();
  std::vector<CPhoto*> photos;
  if (m_poi) CPhotoManager::GetInstance().GetPhotosOfObject(m_poi, photos);
  for (CPhoto* photo : photos) {
    // A photo without a picture gets a white tile.
    const QImage tile = DrawThumbnailTile(photo->GetThumbnail(kTileHeight), kTileWidth, kTileHeight);
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(tile)), QString::fromStdU16String(photo->GetFileName()));
    // The item carries a reference to the photo itself, which OnDetach reads back from the same
    // role.
    item->setData(Qt::UserRole, ItemObject(photo));
    m_photos->addItem(item);
  }
  // Clearing the list drops the selection without a selection signal, so the button has to be
  // updated by hand.
  UpdateDetach();
}

void CPlacemarkPropDlg::UpdateDetach() { m_detach->setEnabled(!m_photos->selectedItems().isEmpty()); }

void CPlacemarkPropDlg::OnAttach() {
  if (!m_poi) return;
  const QStringList files = m_pickFiles(this, QString::fromLatin1(kPhotoFilter));
  // A cancelled file dialog gives an empty list, and no command is run.
  if (files.isEmpty()) return;
  std::vector<utWString_C> paths;
  for (const QString& file : files) paths.emplace_back(file.toStdU16String().c_str());
  // The photos are attached now and do not wait for OK; the list is redrawn only if the command
  // succeeded.
  if (Succeeded(photoCmdObj_C::Instance().AttachPhoto(m_poi, paths))) FillPhotos();
}

void CPlacemarkPropDlg::OnDetach() {
  // Walking the rows passes the photos in list order, whatever order they were selected in. They
  // are collected before the command because FillPhotos destroys the items.
  std::vector<CPhoto*> photos;
  for (int i = 0; i < m_photos->count(); ++i)
    if (m_photos->item(i)->isSelected())
      photos.push_back(ObjectOfItem<CPhoto>(m_photos->item(i)->data(Qt::UserRole)));
  if (photos.empty()) return;
  if (Succeeded(photoCmdObj_C::Instance().DetachPhoto(photos))) FillPhotos();
}

// All three fields are sent, changed or not. Without a placemark the dialog just closes.
void CPlacemarkPropDlg::accept() {
  if (m_poi) {
    PlaceMarkInfo_S info;
    info.name = utWString_C(m_name->text().toStdU16String().c_str());
    info.description = utWString_C(m_description->toPlainText().toStdU16String().c_str());
    info.iconName = utWString_C(m_icon->IconName().toStdU16String().c_str());
    trackCmdObj_C::Instance().SetObjectProperty(m_poi, info);
  }
  // The base class call closes the dialog with the accepted result, so the widgets are read before
  // it.
  QDialog::accept();
}
