#include "CXDialogTemplate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString toQt(const utWString_C& text) { return QString::fromUtf16(text.GetStr(), text.GetLength()); }

struct BuiltInCaption {
  const char16_t* text;
  uint32_t number;
};

// In the order of XMB::Caption.
constexpr BuiltInCaption kBuiltIn[XMB::kCaptionCount] = {{u"&Abort", 9005},
                                                         {u"Cancel", 9002},
                                                         {u"&Continue", 9009},
                                                         {u"Don't ask me again", 9010},
                                                         {u"Don't tell me again", 9011},
                                                         {u"Don't show again", 9012},
                                                         {u"&Help", 9006},
                                                         {u"&Ignore", 9003},
                                                         {u"I&gnore All", 9017},
                                                         {u"&No", 9008},
                                                         {u"N&o to All", 9014},
                                                         {u"OK", 9001},
                                                         {u"Re&port", 9016},
                                                         {u"&Retry", 9004},
                                                         {u"&Skip", 9018},
                                                         {u"S&kip All", 9019},
                                                         {u"&Try Again", 9015},
                                                         {u"&Yes", 9007},
                                                         {u"Y&es to All", 9013}};

QString loaded(const XMessageBoxParams& params, uint32_t number) {
  if (!params.loadString || number == 0) return {};
  const char16_t* text = params.loadString(number);
  return text ? QString::fromUtf16(text) : QString();
}

QString cut(QString text) {
  text.truncate(XMB::kMaxCaption);
  return text;
}

int capped(int seconds) { return seconds >= XMB::kMaxCountdown ? XMB::kCappedSeconds : std::max(seconds, 0); }

}  // namespace

CXDialogTemplate::CXDialogTemplate(QWidget* owner, const char16_t* text, const char16_t* caption,
                                   uint32_t style, const XMessageBoxParams& params)
    : QDialog(owner),
      m_style(style),
      m_message(QString::fromUtf16(text ? text : u"")),
      m_remaining(capped(params.countdown)),
      m_disabledSeconds(capped(params.disabledTime)),
      m_position(params.x, params.y),
      m_helpContext(params.helpContext),
      m_reportValue(params.reportValue),
      m_reportFunction(params.reportFunction) {
  setWindowTitle(QString::fromUtf16(caption ? caption : u""));
  Qt::WindowFlags flags =
      Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & XMB::kTopmost) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  if (style & XMB::kSystemModal) setWindowModality(Qt::ApplicationModal);
  LoadCaptions(style, params);

  // Icon: the caller's, else the one of the style's icon bits.
  QIcon icon;
  if (!params.iconName.IsEmpty()) {
    icon = QIcon(toQt(params.iconName));
  } else if (style & XMB::kIconMask) {
    const uint32_t bits = style & XMB::kIconMask;
    const QStyle::StandardPixmap pixmap = bits == XMB::kIconStop          ? QStyle::SP_MessageBoxCritical
                                          : bits == XMB::kIconQuestion    ? QStyle::SP_MessageBoxQuestion
                                          : bits == XMB::kIconInformation ? QStyle::SP_MessageBoxInformation
                                                                          : QStyle::SP_MessageBoxWarning;
    icon = QApplication::style()->standardIcon(pixmap);
  }
  const int iconSize = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  if (!icon.isNull()) {
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(iconSize, iconSize));
    iconLabel->setAlignment(Qt::AlignTop);
    top->addWidget(iconLabel, 0, Qt::AlignTop);
  }
  // The widest line is half the screen plus 80, less the icon's room.
  auto* message = new QLabel(m_message, this);
  message->setTextFormat(Qt::PlainText);
  message->setWordWrap(true);
  QScreen* screen = owner ? owner->screen() : QApplication::primaryScreen();
  const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
  const int textWidth = message->fontMetrics()
                            .boundingRect(QRect(0, 0, screenWidth, 100000), Qt::TextExpandTabs, m_message)
                            .width();
  message->setMaximumWidth(screenWidth / 2 + 80 - (icon.isNull() ? 0 : iconSize + 16));
  message->setMinimumWidth(std::min(textWidth, message->maximumWidth()));
  // The message is at most two thirds of the screen high; a longer one scrolls.
  const int maxHeight = (screen ? screen->availableGeometry().height() : 768) * 2 / 3;
  if (message->heightForWidth(message->minimumWidth()) > maxHeight) {
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    message->setFixedWidth(message->minimumWidth());
    scroll->setWidget(message);
    scroll->setFixedSize(message->width() + scroll->verticalScrollBar()->sizeHint().width(), maxHeight);
    top->addWidget(scroll, 1);
  } else {
    top->addWidget(message, 1);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->setSpacing(10);
  layout->addLayout(top);
  auto* row = new QHBoxLayout;
  row->setSpacing(kButtonGap);
  row->addStretch();
  for (QPushButton* button : AddButtons(style, params)) row->addWidget(button);
  if (!(params.options & XMB::kRightAlignButtons)) row->addStretch();
  layout->addLayout(row);

  // Check box, the first of the three bits in that order.
  for (auto [bit, slot] :
       {std::pair{XMB::kDontAsk, XMB::kDontAskCaption}, std::pair{XMB::kDontTell, XMB::kDontTellCaption},
        std::pair{XMB::kDontShow, XMB::kDontShowCaption}}) {
    if (!(style & bit)) continue;
    m_checkBit = bit;
    m_checkBox = new QCheckBox(Caption(slot), this);
    m_checkBox->setChecked(false);
    layout->addWidget(m_checkBox);
    break;
  }
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(&m_countdownTimer, &QTimer::timeout, this, &CXDialogTemplate::OnCountdownTick);
  m_disabledTimer.setSingleShot(true);
  connect(&m_disabledTimer, &QTimer::timeout, this, [this] {
    m_disabledPeriod = false;
    SetButtonsEnabled(true);
    update();
  });
}

void CXDialogTemplate::LoadCaptions(uint32_t style, const XMessageBoxParams& params) {
  const bool builtInOnly = style & XMB::kBuiltInCaptions;
  for (int slot = 0; slot < XMB::kCaptionCount; ++slot) {
    QString text = builtInOnly ? QString() : loaded(params, kBuiltIn[slot].number);
    if (slot == XMB::kReport) {
      // The caller's Report caption comes first; the string table only when it gave none.
      text = loaded(params, params.reportCaptionNumber);
      if (text.isEmpty()) text = toQt(params.reportCaption);
      if (text.isEmpty() && params.ownCaptions) text = toQt(params.captions[slot]);
      if (text.isEmpty() && !builtInOnly) text = loaded(params, kBuiltIn[slot].number);
    } else if (params.ownCaptions && !params.captions[slot].IsEmpty()) {
      text = toQt(params.captions[slot]);
    }
    if (text.isEmpty()) text = QString::fromUtf16(kBuiltIn[slot].text);
    m_captions[slot] = cut(text);
  }
}

std::vector<QPushButton*> CXDialogTemplate::AddButtons(uint32_t style, const XMessageBoxParams& params) {
  std::vector<std::pair<int, QString>> buttons;
  QString custom = loaded(params, params.customButtonsNumber);
  if (custom.isEmpty()) custom = toQt(params.customButtons);
  if (!custom.isEmpty()) {
    const QStringList parts = custom.split(QLatin1Char('\n'));
    for (int i = 0; i < std::min<int>(parts.size(), 4); ++i)
      buttons.emplace_back(XMB::kIdCustom1 + i, cut(parts[i]));
  } else {
    auto add = [&](int id, int slot) { buttons.emplace_back(id, Caption(slot)); };
    auto yesNo = [&] {
      add(XMB::kIdYes, XMB::kYes);
      if (style & XMB::kYesToAll) add(XMB::kIdYesToAll, XMB::kYesToAllCaption);
      add(XMB::kIdNo, XMB::kNo);
      if (style & XMB::kNoToAll) add(XMB::kIdNoToAll, XMB::kNoToAllCaption);
    };
    switch (style & XMB::kButtonSetMask) {
      case XMB::kOkCancel:
        add(XMB::kIdOk, XMB::kOkCaption), add(XMB::kIdCancel, XMB::kCancel);
        m_escape = Escape::kCancel;
        break;
      case XMB::kAbortRetryIgnore:
        add(XMB::kIdAbort, XMB::kAbort), add(XMB::kIdRetry, XMB::kRetry), add(XMB::kIdIgnore, XMB::kIgnore);
        break;
      case XMB::kYesNoCancel:
        yesNo(), add(XMB::kIdCancel, XMB::kCancel);
        m_escape = Escape::kCancel;
        break;
      case XMB::kYesNo:
        yesNo();
        if (params.options & XMB::kEscapeMeansNo) m_escape = Escape::kNo;
        break;
      case XMB::kRetryCancel:
        add(XMB::kIdRetry, XMB::kRetry), add(XMB::kIdCancel, XMB::kCancel);
        m_escape = Escape::kCancel;
        break;
      case XMB::kCancelTryContinue:
        add(XMB::kIdCancel, XMB::kCancel), add(XMB::kIdTryAgain, XMB::kTryAgain);
        add(XMB::kIdContinue, XMB::kContinue);
        m_escape = Escape::kCancel;
        break;
      case XMB::kContinueAbort:
        add(XMB::kIdContinue, XMB::kContinue), add(XMB::kIdAbort, XMB::kAbort);
        break;
      case XMB::kSkipSkipAllCancel:
        add(XMB::kIdSkip, XMB::kSkip), add(XMB::kIdSkipAll, XMB::kSkipAll), add(XMB::kIdCancel, XMB::kCancel);
        m_escape = Escape::kCancel;
        break;
      case XMB::kIgnoreIgnoreAllCancel:
        add(XMB::kIdIgnore, XMB::kIgnore), add(XMB::kIdIgnoreAll, XMB::kIgnoreAll);
        add(XMB::kIdCancel, XMB::kCancel);
        m_escape = Escape::kCancel;
        break;
      case XMB::kOk:
        add(XMB::kIdOk, XMB::kOkCaption);
        m_escape = Escape::kOk;
        break;
      default:  // 10 to 15
        add(XMB::kIdOk, XMB::kOkCaption);
        break;
    }
  }
  if (style & XMB::kHelp) buttons.emplace_back(XMB::kIdHelp, Caption(XMB::kHelpCaption));
  if (params.reportFunction) buttons.emplace_back(XMB::kIdReport, Caption(XMB::kReport));

  // Default button by position 1..6; any other position, or one past the row, is the first.
  size_t position = ((style & XMB::kDefaultButtonMask) >> 8) + 1;
  if (position > 6 || position > buttons.size()) position = 1;
  const int width = m_remaining > 0 ? kCountdownButtonWidth : kButtonWidth;
  std::vector<QPushButton*> row;
  for (size_t i = 0; i < buttons.size(); ++i) {
    auto* button = new QPushButton(buttons[i].second, this);
    button->setMinimumSize(width, kButtonHeight);
    button->setAutoDefault(false);
    const int id = buttons[i].first;
    if (i + 1 == position) {
      button->setDefault(true);
      m_defaultId = id;
    }
    connect(button, &QPushButton::clicked, this, [this, id] { Command(id); });
    m_buttons[id] = button;
    row.push_back(button);
    m_order.push_back(id);
  }
  return row;
}

QPushButton* CXDialogTemplate::Button(int id) const {
  const auto found = m_buttons.find(id);
  return found == m_buttons.end() ? nullptr : found->second;
}

uint32_t CXDialogTemplate::DoModal() {
  if (m_disabledSeconds > 0) {
    m_disabledPeriod = true;
    SetButtonsEnabled(false);
    m_disabledTimer.start(m_disabledSeconds * 1000);
  }
  if (m_escape == Escape::kNone) setWindowFlag(Qt::WindowCloseButtonHint, false);
  if (QPushButton* button = Button(m_defaultId)) button->setFocus();
  if (!m_position.isNull()) move(m_position);
  if (m_remaining > 0) m_countdownTimer.start(1000);
  if (m_style & XMB::kSetForeground) {
    QTimer::singleShot(0, this, [this] {
      raise();
      activateWindow();
    });
  }
  // The owner's window may be made anew while the box is open (a page view turns its window to
  // texture drawing); the new one is mapped on top, so the box comes back up over it.
  QWidget* ownerWindow = parentWidget() ? parentWidget()->window() : nullptr;
  if (ownerWindow) ownerWindow->installEventFilter(this);
  exec();
  if (ownerWindow) ownerWindow->removeEventFilter(this);
  return m_result;
}

void CXDialogTemplate::SetButtonsEnabled(bool enabled) {
  for (auto [id, button] : m_buttons)
    if (id >= XMB::kIdOk && id <= XMB::kIdCustom1 + 3) button->setEnabled(enabled);
}

void CXDialogTemplate::OnCountdownTick() {
  QPushButton* button = Button(m_defaultId);
  if (m_remaining > 0) {
    if (m_defaultCaption.isNull() && button) m_defaultCaption = button->text();
    if (button) button->setText(QStringLiteral("%1 = %2").arg(m_defaultCaption).arg(m_remaining));
    --m_remaining;
    return;
  }
  m_countdownTimer.stop();
  Command(static_cast<uint32_t>(m_defaultId) | XMB::kTimedOut);
}

void CXDialogTemplate::StopCountdown() {
  m_countdownTimer.stop();
  m_remaining = 0;
  QPushButton* button = Button(m_defaultId);
  if (button && !m_defaultCaption.isNull()) button->setText(m_defaultCaption);
}

bool CXDialogTemplate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WinIdChange && isVisible()) QTimer::singleShot(0, this, [this] { raise(); });
  return QDialog::eventFilter(watched, event);
}

bool CXDialogTemplate::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
      StopCountdown();
      break;
    default:
      break;
  }
  return QDialog::event(event);
}

void CXDialogTemplate::reject() {
  if (m_disabledPeriod) return;
  Command(XMB::kIdCancel);
}

void CXDialogTemplate::Command(uint32_t id) {
  StopCountdown();
  switch (id) {
    case XMB::kIdReport:
      if (m_reportFunction)
        m_reportFunction(reinterpret_cast<const char16_t*>(m_message.utf16()), m_reportValue);
      return;
    case XMB::kIdHelp: {
      // The program's help file beside the program, at the topic of the context number.
      QUrl help = QUrl::fromLocalFile(QCoreApplication::applicationFilePath() + QStringLiteral(".hlp"));
      if (m_helpContext != 0) help.setFragment(QString::number(m_helpContext));
      QDesktopServices::openUrl(help);
      return;
    }
    case XMB::kIdCheckBox:
      return;
    case XMB::kIdCancel:
      if (m_escape == Escape::kCancel) End(XMB::kIdCancel);
      if (m_escape == Escape::kOk) End(XMB::kIdOk);
      if (m_escape == Escape::kNo) End(XMB::kIdNo);
      return;
    default:
      End(id | (m_checkBox && m_checkBox->isChecked() ? m_checkBit : 0));
  }
}

void CXDialogTemplate::End(uint32_t result) {
  m_result = result;
  done(QDialog::Accepted);
}
