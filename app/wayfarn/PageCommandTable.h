#pragma once

#include <QString>

#include <cstdint>
#include <span>

#include "utJsonValue.h"

// A page command "cmd:<name>:<JSON>" as the social panes' pages send it: runs of ':' count as one
// separator; the parameter is the rest, its pieces joined again by single ':'. False when the
// text is no command.
bool SplitPageCommand(const QString& text, QString& name, QString& parameter);
// The parameter as a JSON value; an empty object when it is missing or not valid JSON.
utJsonValue_C ParsePageParameter(const QString& parameter);

// One row of a pane's command table: the command name and the handler (1 = done).
template <class Owner>
struct PageCmdEntry_S {
  const char16_t* name;
  uint8_t (Owner::*handler)(const utJsonValue_C& parameter);
};

// Runs the rows whose name equals the command's, in table order, until one returns 1. A text that
// is no command leaves handled alone; any command sets it to 1. True when a handler returned 1.
template <class Owner>
bool DispatchPageCommand(Owner& owner, std::span<const PageCmdEntry_S<Owner>> table, const QString& text,
                         int32_t* handled) {
  QString name;
  QString parameter;
  if (!SplitPageCommand(text, name, parameter)) return false;
  if (handled != nullptr) *handled = 1;
  for (const PageCmdEntry_S<Owner>& row : table) {
    if (name != QString::fromUtf16(row.name)) continue;
    if ((owner.*row.handler)(ParsePageParameter(parameter)) == 1) return true;
  }
  return false;
}
