#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "utList.h"

class CPhoto;
class QDialogButtonBox;
class QRadioButton;
class TripPagePreview;
struct vrkLine_C;

// The HTML export of the open trip: a preview of its map page with every track and photo, the
// choice between the full page with its folder and one MHT file, and Save, which asks for the file
// (and for the map service key before a full page) and writes it. A written file closes the
// dialog; a failure is told and the dialog stays for another try.
class CExportHtmlDlg : public QDialog {
  Q_OBJECT

 public:
  struct Hooks_S {
    // The file to write for a filter "description|patterns||"; empty after Cancel. By default the
    // save-file dialog.
    std::function<QString(const QString& filter)> saveFile;
    // Tells why the file was not written. By default a message box.
    std::function<void(const QString& text)> tell;
  };

  explicit CExportHtmlDlg(QWidget* parent = nullptr);
  ~CExportHtmlDlg() override;

  void SetHooks(Hooks_S hooks);
  bool SingleFile() const;
  void SetSingleFile(bool singleFile);
  TripPagePreview* Preview() const { return m_preview; }
  QDialogButtonBox* Buttons() const { return m_buttons; }
  // The file of the last Save, empty before one.
  const QString& OutputPath() const { return m_outputPath; }

  // Save: asks for the file and writes the page there.
  void Export();

 private:
  Hooks_S m_hooks;
  QRadioButton* m_fullPage;
  QRadioButton* m_singleFile;
  TripPagePreview* m_preview;
  QDialogButtonBox* m_buttons;
  utList_C<vrkLine_C*> m_tracks;
  std::vector<CPhoto*> m_photos;
  int m_photoSize;
  QString m_outputPath;
};
