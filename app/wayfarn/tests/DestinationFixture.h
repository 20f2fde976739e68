/*
 * Gives destination tests a workspace in their own temporary folder, with helpers to open trips,
 * add destinations and read the results back as plain strings. TripMgr and DestinationMgr are
 * single instances that outlive a test, so the constructor points them at the new folders and the
 * destructor closes the open trip. A test opens a trip first and then sets up the store, either by
 * itself or through NewTrip.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/DestinationMgr.h"
#include "TempDir.h"
#include "wayfarn/TripMgr.h"
#include "utList.h"
#include "utUtf8Text.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkValueDef.h"

// A workspace in the test's folder whose trips bind the destination store; over the plain test
// fixture or the one with a QApplication.
template <typename Base>
class DestinationFixtureT : public Base {
 protected:
  // The program folder is created and the install folders are set before the workspace is chosen.
  // EXPECT_EQ is used because gtest's ASSERT macros return from the function, which a constructor
  // does not allow.
  DestinationFixtureT() : workspace(TripMgr::Instance()), store(DestinationMgr::Instance()) {
    std::filesystem::create_directories(this->tempPath() / "program");
    workspace.SetInstallDir(Wide(this->tempPath() / "program"), Wide(this->tempPath() / "data"));
    EXPECT_EQ(workspace.SetWorkspaceFolder(Wide(this->tempPath() / "ws")), TripMgr::kOk);
    workspace.SetDocument(nullptr);
  }
  ~DestinationFixtureT() override { workspace.CloseProject(true); }

  static utWString_C Wide(const std::filesystem::path& path) { return utWString_C(path.u16string().c_str()); }
  static std::string Str(const utWString_C& text) { return text.IsEmpty() ? std::string() : utToUtf8(text.GetStr()); }
  static std::string Str(const char16_t* text) { return text ? utToUtf8(text) : std::string(); }

  // Leaves store.Init to the caller, for tests that import before it or pass other arguments to
  // it.
  vrkProject_C* OpenTrip(const char16_t* name) {
    utWString_C text(name);
    int32_t error = -1;
    vrkProject_C* project = workspace.NewProject(text, error, false);
    EXPECT_EQ(error, TripMgr::kOk);
    return project;
  }
  // A new trip with its store set up from the settings, as the document does.
  vrkProject_C* NewTrip(const char16_t* name = u"Trip") {
    vrkProject_C* project = OpenTrip(name);
    store.Init(CRegistrySetting::g_GetDefaultCategories(), false);
    return project;
  }
  DestinationItem* Add(const char16_t* name, const char16_t* tags = u"", double latitude = 25.0,
                       double longitude = 121.5) {
    // Uses the first category, so the store needs its categories from Init before this is called.
    return store.AddDestination(utWString_C(name), store.GetCategoryName(0), utWString_C(tags), 0, utWString_C(),
                                utWString_C(), latitude, longitude);
  }
  // The value definitions under the Dest type as "name:kind".
  std::vector<std::string> DestDefs() const {
    std::vector<std::string> defs;
    for (vrkValD_C* def : ValueDefChain(store.GetDestType()))
      defs.push_back(Str(def->GetName()) + ":" + std::to_string(def->GetKind()));
    return defs;
  }
  std::vector<std::string> UsedTags() const {
    std::vector<utWString_C> tags;
    store.GetUsedTags(tags);
    std::vector<std::string> names;
    for (const utWString_C& tag : tags) names.push_back(Str(tag));
    return names;
  }
  int32_t UseCount(const char16_t* tag) const {
    // Goes from the name to the id and then to the entry. A result of -1 means that no entry has
    // that id, as distinct from a known tag with a use count of 0.
    const int32_t id = store.FindTagId(utWString_C(tag));
    for (const DestTagEntry& entry : store.Tags())
      if (entry.id == id) return entry.useCount;
    return -1;
  }

  TripMgr& workspace;
  DestinationMgr& store;
};

using DestinationFixture = DestinationFixtureT<testsupport::TempDirTest>;
