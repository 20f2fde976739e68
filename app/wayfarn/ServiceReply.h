#pragma once

#include <memory>
#include <string>

class utJsonValue_C;

// A member of a JSON object as text (numbers in their JSON form); empty when missing, of another
// type, or when the value is no object.
std::u16string JsonMemberText(const utJsonValue_C& object, const char16_t* name);

// A reply of the social network or of the maker's web application. Leading white space is
// dropped; a reply that does not then begin with "{" is refused (the caller shows it unchanged);
// members of a reply that does not parse read as empty.
class ServiceReply {
 public:
  explicit ServiceReply(const std::u16string& text);
  ~ServiceReply();
  ServiceReply(ServiceReply&&) noexcept;

  bool Accepted() const { return m_accepted; }
  // The reply as it came, for the message of a refused one.
  const std::u16string& Text() const { return m_text; }
  // A member as text (numbers in their JSON form); empty when missing.
  std::u16string Member(const char16_t* name) const;

 private:
  std::u16string m_text;
  bool m_accepted = false;
  std::unique_ptr<utJsonValue_C> m_value;
};
