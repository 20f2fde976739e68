#pragma once

#include <memory>
#include <string>

#include <QString>

class oxWebBrowser;
class utJsonValue_C;

// Whether the page the view shows now is the page file it wrote itself: only that page's commands
// count, never those of a page it was led to.
bool IsOwnPage(const oxWebBrowser& view, const QString& pageFile);

// A page command's argument as a JSON object; anything but an object reads as an empty one.
std::unique_ptr<utJsonValue_C> PageCommandObject(const std::u16string& argument);
