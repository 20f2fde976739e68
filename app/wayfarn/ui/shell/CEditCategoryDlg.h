#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;

// "Edit Category Name": the destination category names of the open trip, up to five, as many as
// the trip has. A name is valid
// when it is not empty, has at most 15 characters and each is below U+0100; names are applied in
// order up to the first invalid one, which is reported once. "Set As Default" also makes the
// names the default categories of new trips, after which Cancel is disabled.
class CEditCategoryDlg : public QDialog {
  Q_OBJECT

 public:
  // The destination store's categories: read all, and replace one by position.
  struct Categories_S {
    std::function<std::vector<QString>()> names;
    std::function<void(int index, const QString& name)> rename;
  };
  using Tell = std::function<void(const QString& text)>;

  static constexpr int kCount = 5;
  static constexpr int kMaxLength = 15;

  CEditCategoryDlg(Categories_S categories, QWidget* parent = nullptr, Tell tell = {});

  static bool IsValidName(const QString& name);
  // The edit of a category; null past the categories the store has.
  QLineEdit* Edit(int index) const { return index < m_count ? m_edits[index] : nullptr; }
  int Count() const { return m_count; }
  QPushButton* CancelButton() const { return m_cancel; }
  // Applies the edits in order; false after the first invalid name, which was reported.
  bool ApplyEdits();
  void SetAsDefault();
  void accept() override;

 private:
  Categories_S m_categories;
  Tell m_tell;
  QLineEdit* m_edits[kCount] = {};
  int m_count = 0;
  QPushButton* m_cancel;
};
