#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

#include "utWString.h"

class CGridBinFileList;
class QComboBox;
class QPushButton;

// The log browser: the user picks a session category of a V9k drive and ticks its .BIN files; OK
// appends their full paths, in list order, to the caller's array.
class CV9kReadLog : public QDialog {
  Q_OBJECT

 public:
  explicit CV9kReadLog(QWidget* parent = nullptr);

  // 0-3 circuit, 4 drag, 5 rally; none (-1) opens on "Please choose a type".
  void SetInitialCategory(int32_t code) { m_initialCategory = code; }
  // "<drive>SESSION/".
  void SetSessionRoot(const utWString_C& root) { m_sessionRoot = root; }
  void SetOutput(std::vector<utWString_C>* output) { m_output = output; }

  int exec() override;

  QComboBox* Categories() const { return m_categories; }
  CGridBinFileList* Grid() const { return m_grid; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  void OnCategory(int position);
  void OnOk();

  int32_t m_initialCategory = -1;
  utWString_C m_sessionRoot;
  std::vector<utWString_C>* m_output = nullptr;
  std::vector<utWString_C> m_listed;
  QComboBox* m_categories;
  CGridBinFileList* m_grid;
  QPushButton* m_ok;
};
