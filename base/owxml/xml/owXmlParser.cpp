#include "owXmlParser.h"

#include <algorithm>
#include <cstring>

#include "uniFile.h"
#include "utText.h"

namespace {

constexpr int kPoolChunkBytes = 4096;
constexpr int kArenaChunkBytes = 65536;
constexpr int kTextChunkBytes = 65536;
// The file is read into expat's own buffer in blocks of this size, so memory stays near the size
// of the tree.
constexpr int kReadBlockBytes = 1 << 20;

}  // namespace

owXmlParser::owXmlParser()
    : m_pool(kPoolChunkBytes),
      m_arena(kArenaChunkBytes),
      m_texts(kTextChunkBytes),
      m_emptyText(m_pool.Intern(nullptr)),
      m_closedText(m_emptyText) {}

owXmlParser::~owXmlParser() { Destroy(); }

bool owXmlParser::ParseFile(const char16_t* path, int* errorCode) {
  uniFile_C file;
  if (!file.Open(path, 1, 0)) {
    *errorCode = kCannotOpen;
    return false;
  }
  if (!Create(file.GetEncoding() == 3 ? "UTF-16" : "UTF-8", nullptr)) {
    file.Close();
    *errorCode = kNoExpatParser;
    return false;
  }

  bool accepted = true;
  for (;;) {
    void* block = GetBuffer(kReadBlockBytes);
    if (!block) {
      accepted = false;
      break;
    }
    const int bytes = file.ReadBytes(block, kReadBlockBytes);
    if (bytes <= 0) break;
    if (!ParseBuffer(bytes, false)) {
      accepted = false;
      break;
    }
  }
  if (accepted) accepted = ParseBuffer(0, true);
  file.Close();

  if (accepted && !m_error) {
    *errorCode = kOk;
    return true;
  }
  *errorCode = kRefused;
  return false;
}

void owXmlParser::OnPostCreate() {
  XML_SetElementHandler(GetExpatParser(), StartElementUtf8, EndElementUtf8);
  XML_SetCharacterDataHandler(GetExpatParser(), CharacterDataUtf8);
}

void owXmlParser::Fail() {
  m_error = true;
  StopParser();
}

owXmlNode_S* owXmlParser::OpenNode(const char16_t* name) {
  auto* node = m_arena.New<owXmlNode_S>();
  if (!node) {
    Fail();
    return nullptr;
  }
  m_lastAttr = nullptr;
  if (!m_root) {
    m_root = node;
  } else if (m_current) {
    node->parent = m_current;
    if (m_current->lastChild) {
      m_current->lastChild->nextSibling = node;
    } else {
      m_current->firstChild = node;
    }
    m_current->lastChild = node;
  }
  m_current = node;

  m_textUnits = 0;
  m_textChanged = false;
  m_closedText = m_emptyText;
  node->name = name;
  node->text = m_emptyText;
  return node;
}

owXmlAttr_S* owXmlParser::AddAttr(owXmlNode_S* node, const char16_t* name) {
  auto* attr = m_arena.New<owXmlAttr_S>();
  if (!attr) return nullptr;
  attr->name = name;
  attr->value = m_emptyText;
  if (m_lastAttr) {
    m_lastAttr->next = attr;
  } else {
    node->firstAttr = attr;
  }
  m_lastAttr = attr;
  return attr;
}

void owXmlParser::CloseNode() {
  if (!m_current) return;
  if (m_textChanged) {
    m_closedText = CopyText(m_text.data(), m_textUnits);
    m_textChanged = false;
  }
  m_current->text = m_closedText;
  m_current = m_current->parent;
}

char16_t* owXmlParser::GrowText(size_t units) {
  const size_t needed = m_textUnits + units;
  if (m_text.size() < needed) m_text.resize(std::max(needed, 2 * m_text.size()));
  m_textChanged = true;
  return m_text.data() + m_textUnits;
}

const char16_t* owXmlParser::CopyText(const char16_t* text, size_t units) {
  if (units == 0) return m_emptyText;
  char16_t* copy = m_texts.ReserveText(units + 1);
  if (!copy) {
    Fail();
    return m_emptyText;
  }
  std::memcpy(copy, text, units * sizeof(char16_t));
  copy[units] = 0;
  m_texts.CommitText(units + 1);
  return copy;
}

const char16_t* owXmlParser::CopyUtf8(const char* text, size_t bytes) {
  if (bytes == 0) return m_emptyText;
  char16_t* copy = m_texts.ReserveText(bytes + 1);
  if (!copy) {
    Fail();
    return m_emptyText;
  }
  const size_t units = owUtf8ToUtf16(text, bytes, copy);
  copy[units] = 0;
  m_texts.CommitText(units + 1);
  return copy;
}

// Names are few and recur on every element, so they are looked for among the names met lately
// first; the pool decides for the others.
const char16_t* owXmlParser::InternName(const char* name) {
  uint32_t hash = 0;
  size_t bytes = 0;
  while (bytes < kMaxSlotNameBytes && name[bytes])
    hash = hash * 31 + static_cast<unsigned char>(name[bytes++]);
  const bool fits = name[bytes] == 0;
  static_assert(kNameSets == 64, "the set index takes the top 6 bits of the hash");
  NameSlot* set = m_names[(hash * 0x9E3779B1u) >> 26];
  if (fits) {
    for (int i = 0; i < 2; ++i) {
      if (set[i].interned && set[i].bytes == bytes && std::memcmp(set[i].utf8, name, bytes) == 0) {
        return set[i].interned;
      }
    }
  }

  if (!fits) bytes += std::strlen(name + bytes);
  if (m_nameUnits.size() < bytes + 1) m_nameUnits.resize(bytes + 1);
  m_nameUnits[owUtf8ToUtf16(name, bytes, m_nameUnits.data())] = 0;
  const char16_t* interned = m_pool.Intern(m_nameUnits.data());
  if (fits && interned != m_emptyText) {
    set[1] = set[0];
    set[0].interned = interned;
    set[0].bytes = static_cast<uint8_t>(bytes);
    std::memcpy(set[0].utf8, name, bytes);
  }
  return interned;
}

void XMLCALL owXmlParser::StartElementUtf8(void* user, const XML_Char* name, const XML_Char** attrs) {
  auto* self = static_cast<owXmlParser*>(HandlerOf(user));
  if (!self->EnterElement() || self->m_error) return;
  owXmlNode_S* node = self->OpenNode(self->InternName(name));
  if (!node) return;
  for (; attrs[0]; attrs += 2) {
    if (owXmlAttr_S* attr = self->AddAttr(node, self->InternName(attrs[0]))) {
      attr->value = self->CopyUtf8(attrs[1], std::strlen(attrs[1]));
    }
  }
}

void XMLCALL owXmlParser::EndElementUtf8(void* user, const XML_Char* /*name*/) {
  auto* self = static_cast<owXmlParser*>(HandlerOf(user));
  if (self->LeaveElement()) self->CloseNode();
}

void XMLCALL owXmlParser::CharacterDataUtf8(void* user, const XML_Char* text, int bytes) {
  auto* self = static_cast<owXmlParser*>(HandlerOf(user));
  if (self->IsStopped() || !self->m_current || bytes <= 0) return;
  const auto n = static_cast<size_t>(bytes);
  self->m_textUnits += owUtf8ToUtf16(text, n, self->GrowText(n));
}

void owXmlParser::OnStartElement(const char16_t* name, const char16_t** attrs) {
  if (m_error) return;
  owXmlNode_S* node = OpenNode(m_pool.Intern(name));
  if (!node) return;
  for (const char16_t** pair = attrs; pair[0]; pair += 2) {
    if (owXmlAttr_S* attr = AddAttr(node, m_pool.Intern(pair[0]))) {
      attr->value = CopyText(pair[1], utWcsLen(pair[1]));
    }
  }
}

void owXmlParser::OnEndElement(const char16_t* /*name*/) { CloseNode(); }

void owXmlParser::OnCharacterData(const char16_t* text, int count) {
  if (!text || count <= 0 || !m_current) return;
  const auto n = static_cast<size_t>(count);
  std::memcpy(GrowText(n), text, n * sizeof(char16_t));
  m_textUnits += n;
}
