#pragma once

#include <cstdint>

// The numbers of the program's map page files: the page "GMapV3TmpFile<page>.htm" and its
// language script "GMapV3InitFile<init>.js". One process-wide counter cycles through 0 to 14;
// a page takes its value, the counter steps, and the script takes the stepped value.
struct MapPageNumbers_S {
  int32_t page = 0;
  int32_t init = 0;
};

MapPageNumbers_S NextMapPageNumbers();
