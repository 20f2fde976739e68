#pragma once

#include "PageFileNumbers.h"

// The numbers of the program's map page files: the page "GMapV3TmpFile<page>.htm" and its
// language script "GMapV3InitFile<init>.js", from one process-wide counter through 0 to 14.
MapPageNumbers_S NextMapPageNumbers();
