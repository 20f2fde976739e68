#pragma once

#include <cstdint>
#include <memory>

#include "utList.h"
#include "utWString.h"
#include "vrkObj.h"

class utStrPool_C;
class vrkProject_C;
struct owXElement_S;

// The checked content of a project description: the root "oxPROJECT" with no attributes but name,
// language and poi, all three present, and a language name of the first eleven (Korean is written
// but not read).
class vrkProjectDesc_C {
 public:
  explicit vrkProjectDesc_C(const owXElement_S* root);

  bool IsValid() const { return m_valid; }
  int32_t GetLanguage() const { return m_language; }
  const char16_t* GetName() const { return m_name; }
  const char16_t* GetPOIFile() const { return m_poi; }

 private:
  bool m_valid = false;
  const owXElement_S* m_root;
  const char16_t* m_name = nullptr;
  const char16_t* m_poi = nullptr;
  int32_t m_language = -1;
};

// A POI project folder: the description "oxuser.oxx" and the object database "oxuser.poi" beside
// it. The wrapper creates or opens the pair, owns the open project, saves it and passes the
// project's exports through. Each open or create leaves its progress and error lines in the
// message text and a code in the last error. A failed open or create also frees the string pool
// that holds the paths, so every later open or create on the same wrapper fails; the caller makes
// a new wrapper.
class vrkProjectFile_C {
 public:
  enum State_E : int32_t { kClosed = 0, kOpen = 1, kFailed = 2 };
  enum Error_E : int32_t {
    kNoError = 0,
    kInitFailed = 8435,
    kCreateFailed = 8436,
    kParseFailed = 8950,
    kDBFailed = 12531,
  };

  vrkProjectFile_C();
  ~vrkProjectFile_C();
  vrkProjectFile_C(const vrkProjectFile_C&) = delete;
  vrkProjectFile_C& operator=(const vrkProjectFile_C&) = delete;

  // The open project, or null with the state kFailed.
  vrkProject_C* Open(const char16_t* folder);
  vrkProject_C* Create(const char16_t* folder, int32_t language);
  void Close();
  bool Save();

  bool SetPaths(const char16_t* folder);
  bool WriteDescription();
  bool ReadDescription(const owXElement_S* root);
  // A new project on the database path, which opening makes when missing; kNoError or kDBFailed.
  int32_t GenerateDB();
  // Null for a language index outside the table.
  const char16_t* GetLanguageName() const;

  State_E GetState() const { return m_state; }
  int32_t GetLanguage() const { return m_language; }
  int32_t GetLastError() const { return m_lastError; }
  vrkProject_C* GetProject() const { return m_project.get(); }
  const utWString_C& GetMessage() const { return m_message; }
  const char16_t* GetDescriptionPath() const { return m_descriptionPath; }
  const char16_t* GetDatabasePath() const { return m_databasePath; }

  // The project's exports while the project is open; false otherwise.
  bool ExportKML(const char16_t* path, const char16_t* photoFolder, const char16_t* iconFolder);
  // Without progress reports.
  bool ExportKMLWithPoints(const char16_t* path, const utList_C<vrkLine_C*>& lines, bool wayPointFolder,
                           bool visibleOnly, bool pointFolder);
  // Track point times are not shifted.
  bool ExportGPX(const char16_t* path, const utList_C<vrkLine_C*>& lines, const utList_C<vrkPOI_C*>& pois,
                 const vrkValD_C* descriptionDef, const vrkValD_C* typeDef, bool asRoute, bool visibleOnly);
  bool ExportNMEA(const char16_t* path, const utList_C<vrkLine_C*>& lines);
  bool ExportTrackPointText(const char16_t* path, const utList_C<vrkLine_C*>& lines);
  bool ExportPCX5(const char16_t* path, const utList_C<vrkLine_C*>& lines);
  bool ExportCSV(const char16_t* path, utList_C<vrkLine_C*>& lines, int32_t localOffsetMinutes);

 private:
  // Frees project and pool after an error; returns the project.
  vrkProject_C* Finish(int32_t error, const char16_t* success);

  State_E m_state = kClosed;
  int32_t m_language = 0;
  int32_t m_lastError = kNoError;
  std::unique_ptr<vrkProject_C> m_project;
  std::unique_ptr<utStrPool_C> m_pool;
  const char16_t* m_descriptionPath = nullptr;
  const char16_t* m_databasePath = nullptr;
  utWString_C m_message;
};
