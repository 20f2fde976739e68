#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>

#include "velorit/ui/statistics/CStatisticsWorkAreaDlg.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "utMsgHub.h"

class CPNRadioButton;

// The statistics page of the navigator: thirteen preset periods ("This Week" ... "Past 90 Days") on
// a white background. A click hands the period around today and its time unit to the work area,
// which the page owns in a one-page container in the frame's work area. The first focus shows
// "Past 3 Months" by week. Listens on the application hub from construction to destruction.
class CStatisticsPageDlg : public QWidget {
 public:
  static constexpr int kPeriodCount = 13;
  // One button: its text, the period kind of CSportDateSpan::FromPeriod and the time unit.
  struct PeriodButton_S {
    uint32_t text;
    int32_t kind;
    int32_t unit;
  };
  static const std::array<PeriodButton_S, kPeriodCount> kPeriodButtons;
  // The button checked at the first focus.
  static constexpr int kFirstFocusButton = 5;

  explicit CStatisticsPageDlg(QWidget* parent = nullptr);
  ~CStatisticsPageDlg() override;

  // Makes the container (strip hidden) as a child of the work-area parent with the work area as
  // its only page; false when there is no parent or it was made already.
  bool CreatePage(QWidget* parent);
  // The period of a button around today to the work area.
  void OnPeriodClicked(int button);
  // The first time only: checks "Past 3 Months" and shows it.
  void OnSetFocus();
  void LoadTexts();

  CTabPageWnds* container() const { return m_container; }
  CStatisticsWorkAreaDlg* workArea() const { return m_workArea; }
  CPNRadioButton* button(int index) const { return m_buttons[static_cast<size_t>(index)]; }
  bool IsFirstFocusDone() const { return m_firstFocusDone; }
  int32_t GetListenerId() const { return m_listenerId; }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);

  std::array<CPNRadioButton*, kPeriodCount> m_buttons{};
  bool m_firstFocusDone = false;
  bool m_created = false;
  // Both go with the frame's work-area parent once the container is made.
  QPointer<CTabPageWnds> m_container;
  QPointer<CStatisticsWorkAreaDlg> m_workArea;
  int32_t m_listenerId = 0;
};
