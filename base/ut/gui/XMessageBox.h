#pragma once

#include <cstdint>

#include "utWString.h"

class QWidget;

// Style bits of XMessageBox beyond the system message box's (button sets 0..6, icons 0x10..0x40,
// default buttons 0x000..0x300, 0x1000 system-modal, 0x4000 Help, 0x10000 foreground, 0x40000
// topmost).
namespace XMB {
inline constexpr uint32_t kOk = 0;
inline constexpr uint32_t kOkCancel = 1;
inline constexpr uint32_t kAbortRetryIgnore = 2;
inline constexpr uint32_t kYesNoCancel = 3;
inline constexpr uint32_t kYesNo = 4;
inline constexpr uint32_t kRetryCancel = 5;
inline constexpr uint32_t kCancelTryContinue = 6;
inline constexpr uint32_t kContinueAbort = 7;
inline constexpr uint32_t kSkipSkipAllCancel = 8;
inline constexpr uint32_t kIgnoreIgnoreAllCancel = 9;
inline constexpr uint32_t kButtonSetMask = 0xF;

inline constexpr uint32_t kIconStop = 0x10;
inline constexpr uint32_t kIconQuestion = 0x20;
inline constexpr uint32_t kIconExclamation = 0x30;
inline constexpr uint32_t kIconInformation = 0x40;
inline constexpr uint32_t kIconMask = 0xF0;

inline constexpr uint32_t kDefaultButtonMask = 0xF00;
// The second button (No of Yes/No) is the default.
inline constexpr uint32_t kDefaultButton2 = 0x100;
inline constexpr uint32_t kSystemModal = 0x1000;
inline constexpr uint32_t kHelp = 0x4000;
inline constexpr uint32_t kSetForeground = 0x10000;
inline constexpr uint32_t kTopmost = 0x40000;

inline constexpr uint32_t kDontAsk = 0x01000000;
inline constexpr uint32_t kDontTell = 0x02000000;
inline constexpr uint32_t kDontShow = 0x04000000;
inline constexpr uint32_t kCheckBoxMask = kDontAsk | kDontTell | kDontShow;
inline constexpr uint32_t kYesToAll = 0x08000000;
inline constexpr uint32_t kNoToAll = 0x10000000;
inline constexpr uint32_t kBuiltInCaptions = 0x20000000;
inline constexpr uint32_t kNoBeep = 0x40000000;

// Added to the result when the countdown pressed the default button.
inline constexpr uint32_t kTimedOut = 0x80000000;

// Button identifiers returned.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
inline constexpr int kIdTryAgain = 10;
inline constexpr int kIdContinue = 11;
inline constexpr int kIdSkip = 14;
inline constexpr int kIdSkipAll = 15;
inline constexpr int kIdIgnoreAll = 16;
inline constexpr int kIdYesToAll = 19;
inline constexpr int kIdNoToAll = 20;
inline constexpr int kIdCustom1 = 23;
inline constexpr int kIdHelp = 300;
inline constexpr int kIdReport = 301;
inline constexpr int kIdCheckBox = 5555;

// Options of the parameters.
inline constexpr uint32_t kRightAlignButtons = 1;
// Escape and the close box answer No on a Yes/No box (which otherwise ignores them).
inline constexpr uint32_t kEscapeMeansNo = 2;

// Caption slots, in the order of the parameters' captions.
enum Caption : int {
  kAbort,
  kCancel,
  kContinue,
  kDontAskCaption,
  kDontTellCaption,
  kDontShowCaption,
  kHelpCaption,
  kIgnore,
  kIgnoreAll,
  kNo,
  kNoToAllCaption,
  kOkCaption,
  kReport,
  kRetry,
  kSkip,
  kSkipAll,
  kTryAgain,
  kYes,
  kYesToAllCaption,
  kCaptionCount
};
inline constexpr int kMaxCaption = 99;
inline constexpr int kMaxCountdown = 1000;
inline constexpr int kCappedSeconds = 10;
}  // namespace XMB

// The caller's optional settings of one XMessageBox call; all empty by default.
struct XMessageBoxParams {
  // Context number for the Help button; 0 = help by partial key.
  uint32_t helpContext = 0;
  // Seconds until the default button is pressed; 1000 or more counts as 10.
  int32_t countdown = 0;
  // Seconds during which the buttons are disabled; 1000 or more counts as 10.
  int32_t disabledTime = 0;
  // Screen position of the dialog; both 0 = centred over the owner (or the screen).
  int32_t x = 0;
  int32_t y = 0;
  uint32_t options = 0;
  // The program's string table (number -> text, null when it has none): where caption and custom
  // button numbers are looked up. Null = built-in captions only.
  const char16_t* (*loadString)(uint32_t number) = nullptr;
  // Icon file or resource path; empty = the icon of the style's icon bits.
  utWString_C iconName;
  uint32_t customButtonsNumber = 0;
  // Up to four button captions separated by "\n", used when the number gives no text.
  utWString_C customButtons;
  uint32_t reportCaptionNumber = 0;
  utWString_C reportCaption;
  // Company part of the settings key of remembered answers.
  utWString_C company;
  // Identify the message for remembered answers.
  utWString_C keyText;
  uint32_t keyNumber = 0;
  uint32_t reportValue = 0;
  // Called by the Report button (message text, report value); the dialog stays open.
  void (*reportFunction)(const char16_t* message, uint32_t value) = nullptr;
  // True: the non-empty captions below replace the loaded ones.
  bool ownCaptions = false;
  utWString_C captions[XMB::kCaptionCount];
};

// Message box with more button sets and buttons, countdown, disabled period and a remembered
// "Don't ask again" answer. Returns the identifier of the button that ended it, plus the check-box
// bit of the style when the box was checked, plus kTimedOut when the countdown ran out. The box
// opens over the owner's window, or the nearest shown one of its owners when that is not shown;
// without one, over the active modal or active window.
uint32_t XMessageBox(QWidget* owner, const char16_t* text, const char16_t* caption, uint32_t style,
                     const XMessageBoxParams* params = nullptr);

// Name of the settings value that remembers the answer to one message. Distinct key texts and
// numbers always give distinct names, whatever their letter case.
utWString_C XMessageBoxValueName(const char16_t* keyText, uint32_t keyNumber);
// The remembered answer, 0 when none.
uint32_t XMessageBoxReadRemembered(const char16_t* company, const char16_t* valueName);
// A failed write is ignored.
void XMessageBoxWriteRemembered(const char16_t* company, const char16_t* valueName, uint32_t value);
