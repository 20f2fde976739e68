#pragma once

#include "velorit/CSportDate.h"

// The computer's local calendar day.
CSportDate LocalToday();
// The date of a day number (CSportDate::GetDayNumber).
CSportDate DateOfDayNumber(int32_t day);
