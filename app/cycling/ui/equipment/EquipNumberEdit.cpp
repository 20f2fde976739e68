#include "EquipNumberEdit.h"

#include "ProfileUserForm.h"

void EquipNumberEdit::Show(const QString& text) {
  m_shown = text;
  setText(text);
}

bool EquipNumberEdit::IsNumber() const { return text().trimmed().isEmpty() || StartsWithNumber(text()); }

double EquipNumberEdit::Number() const { return LeadingNumber(text()); }

int32_t EquipNumberEdit::Integer() const { return LeadingInteger(text()); }
