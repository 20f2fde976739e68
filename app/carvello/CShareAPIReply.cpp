// The readers of the portal's XML replies.
#include <cstring>

#include "carvello/CShareAPI.h"
#include "CXmlReply.h"
#include "WebText.h"

namespace {

// The element a reply is about: the root's first child element, whether the portal indented the
// document or not.
const xmlNode* recordElement(const CXmlReply& reply) { return CXmlReply::ChildElement(reply.Root(), 0); }

// Calls the reader with the name and text of every child element that has content.
template <typename Reader>
void readFields(const xmlNode* element, Reader reader) {
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    // An element without content is passed over, so its field keeps the value the record had
    // before the call.
    if (child->type == XML_ELEMENT_NODE && child->children != nullptr) {
      reader(reinterpret_cast<const char*>(child->name), CXmlReply::Content(child->children));
    }
  }
}

}  // namespace

int CShareAPI::CheckStatus(const CXmlReply& reply) const {
  // The status is compared as text, so anything but exactly 0 or 3, such as 00, ends as kBadReply.
  const std::string status = CXmlReply::Attribute(reply.Root(), "status");
  if (status == "0") return kOk;
  if (status == "3") return kPortalRefused;
  return kBadReply;
}

int CShareAPI::ParseUser(const CXmlReply& reply, CUser& user) const {
  const xmlNode* element = recordElement(reply);
  bool hasId = false;
  const std::string id = CXmlReply::Attribute(element, "id", &hasId);
  // Leaving before the fields are read keeps the caller's record untouched when the id is missing.
  if (!hasId) return kBadReply;
  readFields(element, [&](const char* name, const std::string& text) {
    if (std::strcmp(name, "name") == 0) user.name = Utf8ToWide(text);
    if (std::strcmp(name, "location") == 0) user.location = ReadDecimal(text);
  });
  user.id = Utf8ToWide(id);
  return kOk;
}

// Fills the record in one pass over the child elements and judges id and package only afterwards.
// After kBadReply the other fields may therefore already be set, while id and the two addresses
// are as they were.
int CShareAPI::ParseProject(const xmlNode* element, CProject& project) const {
  if (element == nullptr) return kBadReply;
  const std::string id = CXmlReply::Attribute(element, "id");
  std::string package;
  struct TextField {
    const char* name;
    std::u16string CProject::*field;
  };
  static constexpr TextField kTexts[] = {
      {"parent_id", &CProject::parent_id},
      {"name", &CProject::name},
      {"description", &CProject::description},
      {"client_data", &CProject::client_data},
      {"tags", &CProject::tags},
      {"author", &CProject::author},
      {"author_id", &CProject::author_id},
  };
  struct NumberField {
    const char* name;
    int32_t CProject::*field;
  };
  static constexpr NumberField kNumbers[] = {
      {"location", &CProject::location},           {"mode", &CProject::mode},
      {"private", &CProject::isPrivate},           {"download", &CProject::download},
      {"rate_count", &CProject::rate_count},       {"ranking", &CProject::ranking},
      {"editor_choice", &CProject::editor_choice},
  };
  readFields(element, [&](const char* name, const std::string& text) {
    for (const TextField& field : kTexts) {
      if (std::strcmp(name, field.name) == 0) project.*field.field = Utf8ToWide(text);
    }
    for (const NumberField& field : kNumbers) {
      if (std::strcmp(name, field.name) == 0) project.*field.field = ReadDecimal(text);
    }
    // Read apart from kNumbers, whose members are int32_t: seconds since 1970 outgrow 32 signed
    // bits in 2038.
    if (std::strcmp(name, "update_at") == 0) project.update_at = ReadDecimal64(text);
    if (std::strcmp(name, "zgpxId") == 0) package = text;
  });
  if (id.empty() || package.empty()) return kBadReply;
  project.id = Utf8ToWide(id);
  // An id of 42 gives base_ followed by get_project_icon/42. Starting at base_ meets the rule of
  // the download calls that an address lies under the base address.
  project.iconAddress = Utf8ToWide(base_ + "get_project_icon/" + UrlEscape(id));
  project.packageAddress = Utf8ToWide(base_ + "get_project_zgpx/" + UrlEscape(package));
  return kOk;
}

int CShareAPI::ParseFirstProject(const CXmlReply& reply, CProject& project) const {
  return ParseProject(recordElement(reply), project);
}

// The count tells what this call appended, not the list's size: with 5 projects in the list and 3
// in the reply it ends as 3 and the list holds 8. On a faulty project the ones before it stay in
// both.
int CShareAPI::ParseProjectList(const CXmlReply& reply, int& count, std::vector<CProject>& list) const {
  count = 0;
  const xmlNode* element = recordElement(reply);
  if (element == nullptr) return kBadReply;
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE || !CXmlReply::NameIs(child, "project")) continue;
    // A fresh record for each project keeps a missing element from taking over the value of the
    // one before.
    CProject project;
    if (ParseProject(child, project) != kOk) return kBadReply;
    list.push_back(project);
    ++count;
  }
  return kOk;
}

int CShareAPI::ParseProjectCount(const CXmlReply& reply, int& count) const {
  count = 0;
  const xmlNode* element = recordElement(reply);
  // An empty project_count is a bad reply, not zero matches.
  if (!CXmlReply::NameIs(element, "project_count") || element->children == nullptr) return kBadReply;
  count = ReadDecimal(CXmlReply::Content(element->children));
  return kOk;
}
