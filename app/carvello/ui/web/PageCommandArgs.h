#pragma once

#include <memory>
#include <span>
#include <string>

#include <QString>

class oxWebBrowser;
class utJsonValue_C;

// Whether the page the view shows now is the page file it wrote itself: only that page's commands
// count, never those of a page it was led to.
bool IsOwnPage(const oxWebBrowser& view, const QString& pageFile);

// A page command's argument as a JSON object; anything but an object reads as an empty one.
std::unique_ptr<utJsonValue_C> PageCommandObject(const std::u16string& argument);

// Runs the handler of the table row named by a page command, with its object argument; false for
// a name the table lacks. Rows carry `name` and a member-function `handler` of the owner.
template <class Owner, class Row>
bool RunPageCommand(Owner& owner, std::span<const Row> table, const std::u16string& name,
                    const std::u16string& argument) {
  for (const Row& row : table) {
    if (name != row.name) continue;
    const std::unique_ptr<utJsonValue_C> arg = PageCommandObject(argument);
    return (owner.*row.handler)(*arg);
  }
  return false;
}
