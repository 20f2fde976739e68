/*
 * Steps a shared counter modulo 15: at 14, page is 14 and init 0.
 */
#include "MapPageNumbers.h"

namespace {
constexpr int32_t kFileCount = 15;
}  // namespace

MapPageNumbers_S NextMapPageNumbers() {
  static int32_t counter = 0;
  MapPageNumbers_S numbers;
  numbers.page = counter;
  counter = (counter + 1) % kFileCount;
  numbers.init = counter;
  return numbers;
}
