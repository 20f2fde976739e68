/*
 * Offers three links, each of which runs a modal dialog. Both goal links share
 * RunGoalSettingWizard and differ only in the mode number they pass, while the export link builds
 * its own dialog.
 */
#include "velorit/ui/health/CWeightCtrlCmdDlg.h"

#include <QGuiApplication>
#include <QPainter>
#include <QVBoxLayout>

#include "CPNHyperLinkButton.h"
#include "velorit/ui/health/CWeightCtrlExportSelFieldDlg.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingWizard.h"
#include "LangText.h"
#include "velorit/WeightCtrlStrings.h"
#include "velorit/VeloritStrings.h"

// The wizard gets its mode before it is run. The result of exec is not passed on, so the caller
// cannot tell a finished wizard from a cancelled one.
void RunGoalSettingWizard(int mode) {
  CWeightCtrlGoalSettingWizard wizard(LangText(IDS_WC_WIZARD_CAPTION), nullptr, 0);
  wizard.SetMode(mode);
  wizard.resize(640, 560);
  wizard.exec();
}

CWeightCtrlCmdDlg::CWeightCtrlCmdDlg(QWidget* parent)
    : QWidget(parent),
      m_fitness(new CPNHyperLinkButton(this)),
      m_workout(new CPNHyperLinkButton(this)),
      m_export(new CPNHyperLinkButton(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 6, 6, 6);
  layout->setSpacing(2);
  m_fitness->setText(LangText(IDS_FITNESS_GOAL_SETTING));
  m_workout->setText(LangText(IDS_WC_WORKOUT_GOAL_SETTING));
  m_export->setText(LangText(IDS_EXPORT_REPORT));
  // Left alignment keeps each link at its own width, so the empty space beside it does not react
  // to clicks.
  for (CPNHyperLinkButton* link : {m_fitness, m_workout, m_export}) layout->addWidget(link, 0, Qt::AlignLeft);
  // The stretch takes the spare height and keeps the links together at the top.
  layout->addStretch(1);
  connect(m_fitness, &QPushButton::clicked, this, [this] { OnFitnessGoalSetting(); });
  connect(m_workout, &QPushButton::clicked, this, [this] { OnWorkoutGoalSetting(); });
  connect(m_export, &QPushButton::clicked, this, [this] { OnExportReport(); });
  UpdateTexts();
}

void CWeightCtrlCmdDlg::UpdateTexts() {
  m_fitness->setText(LangText(IDS_WC_FITNESS_GOAL_SETTING));
  m_workout->setText(LangText(IDS_WC_WORKOUT_GOAL_SETTING));
}

void CWeightCtrlCmdDlg::OnFitnessGoalSetting() { RunGoalSettingWizard(1); }

void CWeightCtrlCmdDlg::OnWorkoutGoalSetting() { RunGoalSettingWizard(2); }

void CWeightCtrlCmdDlg::OnExportReport() {
  // The wait cursor covers only the building of the dialog; it is taken back before exec so that
  // the user works with the normal one.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  CWeightCtrlExportSelFieldDlg dialog(this);
  QGuiApplication::restoreOverrideCursor();
  dialog.exec();
}

// The background is white whatever the palette says; the links are child widgets and paint
// themselves over it.
void CWeightCtrlCmdDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}
