#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The history of a history combo box, kept in a section of the program profile: the items, most
// recent first, as the values <prefix>0000, <prefix>0001, ... without gaps, and the field's text at
// the last save under the current-value name ("Last" without a prefix, else the prefix itself).
// Letter case does not tell two items apart.
class FolderHistory {
 public:
  // The profile key whose sections hold the histories (under the current user).
  explicit FolderHistory(const char16_t* profileKey);

  // Keeps at most n items, dropping those beyond.
  void SetMaxItems(int32_t n);
  int32_t GetMaxItems() const { return m_max; }
  // When on, loaded items must name an existing file or folder.
  void SetExistenceCheck(bool on) { m_checkExists = on; }

  // Reads the items up to the first empty value or the maximum (values of missing entries count);
  // with restore, returns the stored current text (empty when none). Nothing happens without a
  // section or a prefix.
  QString Load(const QString& section, const QString& prefix, bool restoreCurrent, const QString& currentName);
  // Trimmed text to the top, an equal item further down dropped; -1 for a blank text. Without a
  // section or prefix the text is appended as it stands and its index returned.
  int32_t Add(const QString& text);
  // Writes the items (with addCurrent the field's text added first), deletes the stale values
  // after them, and the field's text as the current value when the load restored one.
  void Save(const QString& fieldText, bool addCurrent);

  const QStringList& Items() const { return m_items; }
  QString CurrentValueName() const;
  QString ValueName(int32_t index) const;

 private:
  QString SectionPath() const;

  QString m_profileKey;
  QString m_section;
  QString m_prefix;
  QString m_currentName;
  bool m_saveCurrent = true;
  int32_t m_max = 100;
  bool m_checkExists = false;
  QStringList m_items;
};
