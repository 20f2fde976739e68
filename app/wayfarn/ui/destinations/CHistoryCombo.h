#pragma once

#include <QComboBox>

#include "wayfarn/FolderHistory.h"

// An editable combo box that offers the texts chosen before, kept in a section of Wayfarn's
// profile (FolderHistory): most recent first, a text chosen again moves to the top; never sorted.
class CHistoryCombo : public QComboBox {
  Q_OBJECT

 public:
  explicit CHistoryCombo(QWidget* parent = nullptr);

  void SetMaxHistoryItems(int n);
  void SetCheckExistence(bool on) { m_history.SetExistenceCheck(on); }
  // Fills the list from the profile; with restore the stored current text is selected (or put into
  // the field when no item has it) and returned.
  QString LoadHistory(const QString& section, const QString& prefix, bool restoreCurrent,
                      const QString& currentName = QString());
  int AddToHistory(const QString& text);
  void SaveHistory(bool addCurrent);
  const FolderHistory& History() const { return m_history; }

 private:
  void ShowItems();

  FolderHistory m_history;
};
