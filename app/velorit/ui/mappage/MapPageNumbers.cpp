/*
 * Keeps one function-local counter that each call steps within a bound of 15.
 */
#include "velorit/ui/mappage/MapPageNumbers.h"

MapPageNumbers_S NextMapPageNumbers() {
  static int32_t counter = 0;
  return StepMapPageNumbers(counter, 15);
}
