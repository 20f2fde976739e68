/*
 * Builds the progress dialog and brings changes from other threads into it. Store queues a change
 * and raises m_stale; the refresh timer's tick sees the flag and calls Refresh, which runs the
 * queued changes on m_texts and then copies texts and atomic numbers into the controls. The button
 * and Escape both end in OnCancel, which sets a flag for the work to read and closes nothing.
 */
#include "CPDlg.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "utText.h"

namespace {
QString toQt(const utWString_C& text) { return QString::fromUtf16(text.GetStr(), text.GetLength()); }
}  // namespace

CPDlg::CPDlg()
    : m_line1(new QLabel(this)),
      m_line2(new QLabel(this)),
      m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton(this)),
      m_refused(new QLabel(this)) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setMinimumWidth(440);
  // Plain text, so that characters such as "<" in a caller's text are not read as markup.
  m_line1->setTextFormat(Qt::PlainText);
  m_line2->setTextFormat(Qt::PlainText);
  m_line2->setWordWrap(true);
  // Room for two lines from the start keeps the layout steady when the text wraps.
  m_line2->setMinimumHeight(m_line2->fontMetrics().lineSpacing() * 2);
  m_line2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_refused->setTextFormat(Qt::PlainText);
  m_refused->setWordWrap(true);
  m_refused->hide();
  m_bar->setTextVisible(false);
  m_cancel->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_cancel);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_line1);
  layout->addWidget(m_line2);
  layout->addWidget(m_bar);
  layout->addWidget(m_refused);
  layout->addLayout(buttons);
  connect(m_cancel, &QPushButton::clicked, this, &CPDlg::OnCancel);
  auto* refresh = new QTimer(this);
  connect(refresh, &QTimer::timeout, this, &CPDlg::OnRefreshTick);
  refresh->start(kRefreshMs);
  Refresh();
}

void CPDlg::TellInputRefused() {
  m_refused->setText(QStringLiteral("Your key or click was not taken: wait until this is finished, then try again."));
  m_refused->show();
}

void CPDlg::OnRefreshTick() {
  if (m_hideAsked.exchange(false)) hide();
  // The flag is cleared before the refresh, so a change stored meanwhile raises it again for the
  // next tick.
  if (m_stale.exchange(false)) Refresh();
}

void CPDlg::Store(std::function<void(Texts&)> change) {
  // Queued before the flag is raised; the other way round, a tick in between could clear the flag
  // and leave the change waiting.
  m_changes.Hand([this, change = std::move(change)] { change(m_texts); });
  m_stale.store(true);
}

void CPDlg::Refresh() {
  while (m_changes.RunNext()) {
  }
  const Texts& texts = m_texts;
  // A title that only repeats the first line leaves the caption empty.
  if (!texts.title.IsEmpty())
    setWindowTitle(utWcsEqual(texts.title.GetStr(), texts.line1.GetStr(), false) ? QString()
                                                                                 : toQt(texts.title));
  // After a press the caption is left to OnCancel.
  if (!texts.cancelText.IsEmpty() && !cancelPressed.load()) m_cancel->setText(toQt(texts.cancelText));
  m_line1->setText(toQt(texts.line1));
  m_line2->setText(toQt(texts.line2));
  // Read once, so that the bar's range and the clamp agree: position 120 of 100 shows as 100. A
  // range of 0 gives Qt's busy bar.
  const int top = range.load();
  m_bar->setRange(0, top);
  m_bar->setValue(std::clamp(position.load(), 0, top));
  if (hideCancel.load()) m_cancel->hide();
}

void CPDlg::reject() { OnCancel(); }

void CPDlg::closeEvent(QCloseEvent* event) {
  if (running.load()) {
    // QDialog's handler calls reject, which lands in OnCancel, and ignores the event as the dialog
    // is still visible.
    QDialog::closeEvent(event);
    return;
  }
  showWanted.store(false);
  event->accept();
}

void CPDlg::OnCancel() {
  cancelPressed.store(true);
  // Takes in a cancel text still queued, so that the button gets the latest one at once.
  while (m_changes.RunNext()) {
  }
  m_cancel->setText(toQt(m_texts.cancelText));
}
