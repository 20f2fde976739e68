#pragma once

// Reads one whole UTF-8 or UTF-16LE XML file into a tree of element nodes. Nodes, attributes and
// every text belong to the parser and all go when the parser goes. Element and attribute names are
// interned in its string pool, so a caller that interns its own names in GetStrPool() compares
// names by pointer; attribute values and element texts are plain copies in the parser's text
// chunks, compared by their characters.

#include <cstdint>
#include <vector>

#include "owArenaList.h"
#include "owXML.h"
#include "utStrPool.h"

struct owXmlAttr_S {
  const char16_t* name;
  const char16_t* value;
  owXmlAttr_S* next;

  const char16_t* GetName() const { return name; }
  const char16_t* GetValue() const { return value; }
  const owXmlAttr_S* GetNext() const { return next; }
};

// A big tree is mostly these records, so a node holds only its links and texts; its nesting depth
// is counted up the parent links when asked for.
struct owXmlNode_S {
  const char16_t* name;
  // Character data since the latest start tag (this element's or its last descendant's) up to
  // this element's end tag.
  const char16_t* text;
  owXmlNode_S* parent;
  owXmlNode_S* nextSibling;
  owXmlNode_S* firstChild;
  owXmlNode_S* lastChild;
  owXmlAttr_S* firstAttr;

  const char16_t* GetName() const { return name; }
  const char16_t* GetText() const { return text; }
  // 0 for the root.
  int GetLevel() const {
    int level = 0;
    for (const owXmlNode_S* up = parent; up; up = up->parent) ++level;
    return level;
  }
  const owXmlNode_S* GetParent() const { return parent; }
  const owXmlNode_S* GetNextSibling() const { return nextSibling; }
  const owXmlNode_S* GetFirstChild() const { return firstChild; }
  const owXmlNode_S* GetLastChild() const { return lastChild; }
  const owXmlAttr_S* GetFirstAttr() const { return firstAttr; }
};

class owXmlParser : public owXml_A {
 public:
  enum Error {
    kOk = 0,
    kCannotOpen = 1,
    kNoExpatParser = 2,
    kRefused = 3,  // not well-formed, wrong encoding, empty, too deep, or no record memory
  };

  owXmlParser();
  ~owXmlParser() override;

  bool ParseFile(const char16_t* path, int* errorCode);

  utStrPool_C& GetStrPool() { return m_pool; }
  const owXmlNode_S* GetRoot() const { return m_root; }

  // The handler slots, for UTF-16 events; ParseFile feeds expat's UTF-8 texts to the same tree
  // without converting names it has seen before.
  void OnStartElement(const char16_t* name, const char16_t** attrs) override;
  void OnEndElement(const char16_t* name) override;
  void OnCharacterData(const char16_t* text, int count) override;
  void OnPostCreate() override;

 private:
  static void XMLCALL StartElementUtf8(void* user, const XML_Char* name, const XML_Char** attrs);
  static void XMLCALL EndElementUtf8(void* user, const XML_Char* name);
  static void XMLCALL CharacterDataUtf8(void* user, const XML_Char* text, int bytes);

  void Fail();
  // Appends the node of a starting element and makes it the current node; null without memory.
  owXmlNode_S* OpenNode(const char16_t* name);
  // Appends an attribute record with that name to the node; null without memory.
  owXmlAttr_S* AddAttr(owXmlNode_S* node, const char16_t* name);
  void CloseNode();
  // Room for units more units at the end of the text buffer.
  char16_t* GrowText(size_t units);
  // NUL-terminated copies in the text chunks; the pool's empty text for no characters.
  const char16_t* CopyText(const char16_t* text, size_t units);
  const char16_t* CopyUtf8(const char* text, size_t bytes);
  // The interned UTF-16 form of a UTF-8 name.
  const char16_t* InternName(const char* name);

  // Names met lately, in sets of two slots, the newer first.
  static constexpr size_t kNameSets = 64;
  static constexpr size_t kMaxSlotNameBytes = 22;
  // A name in expat's UTF-8 with its interned text.
  struct NameSlot {
    const char16_t* interned;
    uint8_t bytes;
    char utf8[kMaxSlotNameBytes];
  };

  utStrPool_C m_pool;
  owArenaList_C m_arena;
  owArenaList_C m_texts;
  const char16_t* m_emptyText;
  bool m_error = false;
  owXmlNode_S* m_root = nullptr;
  owXmlNode_S* m_current = nullptr;
  owXmlAttr_S* m_lastAttr = nullptr;
  // Character data since the latest start tag: the first m_textUnits units.
  std::vector<char16_t> m_text;
  size_t m_textUnits = 0;
  // The text stored at the latest end tag while no character data came after it, so that end tags
  // in a row share one copy.
  const char16_t* m_closedText = nullptr;
  bool m_textChanged = false;
  std::vector<char16_t> m_nameUnits;
  NameSlot m_names[kNameSets][2] = {};
};
