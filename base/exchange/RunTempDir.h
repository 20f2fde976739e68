#pragma once

#include <QString>

#include <filesystem>

#include "CTempFolder.h"

// The pattern of a QTemporaryDir that is one of this run's temporary folders, named as CTempFolder
// names them, in the system's temporary folder or in base; empty when there is none.
inline QString RunTempDirPattern(const QString& base = {}) {
  return QString::fromStdU16String(
      CTempFolder::Pattern(std::filesystem::path(base.toStdU16String())).u16string());
}
