#pragma once

#include <QWizard>
#include <QWizardPage>

class CTripWizard;
class QPushButton;

// A page of a trip wizard. It sets the wizard's buttons itself when it becomes current and when it is
// left, may keep itself current when Next is pressed, and may end the wizard when it becomes current.
class CTripWizardPage : public QWizardPage {
 public:
  explicit CTripWizardPage(QWidget* parent = nullptr) : QWizardPage(parent) {}

  CTripWizard* Wizard() const;
  // The page became current.
  virtual void OnSetActive() {}
  // Next was pressed on the page; false keeps it current.
  virtual bool OnWizardNext() { return true; }
  // The page is left (Next or Back).
  virtual void OnKillActive() {}
};

// The frame of Wayfarn's export and import wizards: a classic-style wizard whose Back, Next and
// Finish buttons take the state their pages give (Back 1, Next 2, Finish 4, greyed Finish 8; Finish
// always shows), whose pages can be appended while it runs, and which runs the pages' hooks when
// they become current, are left or keep themselves current.
class CTripWizard : public QWizard {
  Q_OBJECT

 public:
  enum Buttons : int { kBack = 1, kNext = 2, kFinish = 4, kDisabledFinish = 8 };

  explicit CTripWizard(const QString& title, QWidget* parent = nullptr);

  // Appended after the pages there are; allowed while the wizard runs.
  void AddPage(CTripWizardPage* page);
  void SetWizardButtons(int flags);
  int WizardButtons() const { return m_flags; }
  CTripWizardPage* CurrentPage() const;

  // What the buttons do; each does nothing while its button is disabled.
  void PressNext();
  void PressBack();
  void PressFinish();
  // Ends the run now, accepted (finished) or rejected, without the Finish or the Cancel work.
  void EndWizard(bool finished);

  QPushButton* BackButton() const { return m_back; }
  QPushButton* NextButton() const { return m_next; }
  QPushButton* FinishButton() const { return m_finish; }

  void reject() override;

 protected:
  // The work of Finish, before the wizard closes.
  virtual void OnFinish() {}
  // The work of Cancel, before the wizard closes.
  virtual void OnCancel() {}

 private:
  void OnPageChanged(int id);

  QPushButton* m_back;
  QPushButton* m_next;
  QPushButton* m_finish;
  int m_flags = 0;
  bool m_ending = false;
};
