#pragma once

#include <QString>

#include "velorit/CSportDate.h"

struct WeightPlanStatus_S;

// The status page of a weight plan on the day (today): start and current date, weight and body
// fat, the elapsed time, the losses and the achieved percentage as a progress bar; weights in
// kilograms or pounds. Without a status (no goal weight) the dates and weights read "--".
QString BuildFitnessStatusPage(const WeightPlanStatus_S* status, const CSportDate& today, bool pounds);

// "%.1f%%" of the loss towards the goal; "--" when the start weight is the goal weight.
QString AchievedPercentText(double startWeight, double goalWeight, double weightLost);
