/*
 * Keeps a most-recent-first list of texts in numbered registry values. Load sets the section and
 * prefix under which Save later writes, reads the values in order and stops at the first empty
 * one. Add changes the list in memory, and Save writes it back and clears leftovers. Until a Load
 * with both names has run, Add just appends and Save does nothing.
 */
#include "wayfarn/FolderHistory.h"

#include <filesystem>
#include <string>

#include "CRegistry.h"
#include "RegistryStore.h"

namespace {

// The profile values that the history reads and writes, over one key.
class Section {
 public:
  Section(const QString& path, bool create) : m_key(create ? CRegistry::kCreate : 0) {
    m_open = m_key.Open(reinterpret_cast<const char16_t*>(path.utf16()), platform::RegKey::currentUser(),
                        platform::kKeyAllAccess);
  }
  ~Section() { m_key.Close(); }
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;

  QString Read(const QString& name) {
    if (!m_open) return {};
    CRegEntry& entry = Entry(name);
    return entry.IsPresent() ? QString::fromUtf16(entry.GetText()) : QString();
  }
  void Write(const QString& name, const QString& text) {
    if (m_open) Entry(name) = reinterpret_cast<const char16_t*>(text.utf16());
  }
  void Remove(const QString& name) {
    if (m_open) Entry(name).RemoveValue();
  }

 private:
  CRegEntry& Entry(const QString& name) { return m_key[reinterpret_cast<const char16_t*>(name.utf16())]; }

  CRegistry m_key;
  bool m_open = false;
};

bool Exists(const QString& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(path.toStdU16String()), error);
}

}  // namespace

FolderHistory::FolderHistory(const char16_t* profileKey) : m_profileKey(QString::fromUtf16(profileKey)) {}

// A negative n drops nothing here, but Load then reads no items.
void FolderHistory::SetMaxItems(int32_t n) {
  m_max = n;
  while (m_items.size() > n && n >= 0) m_items.removeLast();
}

QString FolderHistory::SectionPath() const { return m_profileKey + QLatin1Char('\\') + m_section; }

QString FolderHistory::ValueName(int32_t index) const {
  return m_prefix + QStringLiteral("%1").arg(index, 4, 10, QLatin1Char('0'));
}

QString FolderHistory::CurrentValueName() const {
  if (!m_currentName.isEmpty()) return m_currentName;
  return m_prefix.isEmpty() ? QStringLiteral("Last") : m_prefix;
}

QString FolderHistory::Load(const QString& section, const QString& prefix, bool restoreCurrent,
                            const QString& currentName) {
  // Returning before the assignments leaves the earlier names and items in place.
  if (section.isEmpty() || prefix.isEmpty()) return {};
  m_section = section;
  m_prefix = prefix;
  m_currentName = currentName;
  m_saveCurrent = restoreCurrent;
  m_items.clear();
  Section values(SectionPath(), false);
  for (int32_t i = 0; i < m_max; ++i) {
    const QString item = values.Read(ValueName(i));
    if (item.isEmpty()) break;
    // When the file of 0001 is gone, the item of 0002 takes index 1, and the next Save renumbers
    // the values to match.
    if (!m_checkExists || Exists(item)) m_items.append(item);
  }
  return restoreCurrent ? values.Read(CurrentValueName()) : QString();
}

int32_t FolderHistory::Add(const QString& text) {
  if (m_section.isEmpty() || m_prefix.isEmpty()) {
    m_items.append(text);
    return static_cast<int32_t>(m_items.size() - 1);
  }
  const QString item = text.trimmed();
  if (item.isEmpty()) return -1;
  // [A, B, C] with "b" becomes [b, A, B, C], then [b, A, C]: the new spelling wins, and the search
  // starts at 1 to pass over the item just added.
  m_items.prepend(item);
  for (qsizetype i = 1; i < m_items.size(); ++i) {
    if (m_items[i].compare(item, Qt::CaseInsensitive) == 0) {
      m_items.removeAt(i);
      break;
    }
  }
  SetMaxItems(m_max);
  return 0;
}

void FolderHistory::Save(const QString& fieldText, bool addCurrent) {
  if (m_section.isEmpty()) return;
  if (addCurrent && !fieldText.trimmed().isEmpty()) Add(fieldText.trimmed());
  Section values(SectionPath(), true);
  for (qsizetype i = 0; i < m_items.size(); ++i) values.Write(ValueName(static_cast<int32_t>(i)), m_items[i]);
  // With 3 items now and 5 stored before, 0003 and 0004 go and the empty 0005 ends the loop;
  // leftovers would come back as items at the next Load.
  for (int32_t i = static_cast<int32_t>(m_items.size()); i < 1000; ++i) {
    if (values.Read(ValueName(i)).isEmpty()) break;
    values.Remove(ValueName(i));
  }
  if (m_saveCurrent) values.Write(CurrentValueName(), fieldText);
}
