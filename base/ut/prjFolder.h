#pragma once

#include "utWString.h"

// The layout of one project folder: <root>/doc/ (or <root>/ without the doc level) holds the
// database <name>.db and the picture folder pic/.
class prjFolder_C {
 public:
  // An object that keeps its projects under one root folder.
  class Owner_I {
   public:
    virtual ~Owner_I() = default;
    virtual utWString_C GetRootFolder() const = 0;
  };

  prjFolder_C(const char16_t* root, const char16_t* name, bool docLevel);
  // The owner's root folder, with the doc level.
  prjFolder_C(const Owner_I& owner, const char16_t* name);

  const utWString_C& GetName() const { return m_name; }
  const utWString_C& GetDataFolder() const { return m_dataFolder; }
  const utWString_C& GetDbPath() const { return m_dbPath; }
  // Both absent: the picture folder; otherwise the picture folder, the subfolder and a "/" (when
  // given), then the file name.
  utWString_C GetPicPath(const char16_t* subfolder = nullptr, const char16_t* file = nullptr) const;

 private:
  utWString_C m_name;
  utWString_C m_dataFolder;
  utWString_C m_dbPath;
  utWString_C m_picFolder;
};
