#pragma once

#include <QWizardPage>

#include <cstdint>
#include <functional>

class CEquipCheckGridListWnd;
class QComboBox;

// The import wizard's first page: the guide texts, the sport type of the new activities and the
// equipment to bind to them. Leaving it with Next stores the sport type as the default and runs
// the start callback (the reminder and the log read).
class CImportWizardWelcomeView : public QWizardPage {
 public:
  explicit CImportWizardWelcomeView(QWidget* parent = nullptr);

  bool validatePage() override;
  // Lists the active user's equipment, checking the items of the sport type.
  void FillEquipment(int32_t sportType);
  int32_t SportType() const;
  CEquipCheckGridListWnd* Equipment() const { return m_equipment; }
  QComboBox* SportTypeBox() const { return m_sportType; }
  void SetStartRead(std::function<void()> start) { m_startRead = std::move(start); }

 private:
  QComboBox* m_sportType;
  CEquipCheckGridListWnd* m_equipment;
  std::function<void()> m_startRead;
};
