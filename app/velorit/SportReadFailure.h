#pragma once

#include "utWString.h"

// A file of the sport data that could not be opened, as the user is told it: the file and why.
struct SportReadFailure_S {
  utWString_C file;
  utWString_C reason;
};

// Why the object database file cannot be opened: missing, unreadable, not a database or damaged,
// as the system and SQLite tell it; a general reason when it reads well now.
SportReadFailure_S DescribeUnreadableDatabase(const utWString_C& file);
// Why the project folder (its description and its object database) cannot be opened; the
// description is looked at first when the project's open refused it.
SportReadFailure_S DescribeUnreadableProject(const utWString_C& folder, bool descriptionRefused);
