#include "dokka/DokkaPlug.h"

#include "dokka/DokkaSettings.h"

int32_t KindOfSelection(int32_t selection) {
  switch (selection) {
    case kSelectWayfarn:
      return kProgramWayfarn;
    case kSelectVelorit:
      return kProgramVelorit;
    case kSelectSprinta:
      return kProgramSprinta;
    default:
      return 0;
  }
}

LaunchResult StartProgramForPlug(const DokkaPrograms& programs, const AskProgram& ask) {
  if (programs.IsAnyProgramRunning()) return LaunchResult::kAlreadyRunning;
  int32_t kind = GetDefaultProgramForPlug();
  if (kind == 0) {
    const std::optional<int32_t> selection = ask();
    if (!selection) return LaunchResult::kNothingToStart;
    kind = KindOfSelection(*selection);
  }
  return programs.LaunchProgram(true, kind);
}
