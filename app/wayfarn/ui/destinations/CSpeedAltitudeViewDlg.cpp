/*
 * Builds a chart page from a graph widget and the controls around it. The scroll bar, zoom buttons
 * and track list are handed to the chart, which works with them; the page itself turns the series
 * list and the two axis buttons into calls on the chart and places everything by fixed pixel
 * offsets. Texts come in through Relocalize(), which the constructor runs last because it needs
 * every control to exist. The closing of the project arrives over the hub and empties the chart.
 */
#include "wayfarn/ui/destinations/CSpeedAltitudeViewDlg.h"

#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <array>

#include "CMireloGraphWnd.h"
#include "wayfarn/CRegistrySetting.h"
#include "LangText.h"
#include "wayfarn/LineStatistics.h"
#include "wayfarn/TrackPieces.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"

namespace {

// A magnifier with a plus or a minus, for desktops whose icon theme has no zoom icons.
QIcon DrawnZoomIcon(bool in) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 1.5));
  painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  painter.drawLine(QPointF(4, 6), QPointF(8, 6));
  // The bar drawn above is already the minus; this stroke crosses it at (6, 6), the centre of the
  // circle, and makes it a plus.
  if (in) painter.drawLine(QPointF(6, 4), QPointF(6, 8));
  painter.setPen(QPen(QColor(40, 40, 40), 2.5));
  painter.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  return QIcon(pixmap);
}

}  // namespace

CSpeedAltitudeViewDlg::CSpeedAltitudeViewDlg(QWidget* parent) : QWidget(parent) {
  // The hub gets this page as its user pointer, so the destructor has to unregister it. m_chart is
  // still null at this point, a state OnHub() tests for.
  m_listenerId = GetPrjMsgHub().Register(&CSpeedAltitudeViewDlg::OnHub, this);
  m_tracks = new QComboBox(this);
  m_series = new QComboBox(this);
  m_zoomIn = new QPushButton(this);
  m_zoomOut = new QPushButton(this);
  m_zoomIn->setIcon(QIcon::fromTheme(QStringLiteral("zoom-in"), DrawnZoomIcon(true)));
  m_zoomOut->setIcon(QIcon::fromTheme(QStringLiteral("zoom-out"), DrawnZoomIcon(false)));
  m_time = new QRadioButton(this);
  m_distance = new QRadioButton(this);
  m_scroll = new QScrollBar(Qt::Horizontal, this);
  m_chart = new CMireloGraphWnd(CRegistrySetting::g_GetDistanceUnit(), GetPrjMsgHub(),
                                [] { return TripMgr::Instance().GetActiveProject(); }, this);
  m_chart->SetProject(TripMgr::Instance().GetActiveProject());
  // The chart counts a merged track's pieces as the Track List does.
  m_chart->SetLineFigures([](vrkLine_C* line) {
    const LineStatistics_S stats = CalcLineStatistics(line);
    // The last figure is the time that counts neither as moving nor as stopped: of 100 in total
    // with 70 moving and 20 stopped, 10 remain.
    return CMireloGraphWnd::LineFigures_S{stats.lengthKm, stats.stoppedTime, stats.maxSpeed,
                                          TrackPieces::PieceStartFlags(line),
                                          stats.totalTime - stats.movingTime - stats.stoppedTime};
  });
  m_chart->SetControls(m_scroll, m_zoomIn, m_zoomOut, m_tracks);
  m_chart->ShowInfoPanel(true);
  (m_chart->IsTimeAxis() ? m_time : m_distance)->setChecked(true);
  // Three empty entries hold the places until Relocalize() fills in the texts. It carries the
  // chosen index over, so index 0 set here is what the page starts with.
  m_series->addItems({QString(), QString(), QString()});
  m_series->setCurrentIndex(0);
  // clicked and activated come from the user only, not from setChecked() or setCurrentIndex(). The
  // handlers can therefore set the other button, and Relocalize() can refill the list, without
  // calling each other.
  connect(m_distance, &QRadioButton::clicked, this, &CSpeedAltitudeViewDlg::OnDistanceClicked);
  connect(m_time, &QRadioButton::clicked, this, &CSpeedAltitudeViewDlg::OnTimeClicked);
  connect(m_tracks, &QComboBox::activated, this, &CSpeedAltitudeViewDlg::OnTrackChosen);
  connect(m_series, &QComboBox::activated, this, &CSpeedAltitudeViewDlg::ChooseSeries);
  Relocalize();
}

CSpeedAltitudeViewDlg::~CSpeedAltitudeViewDlg() { GetPrjMsgHub().Unregister(m_listenerId); }

// The chart reads an opened trip itself; a closed one leaves it empty.
int32_t CSpeedAltitudeViewDlg::OnHub(int32_t, int32_t code, utHubParam_C, void* user) {
  auto* page = static_cast<CSpeedAltitudeViewDlg*>(user);
  if (code == kPrjHubProjectClosed && page->m_chart) {
    page->m_chart->SetProject(nullptr);
    page->m_chart->SetData(nullptr, true);
  }
  return 0;
}

void CSpeedAltitudeViewDlg::Relocalize() {
  // The order is the chart's own text order, as the array is passed on by index. The first two,
  // speed and altitude, are used again below for the series list.
  const uint32_t ids[CGraphWnd::kTextCount] = {IDS_SPEED,         IDS_ALTITUDE,      IDS_TIME,         IDS_DISTANCE,
                                               IDS_MOVING_TIME,   IDS_STOPPED_TIME,  IDS_MAX_SPEED,    IDS_AVERAGE_SPEED,
                                               IDS_TOTAL_ASCENT,  IDS_TOTAL_DESCENT, IDS_KM,           IDS_MI,
                                               IDS_KMH,           IDS_MIH,           IDS_M,            IDS_FT};
  std::array<QString, CGraphWnd::kTextCount> texts;
  for (int i = 0; i < CGraphWnd::kTextCount; ++i) texts[static_cast<size_t>(i)] = LangText(ids[i]);
  m_chart->SetTexts(texts);
  m_distance->setText(LangText(IDS_DISTANCE));
  m_time->setText(LangText(IDS_TIME));
  // clear() resets the index to -1, so the choice is read before it. With nothing chosen the first
  // entry is taken.
  const int chosen = m_series->currentIndex();
  m_series->clear();
  m_series->addItems({texts[0] + QLatin1Char('/') + texts[1], texts[0], texts[1]});
  m_series->setCurrentIndex(chosen < 0 ? 0 : chosen);
}

void CSpeedAltitudeViewDlg::ChooseSeries(int index) {
  // Each row holds the values for chart series 0 and 1, with 0 for a series left out: index 1,
  // speed alone, sends 1 and 0, while index 2, altitude alone, sends 0 and 2.
  constexpr int kSlots[3][2] = {{1, 2}, {1, 0}, {0, 2}};
  if (index < 0 || index > 2) return;
  m_chart->SetSeriesValue(0, kSlots[index][0]);
  m_chart->SetSeriesValue(1, kSlots[index][1]);
  m_chart->update();
}

void CSpeedAltitudeViewDlg::OnDistanceClicked() {
  // The button's state after the click decides, not the click itself, so the axis and both buttons
  // agree in either case.
  const bool distance = m_distance->isChecked();
  m_time->setChecked(!distance);
  if (distance) {
    m_chart->SetDistanceAxis();
  } else {
    m_chart->SetTimeAxis();
  }
}

void CSpeedAltitudeViewDlg::OnTimeClicked() {
  const bool time = m_time->isChecked();
  m_distance->setChecked(!time);
  if (time) {
    m_chart->SetTimeAxis();
  } else {
    m_chart->SetDistanceAxis();
  }
}

void CSpeedAltitudeViewDlg::OnTrackChosen() {
  m_chart->OnLineComboChanged();
  m_chart->update();
}

void CSpeedAltitudeViewDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void CSpeedAltitudeViewDlg::LayOut() {
  const QRect client = rect();
  // In a lower page the controls keep their last places. At exactly 100 pixels the chart still
  // gets 100 - 18 - 49 = 33; much less would make its height negative.
  if (client.height() < 100) return;
  // right and bottom lie one past the last pixel, unlike QRect::right() and bottom(), so plain
  // differences give widths. In a page 400 wide the track list runs from 3 to 274 and the series
  // list from there to 397, leaving 3 pixels at the edge.
  const int left = client.left(), top = client.top(), right = client.left() + client.width(),
            bottom = client.top() + client.height();
  m_tracks->setGeometry(left + 3, top + 3, (right - 126) - (left + 3), 20);
  m_series->setGeometry(right - 126, top + 3, 123, 20);
  m_zoomIn->setGeometry(left + 3, top + 26, 20, 20);
  m_zoomOut->setGeometry(left + 26, top + 26, 20, 20);
  m_time->setGeometry(right - 166, top + 26, 80, 20);
  m_distance->setGeometry(right - 83, top + 26, 80, 20);
  m_chart->setGeometry(left, top + kChartTop, right - left, (bottom - kScrollHeight) - (top + kChartTop));
  m_scroll->setGeometry(left, bottom - kScrollHeight, right - left, kScrollHeight);
}
