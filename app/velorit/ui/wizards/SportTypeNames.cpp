/*
 * Builds the names anew at each call. The order of the ids defines the numbers, so moving one
 * would change what stored sport types mean.
 */
#include "velorit/ui/wizards/SportTypeNames.h"

#include "LangText.h"
#include "velorit/SummaryPageStrings.h"

QStringList SportTypeNames() {
  QStringList names;
  for (const uint32_t id : {IDS_SPORT_CYCLING, IDS_SPORT_RUNNING, IDS_SPORT_HIKING, IDS_SPORT_MOTOR_CYCLING,
                            IDS_SPORT_ROWING, IDS_SPORT_SKIING, IDS_SPORT_MULTISPORT, IDS_SPORT_CAR_RACING,
                            IDS_SPORT_OTHER})
    names << LangText(id);
  return names;
}
