#pragma once

#include <cstdint>

// The numbers of a map page file and of its language script, taken from a counter that cycles
// through 0 to count - 1: the page takes the counter's value, the counter steps, and the script
// takes the stepped value.
struct MapPageNumbers_S {
  int32_t page = 0;
  int32_t init = 0;
};

MapPageNumbers_S StepMapPageNumbers(int32_t& counter, int32_t count);
