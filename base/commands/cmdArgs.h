#pragma once

#include <cstdint>
#include <utility>

#include "utJsonValue.h"
#include "utWString.h"

// Arguments of a replayed command. A missing member, or one of another type, reads as the
// default (an empty text, an empty list).
const utJsonValue_C* ArgMember(const utJsonValue_C* args, const char16_t* key);
utWString_C ArgText(const utJsonValue_C* args, const char16_t* key);
int64_t ArgInt(const utJsonValue_C* args, const char16_t* key, int64_t defaultValue);
double ArgDouble(const utJsonValue_C* args, const char16_t* key, double defaultValue);
const utJsonValue_C::Array& ArgArray(const utJsonValue_C* args, const char16_t* key);

// Builds a journal argument object member by member.
class JournalArgs {
 public:
  JournalArgs() { m_value.SetObject(); }
  JournalArgs& Text(const char16_t* key, const utWString_C& text);
  JournalArgs& Int(const char16_t* key, int64_t number);
  JournalArgs& Value(const char16_t* key, utJsonValue_C&& value);
  const utJsonValue_C& Get() const { return m_value; }
  // The object built, for a member of another one.
  utJsonValue_C Take() { return std::move(m_value); }

 private:
  utJsonValue_C m_value;
};
