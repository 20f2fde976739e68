#include "prjFolder.h"

prjFolder_C::prjFolder_C(const char16_t* root, const char16_t* name, bool docLevel) : m_name(name) {
  m_dataFolder.Assign(root);
  if (!m_dataFolder.IsEmpty() && m_dataFolder.GetAt(m_dataFolder.GetLength() - 1) != u'/')
    m_dataFolder.Append(u'/');
  if (docLevel) m_dataFolder.Append(u"doc/");
  m_dbPath = m_dataFolder;
  m_dbPath.Append(m_name);
  m_dbPath.Append(u".db");
  m_picFolder = m_dataFolder;
  m_picFolder.Append(u"pic/");
}

prjFolder_C::prjFolder_C(const Owner_I& owner, const char16_t* name)
    : prjFolder_C(owner.GetRootFolder().GetStr(), name, true) {}

utWString_C prjFolder_C::GetPicPath(const char16_t* subfolder, const char16_t* file) const {
  utWString_C path = m_picFolder;
  if (subfolder != nullptr && subfolder[0] != 0) {
    path.Append(subfolder);
    path.Append(u'/');
  }
  path.Append(file);
  return path;
}
