/*
 * Edits the names of up to kCount categories through two callbacks, so the dialog itself never
 * touches the store. The constructor makes one line edit per category read. OK and Set As Default
 * both go through ApplyEdits, which checks and stores names one by one; Set As Default then also
 * saves the names as defaults.
 */
#include "wayfarn/ui/shell/CEditCategoryDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "wayfarn/CRegistrySetting.h"
#include "LangText.h"
#include "SavedWindowPlace.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/WayfarnStrings.h"
#include "XMessageBox.h"

namespace {

// The constructor gets no length, so it relies on the terminating zero that utf16() supplies.
utWString_C ToWide(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

}  // namespace

CEditCategoryDlg::CEditCategoryDlg(Categories_S categories, QWidget* parent, Tell tell)
    : QDialog(parent), m_categories(std::move(categories)), m_tell(std::move(tell)) {
  setWindowTitle(LangText(IDS_EDIT_CATEGORY_TITLE));
  auto* form = new QFormLayout(this);
  const std::vector<QString> names = m_categories.names ? m_categories.names() : std::vector<QString>();
  // Only the categories the store has are offered.
  m_count = std::min(kCount, static_cast<int>(names.size()));
  // Rows are numbered from 1 on screen while the index passed to rename starts at 0.
  for (int i = 0; i < m_count; ++i) {
    m_edits[i] = new QLineEdit(names[static_cast<size_t>(i)], this);
    form->addRow(QStringLiteral("%1.").arg(i + 1), m_edits[i]);
  }
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* setDefault = buttons->addButton(LangText(IDS_SET_AS_DEFAULT), QDialogButtonBox::ActionRole);
  buttons->addButton(LangText(IDS_OK), QDialogButtonBox::AcceptRole);
  m_cancel = buttons->addButton(LangText(IDS_CANCEL), QDialogButtonBox::RejectRole);
  form->addRow(buttons);
  connect(setDefault, &QPushButton::clicked, this, &CEditCategoryDlg::SetAsDefault);
  connect(buttons, &QDialogButtonBox::accepted, this, &CEditCategoryDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CEditCategoryDlg::reject);
  setSizeGripEnabled(false);
  new SavedWindowPlace(this, u"CEditCategoryDlg");
}

bool CEditCategoryDlg::IsValidName(const QString& name) {
  if (name.isEmpty() || name.size() > kMaxLength) return false;
  for (QChar c : name) {
    // Passes U+00E9 and refuses U+0142, for example.
    if (c.unicode() >= 0x100) return false;
  }
  return true;
}

// Each valid name is stored before the next is checked: with the third invalid, the first two stay
// renamed and the rest are not looked at.
bool CEditCategoryDlg::ApplyEdits() {
  for (int i = 0; i < m_count; ++i) {
    const QString name = m_edits[i]->text();
    if (!IsValidName(name)) {
      const QString message = LangText(IDS_INVALID_CATEGORY);
      if (m_tell) {
        m_tell(message);
      } else {
        XMessageBox(this, ToWide(message).GetStr(), kWayfarnAppName, XMB::kOk);
      }
      return false;
    }
    if (m_categories.rename) m_categories.rename(i, name);
  }
  return true;
}

void CEditCategoryDlg::SetAsDefault() {
  ApplyEdits();
  // The names are read back from the store, not from the edits, so the defaults match what the
  // store holds after ApplyEdits.
  std::vector<utWString_C> names;
  if (m_categories.names) {
    for (const QString& name : m_categories.names()) names.push_back(ToWide(name));
  }
  CRegistrySetting::g_SetDefaultCategories(names);
  m_cancel->setEnabled(false);
}

void CEditCategoryDlg::accept() {
  ApplyEdits();
  QDialog::accept();
}
