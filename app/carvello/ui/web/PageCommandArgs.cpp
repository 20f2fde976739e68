/*
 * Checks that a command comes from the view's own page, and turns a command's argument text into a
 * JSON object handlers can use without a null check.
 */
#include "carvello/ui/web/PageCommandArgs.h"

#include "CWebBrowser2.h"
#include "oxWebBrowser.h"
#include "utJsonReader.h"
#include "utJsonValue.h"

bool IsOwnPage(const oxWebBrowser& view, const QString& pageFile) {
  const auto* browser = qobject_cast<CWebBrowser2*>(view.GetControl());
  // A control that is no CWebBrowser2 has no URL to compare, so its page counts as the view's own.
  return !browser || browser->url().toLocalFile() == pageFile;
}

std::unique_ptr<utJsonValue_C> PageCommandObject(const std::u16string& argument) {
  utJsonReader_C reader;
  std::unique_ptr<utJsonValue_C> value = reader.ParseWide(argument.c_str(), argument.size());
  if (!value || value->GetType() != utJsonValue_C::TypeObject)
    value = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject);
  return value;
}
