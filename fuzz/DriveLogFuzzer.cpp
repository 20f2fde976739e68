// The removable-drive loggers' session file reader on any file, into a project of the run.
#include <cstdio>
#include <memory>

#include "FuzzInput.h"
#include "wayfarn/V9kBinFile.h"
#include "utFiles.h"
#include "vrkObjStore.h"
#include "vrkProject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Made on the first input and shared by all later ones in the process; it is never deleted, so
  // no project destructor runs at exit.
  static vrkProject_C* project = [] {
    auto* made = new vrkProject_C(nullptr);
    made->Open(fuzz::Wide(fuzz::RunFolder() / "trip.db").c_str());
    return made;
  }();
  // Needs the project above, so the order of these two statics matters.
  static vrkType_C* lineType =
      project->GetStore()->CreateType(kVrkTypeD, u"Route", u"DefaultRouteIcon", nullptr, 11);
  const std::u16string path = fuzz::Wide(fuzz::InputFile(data, size, "input.BIN"));
  std::FILE* file = utFileOpen(path.c_str(), u"rb");
  if (!file) return 0;
  // The lists and notes start empty for every input, unlike the project.
  utList_C<vrkLine_C*> lines;
  LogPointList points(false);
  V9kReadNotes_S notes;
  ReadV9kBinFile(*project, lineType, lines, file, points, &notes);
  utFileClose(file);
  return 0;
}
