#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "dokka/DokkaPrograms.h"

// Choices of the program-selection dialog.
enum ProgramSelection : int32_t {
  kSelectWayfarn = 0,
  kSelectVelorit = 1,
  kSelectSprinta = 2,
  kSelectNoProgram = 3,
};

// Asks the user which program reads the logger; nullopt when the question was cancelled.
using AskProgram = std::function<std::optional<int32_t>()>;

// What follows a logger just recognised: nothing while one of the three programs runs; else the
// program of "DefaultProgramForPlug" with "/readLog", where 0 asks the user and any value outside
// 0..3 starts nothing.
LaunchResult StartProgramForPlug(const DokkaPrograms& programs, const AskProgram& ask);

// The program kind of a selection; 0 for "no program" and any other value.
int32_t KindOfSelection(int32_t selection);
