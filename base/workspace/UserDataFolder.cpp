#include "UserDataFolder.h"

#include <QStandardPaths>
#include <QString>

#include "FolderUtils.h"

utWString_C UserDataFolder() { return UserDataFolder(u"Velorit"); }

utWString_C UserDataFolder(const char16_t* program) {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  utWString_C folder;
  folder.AssignN(reinterpret_cast<const char16_t*>(base.utf16()), static_cast<int32_t>(base.size()));
  return CombinePath(folder, utWString_C(program), true);
}
