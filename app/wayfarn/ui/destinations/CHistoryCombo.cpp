/*
 * Shows a stored list of texts in an editable combo box. Changes go to m_history first and
 * ShowItems() then rebuilds the visible list from it, so the two stay in step.
 */
#include "wayfarn/ui/destinations/CHistoryCombo.h"

#include "wayfarn/TravelStartup.h"

CHistoryCombo::CHistoryCombo(QWidget* parent) : QComboBox(parent), m_history(kWayfarnProfileKey) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
}

// clear() and addItems() would also change the edit field, so the text in it is kept and put back.
// The blocker hides these passing states from whoever listens to the box.
void CHistoryCombo::ShowItems() {
  const QString text = currentText();
  const QSignalBlocker quiet(this);
  clear();
  addItems(m_history.Items());
  setEditText(text);
}

void CHistoryCombo::SetMaxHistoryItems(int n) {
  m_history.SetMaxItems(n);
  ShowItems();
}

QString CHistoryCombo::LoadHistory(const QString& section, const QString& prefix, bool restoreCurrent,
                                   const QString& currentName) {
  const QString current = m_history.Load(section, prefix, restoreCurrent, currentName);
  ShowItems();
  if (!current.isEmpty()) {
    const int found = findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0) {
      setCurrentIndex(found);
    } else {
      setEditText(current);
    }
  }
  return current;
}

int CHistoryCombo::AddToHistory(const QString& text) {
  const int index = m_history.Add(text);
  ShowItems();
  if (index >= 0) setCurrentIndex(index);
  return index;
}

void CHistoryCombo::SaveHistory(bool addCurrent) {
  m_history.Save(currentText(), addCurrent);
  ShowItems();
}
