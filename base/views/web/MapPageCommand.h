#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>

// A command text of a map page, "cmd:<name>:<argument>:...", split at every run of ':' (no token
// is empty): token 0 "cmd", token 1 the name, the arguments after. The tokens, or none when
// token 0 is not exactly "cmd".
std::optional<QStringList> SplitMapPageCommand(const QString& text);

// How many tokens (name and "cmd" included) a command takes: exactly, at least, or any.
struct MapPageTokens_S {
  enum Rule_E : uint8_t { kExactly, kAtLeast, kAny };
  Rule_E rule = kAny;
  int32_t count = 0;

  bool Fits(qsizetype tokens) const {
    return rule == kAny || (rule == kExactly ? tokens == count : tokens >= count);
  }
};

// One row of a command table: the name, its token rule and what runs it.
template <typename Handler>
struct MapPageCommandRow_S {
  const char16_t* name;
  MapPageTokens_S tokens;
  Handler handler;
};

// The first row whose name and token rule fit the tokens, or null.
template <typename Handler>
const MapPageCommandRow_S<Handler>* FindMapPageCommand(std::span<const MapPageCommandRow_S<Handler>> table,
                                                       const QStringList& tokens) {
  if (tokens.size() < 2) return nullptr;
  for (const MapPageCommandRow_S<Handler>& row : table)
    if (tokens[1] == QStringView(row.name) && row.tokens.Fits(tokens.size())) return &row;
  return nullptr;
}
