#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

// The tags the trip's destinations already use, as a list; a click appends the picked tag to the
// calling dialog's tag field. The caller keeps one modeless instance and shows it while its tag
// field has the focus, or runs one modally. The destination manager's tags and its tag splitter
// come from the caller.
class CTagSelectorDlg : public QDialog {
  Q_OBJECT

 public:
  struct Tags_S {
    // The tags in use (count above zero), in the manager's order.
    std::function<QStringList()> usedTags;
    // The tags of a field's text: separated by white space, a tag in double quotes may hold blanks.
    std::function<QStringList(const QString& text)> split;
  };

  // The field is not owned; the dialog does nothing once it is gone.
  CTagSelectorDlg(QLineEdit* tagField, Tags_S tags, QWidget* parent = nullptr);

  // Shows the dialog modeless.
  void Create();

  // The field text with the picked tags appended that it does not hold yet, each after one blank
  // (none at the start); a tag with white space in it is put in double quotes, so that the
  // splitter reads it back as one tag.
  static QString AppendTags(const QString& text, const QStringList& present, const QStringList& picked);

  QListWidget* TagList() const { return m_list; }
  void OnClickTagList();

 private:
  QPointer<QLineEdit> m_field;
  Tags_S m_tags;
  QListWidget* m_list;
  QPushButton* m_close;
};
