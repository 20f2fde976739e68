#pragma once

#include "utWString.h"

// What the project and logger commands ask of Wayfarn's trip document. The document shows its own
// error boxes; the commands only report the outcome.
class TravelDocument_V {
 public:
  virtual ~TravelDocument_V() = default;

  // Creates the project from the named template (none when empty) or empty, with the workspace
  // manager's flag, and makes it the open project.
  virtual bool CreateProject(const utWString_C& name, const utWString_C& templateName, bool flag) = 0;
  // Opens the stored project of that name.
  virtual bool OpenProject(const utWString_C& name) = 0;
  // Saves the open project; a failure is shown to the user with the file and the reason.
  virtual bool SaveProject() = 0;
  // Saves the open project under a new name and keeps it open under that name.
  virtual bool SaveProjectAs(const utWString_C& newName) = 0;
  // Imports a trip archive into the workspace; returns the new project's name, empty on failure.
  virtual utWString_C ImportArchive(const utWString_C& archivePath, bool flag) = 0;
  // Writes the named project as a trip archive.
  virtual bool ExportArchive(const utWString_C& projectName, const utWString_C& archivePath) = 0;
  // Deletes the named project; the open one only after the user agreed. With notify set the
  // project hub hears of it.
  virtual bool DeleteProject(const utWString_C& name, bool notify) = 0;
  // Marks the open project changed (or not) since its last save.
  virtual void SetModifiedFlag(bool modified) = 0;
  virtual bool IsModified() const = 0;
};

// The document the commands work on; none until the program sets it.
TravelDocument_V* GetTravelDocument();
void SetTravelDocument(TravelDocument_V* document);
