#pragma once

#include <array>

#include "wayfarn/ui/trip/CTripWizard.h"

class CExportWizard;
class QRadioButton;

// The type page of the export wizard: the export format, and on Next the pages that format needs
// (or, for the trip file, the trip archive at once and the end of the wizard).
class CExportWizardWelcomeDlg : public CTripWizardPage {
 public:
  enum Format : int { kFullHtml = 0, kMht, kKmz, kGpx, kNmea, kKml, kCsv, kTripFile, kFormatCount };

  explicit CExportWizardWelcomeDlg(CExportWizard* wizard);

  int Format() const { return m_format; }
  void SetFormat(int format);
  QRadioButton* Radio(int format) const { return m_radios.at(static_cast<size_t>(format)); }

  void OnSetActive() override;
  bool OnWizardNext() override;

 private:
  CExportWizard* m_wizard;
  std::array<QRadioButton*, kFormatCount> m_radios{};
  int m_format = kFullHtml;
  bool m_pagesAdded = false;
};
