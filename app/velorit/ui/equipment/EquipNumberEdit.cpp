/*
 * Sets the text that IsChanged compares with, and reads numbers from the current text.
 */
#include "velorit/ui/equipment/EquipNumberEdit.h"

#include "velorit/ui/dialogs/ProfileUserForm.h"

void EquipNumberEdit::Show(const QString& text) {
  m_shown = text;
  setText(text);
}

double EquipNumberEdit::Number() const { return LeadingNumber(text()); }

int32_t EquipNumberEdit::Integer() const { return LeadingInteger(text()); }
