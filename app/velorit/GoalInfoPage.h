#pragma once

#include <QString>

#include "velorit/CSportDate.h"

class CSportUser;

// The goal information page of the user on the day (today): the week, month and year blocks of
// every workout goal type that has a goal, each with its progress bar, then the fitness goal with
// the current weight and the estimated day the goal is met; weights in kilograms or pounds,
// distances and elevations in the display units.
QString BuildGoalInfoPage(CSportUser& user, const CSportDate& today, bool pounds);
