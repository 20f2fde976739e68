/*
 * Replaces the standard Back, Next and Finish of QWizard with custom buttons whose state the pages
 * decide through SetWizardButtons. A press asks the current page first, then tells it that it is
 * being left, then turns the page, and the page change calls OnSetActive on the new one. Finish,
 * Cancel and EndWizard share m_ending, which lets one of them end the run and is never reset, so
 * one object serves one run.
 */
#include "wayfarn/ui/trip/CTripWizard.h"

#include <QPushButton>

// Null while the page is in no wizard, or in one of another type.
CTripWizard* CTripWizardPage::Wizard() const { return qobject_cast<CTripWizard*>(wizard()); }

CTripWizard::CTripWizard(const QString& title, QWidget* parent)
    : QWizard(parent),
      m_back(new QPushButton(tr("< &Back"), this)),
      m_next(new QPushButton(tr("&Next >"), this)),
      m_finish(new QPushButton(tr("&Finish"), this)) {
  setWindowTitle(title);
  setWizardStyle(QWizard::ClassicStyle);
  // NoDefaultButton keeps QWizard from choosing the default button, which SetWizardButtons does
  // itself.
  setOptions(QWizard::HaveCustomButton1 | QWizard::HaveCustomButton2 | QWizard::HaveCustomButton3 |
             QWizard::NoDefaultButton);
  setButton(QWizard::CustomButton1, m_back);
  setButton(QWizard::CustomButton2, m_next);
  setButton(QWizard::CustomButton3, m_finish);
  setButtonLayout({QWizard::Stretch, QWizard::CustomButton1, QWizard::CustomButton2, QWizard::CustomButton3,
                   QWizard::CancelButton});
  setSizeGripEnabled(true);
  connect(m_back, &QPushButton::clicked, this, &CTripWizard::PressBack);
  connect(m_next, &QPushButton::clicked, this, &CTripWizard::PressNext);
  connect(m_finish, &QPushButton::clicked, this, &CTripWizard::PressFinish);
  connect(this, &QWizard::currentIdChanged, this, &CTripWizard::OnPageChanged);
  SetWizardButtons(kNext | kDisabledFinish);
}

void CTripWizard::AddPage(CTripWizardPage* page) { addPage(page); }

CTripWizardPage* CTripWizard::CurrentPage() const { return dynamic_cast<CTripWizardPage*>(currentPage()); }

// Finish wins over Next: with both flags set, Next is greyed. For example, 1 | 4 enables Back and
// Finish, while 2 | 8 enables Next alone. The value 8 is only stored, since Finish is greyed
// whenever 4 is absent.
void CTripWizard::SetWizardButtons(int flags) {
  m_flags = flags;
  m_back->setEnabled((flags & kBack) != 0);
  m_next->setEnabled((flags & kNext) != 0 && (flags & kFinish) == 0);
  m_finish->setEnabled((flags & kFinish) != 0);
  (flags & kFinish ? m_finish : m_next)->setDefault(true);
}

void CTripWizard::OnPageChanged(int /*id*/) {
  if (CTripWizardPage* page = CurrentPage()) page->OnSetActive();
}

void CTripWizard::PressNext() {
  CTripWizardPage* page = CurrentPage();
  // m_ending is tested after OnWizardNext because the page may have ended the wizard in that call.
  if (!m_next->isEnabled() || page == nullptr || !page->OnWizardNext() || m_ending) return;
  // Has to run before next(), so that the buttons set by the new page's OnSetActive are the ones
  // that remain.
  page->OnKillActive();
  next();
}

void CTripWizard::PressBack() {
  CTripWizardPage* page = CurrentPage();
  if (!m_back->isEnabled() || page == nullptr) return;
  page->OnKillActive();
  back();
}

void CTripWizard::PressFinish() {
  if (!m_finish->isEnabled() || m_ending) return;
  // Set before OnFinish, so a reject or EndWizard called during that work does nothing.
  m_ending = true;
  OnFinish();
  done(QDialog::Accepted);
}

void CTripWizard::EndWizard(bool finished) {
  if (m_ending) return;
  m_ending = true;
  done(finished ? QDialog::Accepted : QDialog::Rejected);
}

// Cancel, Escape and closing the window all arrive here, so OnCancel runs for each of them, but at
// most once.
void CTripWizard::reject() {
  if (m_ending) return;
  m_ending = true;
  OnCancel();
  QWizard::reject();
}
