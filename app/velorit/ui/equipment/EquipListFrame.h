#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The shared frame of the item list and the record table: Add, Remove and Edit at the top left,
// a count and a total cost at the top right, and the grid filling the rest. White like the page.
// The buttons run the window's OnAdd, OnRemove and OnEdit.
class EquipListFrame : public QWidget {
 public:
  explicit EquipListFrame(QWidget* parent);

  QPushButton* addButton() const { return m_add; }
  QPushButton* removeButton() const { return m_remove; }
  QPushButton* editButton() const { return m_edit; }
  QLabel* countLabel() const { return m_count; }
  QLabel* costLabel() const { return m_cost; }

  virtual void OnAdd() = 0;
  virtual void OnRemove() = 0;
  virtual void OnEdit() = 0;

 protected:
  // Puts the grid under the buttons; called once by the derived window.
  void SetGrid(QWidget* grid);
  // "Add", "Remove" and "Edit" in the display language.
  void SetButtonTexts();

 private:
  QPushButton* m_add;
  QPushButton* m_remove;
  QPushButton* m_edit;
  QLabel* m_count;
  QLabel* m_cost;
};
