/*
 * Lists the tags in use and adds the clicked one to a text field that belongs to another dialog.
 * The list is filled once, in the constructor, while each click reads the field afresh, splits its
 * text into the tags present and writes back the text that AppendTags builds. Either callback may
 * be unset: the list then stays empty, or the field counts as holding no tags.
 */
#include "wayfarn/ui/maps/CTagSelectorDlg.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "wayfarn/WayfarnStrings.h"

namespace {

QString Lang(uint32_t id) { return QString::fromUtf16(LoadLangString(id).GetStr()); }

bool HasWhiteSpace(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

}  // namespace

CTagSelectorDlg::CTagSelectorDlg(QLineEdit* tagField, Tags_S tags, QWidget* parent)
    : QDialog(parent), m_field(tagField), m_tags(std::move(tags)), m_list(new QListWidget(this)),
      m_close(new QPushButton(this)) {
  setWindowTitle(Lang(IDS_TAG_SELECTOR));
  m_close->setText(Lang(IDS_CLOSE));
  m_list->setViewMode(QListView::ListMode);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_close);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->addWidget(m_list, 1);
  layout->addLayout(buttons);
  resize(362, 160);
  if (m_tags.usedTags) m_list->addItems(m_tags.usedTags());
  connect(m_list, &QListWidget::itemClicked, this, &CTagSelectorDlg::OnClickTagList);
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void CTagSelectorDlg::Create() {
  setModal(false);
  show();
}

QString CTagSelectorDlg::AppendTags(const QString& text, const QStringList& present, const QStringList& picked) {
  QString result = text;
  QStringList known = present;
  for (const QString& tag : picked) {
    // Added tags join the known ones, so a tag picked twice is appended once. With sea in the
    // field and sea and old town picked, the result is sea "old town".
    if (tag.isEmpty() || known.contains(tag)) continue;
    if (!result.isEmpty()) result += QLatin1Char(' ');
    result += HasWhiteSpace(tag) ? QLatin1Char('"') + tag + QLatin1Char('"') : tag;
    known << tag;
  }
  return result;
}

void CTagSelectorDlg::OnClickTagList() {
  if (!m_field) return;
  const QString text = m_field->text();
  // Splitting lets whole tags be compared, so port is still added to a field that holds airport.
  const QStringList present = m_tags.split ? m_tags.split(text) : QStringList();
  QStringList picked;
  for (int row = 0; row < m_list->count(); ++row) {
    if (m_list->item(row)->isSelected()) picked << m_list->item(row)->text();
  }
  if (picked.isEmpty()) return;
  m_field->setText(AppendTags(text, present, picked));
}
