/*
 * Reads members out of a command's parameter and builds such parameter objects for the journal.
 * The readers find their member through ArgMember and then ask it for the wanted type, so a null
 * parameter needs no check by the caller. JournalArgs goes the other way: each call hands one
 * newly allocated value to the object it holds and returns itself for chaining.
 */
#include "cmdArgs.h"

#include <memory>

// The pointer leads into args and must not outlive it. The key must not be null, since its length
// is measured.
const utJsonValue_C* ArgMember(const utJsonValue_C* args, const char16_t* key) {
  const utJsonValue_C::Object* object = args ? args->GetObject() : nullptr;
  if (!object) return nullptr;
  const auto it = object->find(std::u16string_view(key));
  return it == object->end() ? nullptr : &it->second;
}

utWString_C ArgText(const utJsonValue_C* args, const char16_t* key) {
  const utJsonValue_C* member = ArgMember(args, key);
  const utWString_C* text = member ? member->GetString() : nullptr;
  return text ? *text : utWString_C();
}

int64_t ArgInt(const utJsonValue_C* args, const char16_t* key, int64_t defaultValue) {
  const utJsonValue_C* member = ArgMember(args, key);
  return member ? member->GetInt64(defaultValue) : defaultValue;
}

double ArgDouble(const utJsonValue_C* args, const char16_t* key, double defaultValue) {
  const utJsonValue_C* member = ArgMember(args, key);
  return member ? member->GetDouble(defaultValue) : defaultValue;
}

const utJsonValue_C::Array& ArgArray(const utJsonValue_C* args, const char16_t* key) {
  // Static, so the reference returned for a missing list stays valid after the call.
  static const utJsonValue_C::Array kEmpty;
  const utJsonValue_C* member = ArgMember(args, key);
  const utJsonValue_C::Array* array = member ? member->GetArray() : nullptr;
  return array ? *array : kEmpty;
}

JournalArgs& JournalArgs::Text(const char16_t* key, const utWString_C& text) {
  m_value.ObjectSet(key, std::make_unique<utJsonValue_C>(text));
  return *this;
}

JournalArgs& JournalArgs::Int(const char16_t* key, int64_t number) {
  auto value = std::make_unique<utJsonValue_C>();
  value->SetInt64(number);
  m_value.ObjectSet(key, std::move(value));
  return *this;
}

JournalArgs& JournalArgs::Value(const char16_t* key, utJsonValue_C&& value) {
  m_value.ObjectSet(key, std::make_unique<utJsonValue_C>(std::move(value)));
  return *this;
}
