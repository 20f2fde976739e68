/*
 * Takes a page command apart and reads its JSON parameter, the two steps that the dispatch
 * template runs before it calls a handler.
 */
#include "wayfarn/PageCommandTable.h"

#include <QStringList>

#include "utJsonReader.h"

bool SplitPageCommand(const QString& text, QString& name, QString& parameter) {
  const QStringList pieces = text.split(u':', Qt::SkipEmptyParts);
  if (pieces.isEmpty() || pieces.front() != QStringLiteral("cmd")) return false;
  name = pieces.size() > 1 ? pieces[1] : QString();
  // JSON has colons of its own, so the split cuts it too: {"a":1} arrives as two pieces and is
  // joined back here.
  parameter = pieces.size() > 2 ? pieces.mid(2).join(u':') : QString();
  return true;
}

utJsonValue_C ParsePageParameter(const QString& parameter) {
  const std::u16string text = parameter.toStdU16String();
  utJsonReader_C reader;
  std::unique_ptr<utJsonValue_C> value = reader.ParseWide(text.c_str(), text.size());
  // Valid JSON that is not an object, such as an array or a bare number, is replaced by an empty
  // object as well, so a handler can rely on getting an object.
  if (reader.GetErrorCount() != 0 || !value || value->GetType() != utJsonValue_C::TypeObject)
    return utJsonValue_C(utJsonValue_C::TypeObject);
  return std::move(*value);
}
