/*
 * Shows a placemark record in the dialog and collects the edits into the dialog's copy, m_record.
 * The constructor lays out the controls and fills them from the record; CollectValues later reads
 * name, category, description and route back. The altitude takes another way: ShowAltitude writes
 * it to m_record at once, and again when elevation tiles arrive, so CollectValues leaves it alone.
 */
#include "carvello/ui/widgets/CPlacemarkPropDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "carvello/CRegistrySetting.h"
#include "carvello/CarvelloStrings.h"
#include "DtedTileCache.h"
#include "ItemObject.h"
#include "LangText.h"
#include "carvello/PlanList.h"
#include "carvello/PlanPropTexts.h"
#include "duGeoAngle.h"

namespace {

// Indexed by the category number, which is also the item's data in the list, so the order here
// must match the numbers stored in records.
constexpr uint32_t kCategoryTexts[kPlaceMarkCategories] = {
    IDS_CATEGORY_OTHERS,  IDS_CATEGORY_RESTAURANT,    IDS_CATEGORY_SHOP,    IDS_CATEGORY_METRO,  IDS_CATEGORY_BUS,
    IDS_CATEGORY_TRAIN,   IDS_CATEGORY_PARKING,       IDS_CATEGORY_HOTEL,   IDS_CATEGORY_TOURIST,
};

}  // namespace

CPlacemarkPropDlg::CPlacemarkPropDlg(const PlaceMarkProp_S& record, QWidget* parent)
    : CPropDlgBase(u"CPlacemarkPropDlg", parent),
      m_record(record),
      m_category(new QComboBox(this)),
      m_routes(new QComboBox(this)),
      m_latitude(Label(1198, this)),
      m_longitude(Label(1199, this)),
      m_altitude(Label(1200, this)) {
  m_category->setObjectName(QStringLiteral("1027"));
  m_routes->setObjectName(QStringLiteral("1015"));
  QLabel* typeLabel = Label(1028, this);
  QLabel* routeLabel = Label(1019, this);
  routeLabel->setText(LangText(IDS_ASSOCIATE_WITH));
  TopGrid()->addWidget(typeLabel, 0, 0);
  TopGrid()->addWidget(m_category, 0, 1, Qt::AlignLeft);
  TopGrid()->addWidget(routeLabel, 1, 0);
  TopGrid()->addWidget(m_routes, 1, 1);
  TopGrid()->setColumnStretch(1, 1);
  QLabel* latitudeLabel = Label(1098, this);
  QLabel* longitudeLabel = Label(1097, this);
  QLabel* altitudeLabel = Label(1012, this);
  altitudeLabel->setText(LangText(IDS_ALTITUDE));
  InfoGrid()->addWidget(latitudeLabel, 0, 0);
  InfoGrid()->addWidget(m_latitude, 0, 1);
  InfoGrid()->addWidget(longitudeLabel, 1, 0);
  InfoGrid()->addWidget(m_longitude, 1, 1);
  InfoGrid()->addWidget(altitudeLabel, 2, 0);
  InfoGrid()->addWidget(m_altitude, 2, 1);

  setWindowTitle(LangText(IDS_PLACEMARK_PROPERTY));
  SetSharedTexts();
  typeLabel->setText(LangText(IDS_CATEGORY_TYPE));
  latitudeLabel->setText(LangText(IDS_LATITUDE));
  longitudeLabel->setText(LangText(IDS_LONGITUDE));
  routeLabel->hide();
  m_routes->hide();
  // A record with no name at position 0, 0 counts as blank: the lists and fields stay empty, no
  // tiles are watched, and the route row stays hidden as set just above. A named placemark at 0, 0
  // is still shown.
  if (m_record.name.GetLength() == 0 && m_record.latitude == 0.0 && m_record.longitude == 0.0) return;

  NameEdit()->setText(LangQString(m_record.name));
  for (int32_t i = 0; i < kPlaceMarkCategories; ++i) m_category->addItem(LangText(kCategoryTexts[i]), i);
  // An unknown category shows as no selection, which CollectValues passes on as -1.
  m_category->setCurrentIndex(m_record.category >= 0 && m_record.category < kPlaceMarkCategories ? m_record.category : -1);

  const int32_t latLongUnit = CRegistrySetting::g_GetLatLongUnit();
  m_latitude->setText(LangQString(PlaceMarkAngleText(m_record.latitude, duGeoAngle_C::kLatitude, latLongUnit)));
  m_longitude->setText(LangQString(PlaceMarkAngleText(m_record.longitude, duGeoAngle_C::kLongitude, latLongUnit)));
  ShowAltitude();
  // The tile may come while the dialog is open.
  DtedTileCache::Instance().WatchArrivals(this, [this] { ShowAltitude(); });

  if (g_pCurrentPlanProject) {
    // The blank entry means no route. Being the first item added, it becomes current by itself, so
    // a record whose route is not in the plan ends up on it. It also explains the count test
    // below: a plan with two routes gives 3 items, one without routes only 1.
    m_routes->addItem(QString(), ItemObject<CPlanRoute>(nullptr));
    for (const auto& route : g_pCurrentPlanProject->m_routes) {
      m_routes->addItem(LangQString(route->GetName()), ItemObject(route.get()));
      if (route.get() == m_record.route) m_routes->setCurrentIndex(m_routes->count() - 1);
    }
    if (!m_record.route) m_routes->setCurrentIndex(-1);
  }
  // A plan with routes offers them: the placemark joins the chosen route's itinerary.
  const bool offerRoutes = m_routes->count() > 1;
  routeLabel->setVisible(offerRoutes);
  m_routes->setVisible(offerRoutes);
  DescriptionEdit()->setPlainText(LangQString(m_record.description));
}

// The result replaces the record's altitude, so a later call falls back on the height found
// before, not on the one the record came with.
void CPlacemarkPropDlg::ShowAltitude() {
  m_record.altitude =
      PlanGroundElevation(m_record.latitude, m_record.longitude, m_record.altitude, PlaceMarkProp_S::kUnset);
  m_altitude->setText(
      LangQString(PlaceMarkAltitudeText(m_record.altitude, CRegistrySetting::g_GetDistanceUnit())));
}

void CPlacemarkPropDlg::CollectValues() {
  // The temporary QString lives to the end of the statement, so the utf16() pointer is valid while
  // the constructor reads it.
  m_record.name = utWString_C(reinterpret_cast<const char16_t*>(NameEdit()->text().utf16()));
  const int32_t chosen = m_category->currentIndex() >= 0 ? m_category->currentData().toInt() : -1;
  m_record.category = ChosenPlaceMarkCategory(chosen, m_record.category);
  m_record.description = utWString_C(reinterpret_cast<const char16_t*>(DescriptionEdit()->toPlainText().utf16()));
  // With nothing selected the record keeps its route.
  if (m_routes->currentIndex() >= 0) m_record.route = ObjectOfItem<CPlanRoute>(m_routes->currentData());
}
