#pragma once

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <map>
#include <vector>

#include "XMessageBox.h"

class QCheckBox;
class QLabel;
class QPushButton;

// The dialog of one XMessageBox call: message, icon, a row of buttons and the optional check box,
// with the countdown that presses the default button and the period in which the buttons stay
// disabled.
class CXDialogTemplate : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kButtonWidth = 78;
  static constexpr int kCountdownButtonWidth = 100;
  static constexpr int kButtonHeight = 23;
  static constexpr int kButtonGap = 6;

  CXDialogTemplate(QWidget* owner, const char16_t* text, const char16_t* caption, uint32_t style,
                   const XMessageBoxParams& params);

  // Runs the dialog modal; returns the result of XMessageBox (without a remembered answer).
  uint32_t DoModal();

  // Null for an identifier without a button.
  QPushButton* Button(int id) const;
  // Identifiers of the button row, left to right.
  const std::vector<int>& ButtonIds() const { return m_order; }
  QCheckBox* CheckBox() const { return m_checkBox; }
  int DefaultId() const { return m_defaultId; }
  // Countdown seconds still to show; 0 once it stopped or ran out.
  int RemainingSeconds() const { return m_countdownTimer.isActive() ? m_remaining : 0; }

  // Escape and the close box.
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  // Raises the box over its owner's window when that window is made anew.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What Escape, the close box and the Cancel button do.
  enum class Escape { kNone, kCancel, kOk, kNo };

  void LoadCaptions(uint32_t style, const XMessageBoxParams& params);
  // Makes the buttons of the row, left to right.
  std::vector<QPushButton*> AddButtons(uint32_t style, const XMessageBoxParams& params);
  void Command(uint32_t id);
  void End(uint32_t result);
  void OnCountdownTick();
  void StopCountdown();
  void SetButtonsEnabled(bool enabled);
  QString Caption(int slot) const { return m_captions[slot]; }

  uint32_t m_style;
  uint32_t m_checkBit = 0;
  Escape m_escape = Escape::kNone;
  bool m_disabledPeriod = false;
  QString m_message;
  QString m_captions[XMB::kCaptionCount];
  std::map<int, QPushButton*> m_buttons;
  std::vector<int> m_order;
  QCheckBox* m_checkBox = nullptr;
  int m_defaultId = XMB::kIdOk;
  QString m_defaultCaption;
  int m_remaining = 0;
  int m_disabledSeconds = 0;
  QPoint m_position;
  uint32_t m_helpContext;
  uint32_t m_reportValue;
  void (*m_reportFunction)(const char16_t*, uint32_t);
  QTimer m_countdownTimer;
  QTimer m_disabledTimer;
  uint32_t m_result = XMB::kIdCancel;
};
