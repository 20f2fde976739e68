/*
 * Parses a JSON reply once, in the constructor, and answers later member lookups from the value it
 * keeps. Being accepted means only that the text begins like an object: a reply that then fails to
 * parse stays accepted but keeps no value.
 */
#include "wayfarn/ServiceReply.h"

#include "utJsonReader.h"
#include "utJsonValue.h"

ServiceReply::ServiceReply(const std::u16string& text) : m_text(text) {
  const size_t start = text.find_first_not_of(u" \t\r\n\f\v");
  m_accepted = start != std::u16string::npos && text[start] == u'{';
  if (!m_accepted) return;
  utJsonReader_C reader;
  std::unique_ptr<utJsonValue_C> value = reader.ParseWide(text.c_str() + start, text.size() - start);
  // A single parse error drops the value, so members of a half-read object are not handed out.
  if (reader.GetErrorCount() == 0 && value && value->GetType() == utJsonValue_C::TypeObject)
    m_value = std::move(value);
}

// Defined here because the unique_ptr needs the complete utJsonValue_C to delete it, and the
// header only declares that class.
ServiceReply::~ServiceReply() = default;
ServiceReply::ServiceReply(ServiceReply&&) noexcept = default;

std::u16string ServiceReply::Member(const char16_t* name) const {
  return m_value ? JsonMemberText(*m_value, name) : std::u16string();
}

std::u16string JsonMemberText(const utJsonValue_C& value, const char16_t* name) {
  const utJsonValue_C::Object* object = value.GetObject();
  if (object == nullptr) return {};
  const auto found = object->find(std::u16string_view(name));
  if (found == object->end()) return {};
  const utJsonValue_C& member = found->second;
  if (const utWString_C* text = member.GetString()) return text->GetStr();
  if (member.GetType() == utJsonValue_C::TypeInt || member.GetType() == utJsonValue_C::TypeDouble)
    return member.ToText().GetStr();
  return {};
}
