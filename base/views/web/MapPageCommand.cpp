/*
 * Splits "cmd:zoom::3" into cmd, zoom and 3; "zoom:3" or an empty text gives none.
 */
#include "MapPageCommand.h"

std::optional<QStringList> SplitMapPageCommand(const QString& text) {
  QStringList tokens = text.split(u':', Qt::SkipEmptyParts);
  if (tokens.isEmpty() || tokens[0] != QLatin1String("cmd")) return std::nullopt;
  return tokens;
}
