#include "OptionsUnitGroups.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "LangText.h"

OptionsUnitGroups::OptionsUnitGroups(QWidget* parent, const TextIds_S& ids)
    : m_ids(ids),
      m_unitGroup(new QGroupBox(parent)),
      m_distanceLabel(new QLabel(m_unitGroup)),
      m_distance(new QComboBox(m_unitGroup)),
      m_latLongLabel(new QLabel(m_unitGroup)),
      m_dms(new QRadioButton(m_unitGroup)),
      m_degrees(new QRadioButton(m_unitGroup)),
      m_trackGroup(new QGroupBox(parent)),
      m_separateLabel(new QLabel(m_trackGroup)),
      m_separate(new QLineEdit(m_trackGroup)),
      m_separateUnit(new QLabel(m_trackGroup)) {
  auto* units = new QGridLayout(m_unitGroup);
  units->addWidget(m_distanceLabel, 0, 0);
  units->addWidget(m_distance, 0, 1, 1, 2);
  units->addWidget(m_latLongLabel, 1, 0);
  units->addWidget(m_dms, 1, 1);
  units->addWidget(m_degrees, 1, 2);
  units->setColumnStretch(2, 1);
  for (int i = 0; i < 3; ++i) m_distance->addItem(QString());

  auto* track = new QGridLayout(m_trackGroup);
  m_separateLabel->setWordWrap(true);
  track->addWidget(m_separateLabel, 0, 0);
  track->addWidget(m_separate, 0, 1);
  track->addWidget(m_separateUnit, 0, 2);
  track->setColumnStretch(0, 1);
}

void OptionsUnitGroups::Show(int32_t distanceUnit, int32_t latLongUnit, int32_t separateMinutes) {
  m_distance->setCurrentIndex(distanceUnit >= 0 && distanceUnit <= 2 ? distanceUnit : -1);
  m_dms->setChecked(latLongUnit == 0);
  m_degrees->setChecked(latLongUnit == 1);
  m_separate->setText(QString::number(separateMinutes));
}

void OptionsUnitGroups::SetTexts() {
  m_unitGroup->setTitle(LangText(m_ids.unitGroup));
  m_distanceLabel->setText(LangText(m_ids.distance));
  m_distance->setItemText(0, LangText(m_ids.metric));
  m_distance->setItemText(1, LangText(m_ids.imperial));
  m_distance->setItemText(2, LangText(m_ids.nautical));
  m_latLongLabel->setText(LangText(m_ids.latLong));
  m_dms->setText(LangText(m_ids.dms));
  m_degrees->setText(LangText(m_ids.degrees));
  m_trackGroup->setTitle(LangText(m_ids.trackGroup));
  m_separateLabel->setText(LangText(m_ids.separateTracks));
  m_separateUnit->setText(LangText(m_ids.minutes));
}

int32_t OptionsUnitGroups::DistanceUnit() const {
  const int distance = m_distance->currentIndex();
  return distance >= 0 && distance <= 2 ? distance : 0;
}

int32_t OptionsUnitGroups::LatLongUnit() const { return m_degrees->isChecked() ? 1 : 0; }
