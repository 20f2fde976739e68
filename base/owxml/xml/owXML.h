#pragma once

// The expat binding and the XML handler interface.
//
// expat is built here with UTF-8 XML characters; the binding converts every name, attribute and
// piece of text to UTF-16 before a handler sees it, so handlers work on UTF-16 only. External
// entities and external DTD subsets are never loaded, expat's protection against entity
// amplification is on, and a document nested deeper than kMaxDepth is stopped by the binding.

#include <expat.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "utAssert.h"

// Writes the UTF-16 form of bytes UTF-8 bytes to out, which holds at least bytes units (no UTF-8
// sequence gives more units than it has bytes), and returns the units written. Ill-formed bytes
// become U+FFFD; expat hands over well-formed UTF-8 only.
size_t owUtf8ToUtf16(const char* utf8, size_t bytes, char16_t* out);

// Scratch space for the UTF-8 to UTF-16 conversion of one callback's texts. Results stay valid
// until the next conversion.
class owXmlUtf16_C {
 public:
  // NUL-terminated UTF-16 copy of a NUL-terminated UTF-8 text.
  const char16_t* Text(const char* utf8);
  // UTF-16 copy of bytes UTF-8 bytes; *count receives the number of units.
  const char16_t* Data(const char* utf8, int bytes, int* count);
  // Element name and attribute pairs; the pair array ends with a null name.
  const char16_t** Element(const char* name, const char** attrs, const char16_t** nameOut);

 private:
  char16_t* Reserve(size_t units);

  std::vector<char16_t> m_units;
  std::vector<const char16_t*> m_attrs;
  std::vector<size_t> m_lengths;
};

// Owns one expat parser and routes its callbacks to the handler H that derives from it.
template <class H>
class owXml_T {
 public:
  // Nesting deeper than this is refused; no file this system reads comes near it.
  static constexpr int kMaxDepth = 4096;

  owXml_T(const owXml_T&) = delete;
  owXml_T& operator=(const owXml_T&) = delete;

  // An empty or null text counts as none.
  bool Create(const char* encoding, const char* separator) {
    Destroy();
    const XML_Char* enc = (encoding && *encoding) ? encoding : nullptr;
    if (separator && *separator) {
      m_parser = XML_ParserCreateNS(enc, separator[0]);
    } else {
      m_parser = XML_ParserCreate(enc);
    }
    if (!m_parser) return false;
    m_depth = 0;
    m_stopped = false;
    m_tooDeep = false;
    XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(m_parser, kMaxAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(m_parser, kAmplificationThreshold);
    static_cast<H*>(this)->OnPostCreate();
    XML_SetUserData(m_parser, this);
    return true;
  }

  void Destroy() {
    if (m_parser) XML_ParserFree(m_parser);
    m_parser = nullptr;
  }

  // count is in characters of charSize bytes; a negative count measures a NUL-terminated buffer.
  bool Parse(const void* buffer, int count, bool final, int charSize) {
    if (!m_parser) {
      utAssertFailed(kSource, 63);
      return false;
    }
    if (count < 0) count = MeasureText(buffer, charSize);
    const int64_t bytes = int64_t{count} * charSize;
    if (bytes > INT32_MAX) return false;
    return XML_Parse(m_parser, static_cast<const char*>(buffer), static_cast<int>(bytes), final) ==
           XML_STATUS_OK;
  }

  // expat's own input buffer with room for bytes bytes: what is read into it goes to ParseBuffer
  // without a copy. Null without a parser or when expat has no memory.
  void* GetBuffer(int bytes) { return m_parser && bytes >= 0 ? XML_GetBuffer(m_parser, bytes) : nullptr; }
  // Parses bytes bytes from the latest GetBuffer; true when expat accepts them.
  bool ParseBuffer(int bytes, bool final) {
    return m_parser && XML_ParseBuffer(m_parser, bytes, final) == XML_STATUS_OK;
  }

  void EnableStartElementHandler(bool on) {
    if (!m_parser) return utAssertFailed(kSource, 91);
    XML_SetStartElementHandler(m_parser, on ? StartElementThunk : nullptr);
  }
  void EnableEndElementHandler(bool on) {
    if (!m_parser) return utAssertFailed(kSource, 97);
    XML_SetEndElementHandler(m_parser, on ? EndElementThunk : nullptr);
  }
  void EnableCharacterDataHandler(bool on) {
    if (!m_parser) return utAssertFailed(kSource, 110);
    XML_SetCharacterDataHandler(m_parser, on ? CharacterDataThunk : nullptr);
  }

  int GetErrorCode() const {
    if (!m_parser) {
      utAssertFailed(kSource, 225);
      return XML_ERROR_NONE;
    }
    return XML_GetErrorCode(m_parser);
  }
  // expat's text for the error code, or the binding's own when it stopped a too deep document.
  const char16_t* GetErrorString() {
    if (m_tooDeep) return u"element nesting too deep";
    const XML_LChar* text = XML_ErrorString(static_cast<XML_Error>(GetErrorCode()));
    return m_errorText.Text(text ? text : "");
  }
  int GetCurrentLineNumber() const {
    if (!m_parser) {
      utAssertFailed(kSource, 237);
      return 0;
    }
    return static_cast<int>(XML_GetCurrentLineNumber(m_parser));
  }
  int GetCurrentColumnNumber() const {
    if (!m_parser) {
      utAssertFailed(kSource, 243);
      return 0;
    }
    return static_cast<int>(XML_GetCurrentColumnNumber(m_parser));
  }

 protected:
  owXml_T() = default;
  ~owXml_T() { Destroy(); }

  // Ends the parse from inside a callback; no further callback reaches the handler.
  void StopParser() {
    if (m_stopped || !m_parser) return;
    m_stopped = true;
    XML_StopParser(m_parser, XML_FALSE);
  }

  // For a handler that takes expat's UTF-8 texts itself: it installs its own expat callbacks in
  // OnPostCreate, finds itself with HandlerOf(user data), and guards each callback as the binding
  // does. EnterElement and LeaveElement count the nesting; all three are false once the parse was
  // stopped, and EnterElement stops it at an element nested deeper than kMaxDepth.
  XML_Parser GetExpatParser() const { return m_parser; }
  static H* HandlerOf(void* user) { return static_cast<H*>(static_cast<owXml_T*>(user)); }
  bool EnterElement() {
    if (m_stopped) return false;
    if (++m_depth <= kMaxDepth) return true;
    m_tooDeep = true;
    StopParser();
    return false;
  }
  bool LeaveElement() {
    if (m_stopped) return false;
    --m_depth;
    return true;
  }
  bool IsStopped() const { return m_stopped; }

 private:
  static constexpr const char* kSource = "base\\owxml\\xml\\owXML";
  static constexpr float kMaxAmplification = 100.0f;
  static constexpr unsigned long long kAmplificationThreshold = 8ull << 20;

  static int MeasureText(const void* buffer, int charSize) {
    if (!buffer) return 0;
    if (charSize == 2)
      return static_cast<int>(std::char_traits<char16_t>::length(static_cast<const char16_t*>(buffer)));
    return static_cast<int>(std::strlen(static_cast<const char*>(buffer)));
  }

  static void XMLCALL StartElementThunk(void* user, const XML_Char* name, const XML_Char** attrs) {
    auto* self = static_cast<owXml_T*>(user);
    if (!self->EnterElement()) return;
    const char16_t* wideName = nullptr;
    const char16_t** wideAttrs = self->m_scratch.Element(name, attrs, &wideName);
    static_cast<H*>(self)->OnStartElement(wideName, wideAttrs);
  }

  static void XMLCALL EndElementThunk(void* user, const XML_Char* name) {
    auto* self = static_cast<owXml_T*>(user);
    if (!self->LeaveElement()) return;
    static_cast<H*>(self)->OnEndElement(self->m_scratch.Text(name));
  }

  static void XMLCALL CharacterDataThunk(void* user, const XML_Char* text, int bytes) {
    auto* self = static_cast<owXml_T*>(user);
    if (self->IsStopped()) return;
    int count = 0;
    const char16_t* wide = self->m_scratch.Data(text, bytes, &count);
    static_cast<H*>(self)->OnCharacterData(wide, count);
  }

  XML_Parser m_parser = nullptr;
  owXmlUtf16_C m_scratch;
  owXmlUtf16_C m_errorText;
  int m_depth = 0;
  bool m_stopped = false;
  bool m_tooDeep = false;
};

// The handler interface; every event does nothing unless a handler overrides it.
class owXml_A : public owXml_T<owXml_A> {
 public:
  virtual ~owXml_A() = default;

  virtual void OnStartElement(const char16_t* /*name*/, const char16_t** /*attrs*/) {}
  virtual void OnEndElement(const char16_t* /*name*/) {}
  virtual void OnCharacterData(const char16_t* /*text*/, int /*count*/) {}
  virtual void OnProcessingInstruction(const char16_t* /*target*/, const char16_t* /*data*/) {}
  virtual void OnComment(const char16_t* /*text*/) {}
  virtual void OnStartCdataSection() {}
  virtual void OnEndCdataSection() {}
  virtual void OnDefault(const char16_t* /*text*/, int /*count*/) {}
  virtual bool OnExternalEntityRef(const char16_t* /*context*/, const char16_t* /*base*/,
                                   const char16_t* /*systemId*/, const char16_t* /*publicId*/) {
    return false;
  }
  virtual bool OnUnknownEncoding(const char16_t* /*name*/, XML_Encoding* /*info*/) { return false; }
  virtual void OnStartNamespaceDecl(const char16_t* /*prefix*/, const char16_t* /*uri*/) {}
  virtual void OnEndNamespaceDecl(const char16_t* /*prefix*/) {}
  virtual void OnXmlDecl(const char16_t* /*version*/, const char16_t* /*encoding*/, int /*standalone*/) {}
  virtual void OnStartDoctypeDecl(const char16_t* /*name*/, const char16_t* /*systemId*/,
                                  const char16_t* /*publicId*/, bool /*hasInternalSubset*/) {}
  virtual void OnEndDoctypeDecl() {}
  virtual void OnPostCreate() {}

 protected:
  owXml_A() = default;
};
