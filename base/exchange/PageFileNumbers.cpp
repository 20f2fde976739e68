/*
 * Takes two neighbouring numbers from a wrapping counter: with count 3, counter 2 gives page 2,
 * init 0.
 */
#include "PageFileNumbers.h"

MapPageNumbers_S StepMapPageNumbers(int32_t& counter, int32_t count) {
  MapPageNumbers_S numbers;
  numbers.page = counter;
  counter = (counter + 1) % count;
  numbers.init = counter;
  return numbers;
}
