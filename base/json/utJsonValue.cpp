/*
 * Holds, edits, copies and prints a tree of JSON values, each node keeping its data in one variant
 * payload. Setters replace the payload, the type is derived from whichever alternative is active,
 * and the container methods use a null result from the typed getters as their type check. Copying
 * recurses between CopyFrom and DeepCopy, and the insertions that refuse an existing key meet in
 * SetMember. For printing, ToText lets Write walk the tree into a TextBuffer, whose block then
 * becomes the returned string.
 */
#include "utJsonValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "utMem.h"
#include "utText.h"

namespace {

// A null pointer gives an empty view, so a null key addresses the member whose name is empty.
std::u16string_view View(const char16_t* text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

std::u16string_view View(const utWString_C& text) {
  return std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength()));
}

// Windows-1252 gives one UTF-16 unit per byte, so the byte count plus one for the terminator is
// room enough: "abc" gets 4 units.
utWString_C WidenedCp1252(const char* text) {
  std::u16string wide(static_cast<size_t>(utStrLen(text)) + 1, u'\0');
  int32_t length = utWidenCp1252(wide.data(), text, static_cast<int32_t>(wide.size()));
  utWString_C result;
  result.AssignN(wide.data(), length);
  return result;
}

// Take returns this as a plain utWString_C, so only the base part survives; a data member added
// here would be lost.
class AdoptedText : public utWString_C {
 public:
  AdoptedText(char16_t* buffer, int32_t length) { Adopt(buffer, length); }
};

// The writer's text, in one block that doubles when full and is cut to the text's length at the
// end; the result string takes the block over without another copy.
class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  // Frees a block that was not handed over; Take clears the pointers once the string owns it.
  ~TextBuffer() { utFree(m_begin); }

  // When no room can be made the unit is dropped without a signal here; the failure shows only in
  // Take.
  void push_back(char16_t unit) {
    if (Room(1)) *m_cursor++ = unit;
  }
  void append(std::u16string_view text) {
    // The empty test also keeps the null data pointer of a default view away from memcpy.
    if (text.empty() || !Room(text.size())) return;
    std::memcpy(m_cursor, text.data(), text.size() * sizeof(char16_t));
    m_cursor += text.size();
  }
  // Widens the output of std::to_chars, which is plain ASCII, one char to one unit.
  void append(const char* begin, const char* end) {
    if (!Room(static_cast<size_t>(end - begin))) return;
    while (begin != end) *m_cursor++ = static_cast<unsigned char>(*begin++);
  }

  // The text; empty when memory ran out or the text is too long for a string.
  utWString_C Take() {
    const size_t length = static_cast<size_t>(m_cursor - m_begin);
    // Room(1) reserves the terminator and, for empty text, allocates the first block. On the early
    // return the block stays with this buffer and the destructor frees it.
    if (m_failed || length >= static_cast<size_t>(std::numeric_limits<int32_t>::max()) || !Room(1))
      return utWString_C();
    *m_cursor = 0;
    auto* text = static_cast<char16_t*>(utRealloc(m_begin, (length + 1) * sizeof(char16_t), false));
    // If the cut fails, the larger block is still valid and is handed over as it is.
    if (text) m_begin = text;
    AdoptedText result(m_begin, static_cast<int32_t>(length));
    // The string owns the block from here; without this the destructor would free it a second
    // time.
    m_begin = m_cursor = m_end = nullptr;
    return result;
  }

 private:
  // Before the first append the pointers are all null, so the free space is 0 and Grow makes the
  // first block.
  bool Room(size_t units) { return static_cast<size_t>(m_end - m_cursor) >= units || Grow(units); }

  bool Grow(size_t units) {
    if (m_failed) return false;
    const size_t length = static_cast<size_t>(m_cursor - m_begin);
    // The third candidate covers an append that doubling cannot hold. With 200 of 256 units used,
    // adding 1000 gives max(256, 512, 1200) = 1200, while adding 57 gives 512.
    const size_t capacity = std::max({size_t{256}, 2 * static_cast<size_t>(m_end - m_begin), length + units});
    auto* block = static_cast<char16_t*>(utRealloc(m_begin, capacity * sizeof(char16_t), false));
    if (!block) {
      // The failure is permanent. A later short append may still fit into the old block, but Take
      // then discards everything, so text with a gap is not returned.
      m_failed = true;
      return false;
    }
    // The block may have moved, so the cursor and the end are recomputed from the length saved
    // before the call.
    m_begin = block;
    m_cursor = block + length;
    m_end = block + capacity;
    return true;
  }

  char16_t* m_begin = nullptr;
  char16_t* m_cursor = nullptr;
  char16_t* m_end = nullptr;
  bool m_failed = false;
};

// Null means that the unit needs no escape and is copied as it stands.
const char16_t* EscapeOf(char16_t c) {
  switch (c) {
    case u'\\':
      return u"\\\\";
    case u'"':
      return u"\\\"";
    case u'\n':
      return u"\\n";
    case u'\r':
      return u"\\r";
    default:
      return nullptr;
  }
}

// Copies unescaped stretches in one go; run is the start of the stretch not yet written. For a"b
// the quote at index 1 writes a, then the escape, and sets run to 2; the final append writes b.
template <typename Out>
void AppendQuoted(Out& out, std::u16string_view text) {
  out.push_back(u'"');
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t* escape = EscapeOf(text[i]);
    if (!escape) continue;
    out.append(text.substr(run, i - run));
    out.append(escape);
    run = i + 1;
  }
  out.append(text.substr(run));
  out.push_back(u'"');
}

// Shortest text that reads back to the same double, in the %G look (capital E). Not "%lG" itself:
// its six significant digits would move a coordinate such as 47.123456 by about 10 m. An integral
// value keeps a fraction so that it reads back as a double, not as an integer. JSON has no infinity
// or NaN: those are written as null.
template <typename Out>
void AppendDouble(Out& out, double value) {
  if (!std::isfinite(value)) {
    out.append(u"null");
    return;
  }
  // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308, so
  // the conversion cannot run out of space and its error code is not looked at.
  char text[32];
  char* end = std::to_chars(text, text + sizeof(text), value).ptr;
  // An exponent counts as a fraction: 5.0 comes out as "5" and gets ".0", while 1e30 comes out as
  // "1e+30" and is written 1E+30 without a suffix.
  bool hasFraction = false;
  for (char* p = text; p != end; ++p) {
    if (*p == 'e') *p = 'E';
    if (*p == '.' || *p == 'E') hasFraction = true;
  }
  out.append(text, end);
  if (!hasFraction) out.append(u".0");
}

template <typename Out>
void AppendInt(Out& out, int64_t value) {
  // The longest value, -9223372036854775808, has 20 characters. std::to_chars writes no
  // terminator, hence the end pointer.
  char text[24];
  char* end = std::to_chars(text, text + sizeof(text), value).ptr;
  out.append(text, end);
}

// CopyFrom refuses a source of type none, but the fresh copy is already none, so its result can be
// ignored.
utJsonValue_C DeepCopy(const utJsonValue_C& source) {
  utJsonValue_C copy;
  copy.CopyFrom(source);
  return copy;
}

}  // namespace

// A moved-from array or object still reports its type while its container pointer is null; give it
// a new payload before using it again.
utJsonValue_C::utJsonValue_C(utJsonValue_C&&) noexcept = default;
utJsonValue_C& utJsonValue_C::operator=(utJsonValue_C&&) noexcept = default;
utJsonValue_C::~utJsonValue_C() = default;

utJsonValue_C::utJsonValue_C(const char16_t* text) { SetString(text); }
utJsonValue_C::utJsonValue_C(const char* text) { *this = text; }
utJsonValue_C::utJsonValue_C(const utWString_C& text) { SetString(text); }
utJsonValue_C::utJsonValue_C(int value) { SetInt64(value); }
utJsonValue_C::utJsonValue_C(long value) { SetInt64(value); }
// Widening keeps the float's exact value, so 0.1f is later written as 0.10000000149011612.
utJsonValue_C::utJsonValue_C(float value) { SetDouble(value); }
utJsonValue_C::utJsonValue_C(double value) { SetDouble(value); }

// TypeStringAlias leaves no trace: a value built with code 2 reports TypeString afterwards.
utJsonValue_C::utJsonValue_C(Type type) {
  switch (type) {
    case TypeString:
    case TypeStringAlias:
      m_payload.emplace<utWString_C>();
      break;
    case TypeLiteral:
      m_payload = LiteralNull;
      break;
    case TypeDouble:
      m_payload = 0.0;
      break;
    case TypeInt:
      m_payload = int64_t{0};
      break;
    case TypeArray:
      SetArray();
      break;
    case TypeObject:
      SetObject();
      break;
    default:
      break;
  }
}

// Destroys the children too, but leaves the line-break flag as it was.
void utJsonValue_C::Clear() { m_payload = std::monostate(); }

void utJsonValue_C::Reset() {
  // The type has to be read before Clear, which turns it into none. Only the payload is taken from
  // the fresh value, so the line-break flag survives.
  Type type = GetType();
  Clear();
  m_payload = std::move(utJsonValue_C(type).m_payload);
}

void utJsonValue_C::SetString(const char16_t* text) { m_payload.emplace<utWString_C>(text ? text : u""); }
void utJsonValue_C::SetString(const utWString_C& text) { m_payload.emplace<utWString_C>(text); }
void utJsonValue_C::SetInt64(int64_t value) { m_payload = value; }
void utJsonValue_C::SetDouble(double value) { m_payload = value; }
void utJsonValue_C::SetArray() { m_payload = std::make_unique<Array>(); }
void utJsonValue_C::SetObject() { m_payload = std::make_unique<Object>(); }

void utJsonValue_C::SetBool(uint8_t value) {
  m_payload = value == 1 ? LiteralTrue : value == 0 ? LiteralFalse : LiteralNull;
}

utJsonValue_C& utJsonValue_C::operator=(int value) {
  SetInt64(value);
  return *this;
}
utJsonValue_C& utJsonValue_C::operator=(long value) {
  SetInt64(value);
  return *this;
}
utJsonValue_C& utJsonValue_C::operator=(float value) {
  SetDouble(value);
  return *this;
}
utJsonValue_C& utJsonValue_C::operator=(double value) {
  SetDouble(value);
  return *this;
}
utJsonValue_C& utJsonValue_C::operator=(const char* text) {
  m_payload = WidenedCp1252(text);
  return *this;
}
utJsonValue_C& utJsonValue_C::operator=(const char16_t* text) {
  SetString(text);
  return *this;
}
utJsonValue_C& utJsonValue_C::operator=(const utWString_C& text) {
  SetString(text);
  return *this;
}

bool utJsonValue_C::CopyFrom(const utJsonValue_C& source) {
  // Copying a value onto itself counts as success even when its type is none.
  if (&source == this) return true;
  // The copy is built aside and moved in at the end, so an exception while copying children leaves
  // this value unchanged.
  Payload copy;
  switch (source.GetType()) {
    case TypeNone:
      return false;
    case TypeArray: {
      auto array = std::make_unique<Array>();
      array->reserve(source.GetArray()->size());
      for (const utJsonValue_C& element : *source.GetArray()) array->push_back(DeepCopy(element));
      copy = std::move(array);
      break;
    }
    case TypeObject: {
      auto object = std::make_unique<Object>();
      // The source is walked in key order, so each member belongs at the end and the hint spares a
      // search per insertion.
      for (const auto& [key, member] : *source.GetObject())
        object->emplace_hint(object->end(), key, DeepCopy(member));
      copy = std::move(object);
      break;
    }
    case TypeString:
      copy.emplace<utWString_C>(*source.GetString());
      break;
    case TypeLiteral:
      copy = std::get<Literal>(source.m_payload);
      break;
    case TypeDouble:
      copy = std::get<double>(source.m_payload);
      break;
    // Only TypeInt is left here, because GetType does not return TypeStringAlias.
    default:
      copy = std::get<int64_t>(source.m_payload);
      break;
  }
  m_payload = std::move(copy);
  m_lineBreaks = source.m_lineBreaks;
  return true;
}

utJsonValue_C::Type utJsonValue_C::GetType() const {
  // Entries follow the order of the alternatives in Payload, so both must change together.
  // TypeStringAlias has no alternative, which shifts the later ones: int64_t is alternative 4 but
  // TypeInt is 5.
  static constexpr Type kTypes[] = {TypeNone, TypeString, TypeLiteral, TypeDouble,
                                    TypeInt,  TypeArray,  TypeObject};
  // A variant left without a value by an exception has an index far outside the table, so it is
  // caught first.
  return m_payload.valueless_by_exception() ? TypeNone : kTypes[m_payload.index()];
}

utWString_C* utJsonValue_C::GetString() { return std::get_if<utWString_C>(&m_payload); }
const utWString_C* utJsonValue_C::GetString() const { return std::get_if<utWString_C>(&m_payload); }
utJsonValue_C::Array* utJsonValue_C::GetArray() {
  auto* array = std::get_if<std::unique_ptr<Array>>(&m_payload);
  return array ? array->get() : nullptr;
}
const utJsonValue_C::Array* utJsonValue_C::GetArray() const {
  auto* array = std::get_if<std::unique_ptr<Array>>(&m_payload);
  return array ? array->get() : nullptr;
}
utJsonValue_C::Object* utJsonValue_C::GetObject() {
  auto* object = std::get_if<std::unique_ptr<Object>>(&m_payload);
  return object ? object->get() : nullptr;
}
const utJsonValue_C::Object* utJsonValue_C::GetObject() const {
  auto* object = std::get_if<std::unique_ptr<Object>>(&m_payload);
  return object ? object->get() : nullptr;
}

int64_t utJsonValue_C::GetInt64(int64_t defaultValue) const {
  if (const int64_t* value = std::get_if<int64_t>(&m_payload)) return *value;
  if (const Literal* literal = std::get_if<Literal>(&m_payload)) return *literal == LiteralTrue ? 1 : 0;
  if (const double* value = std::get_if<double>(&m_payload)) {
    // Converting a double outside the integer range is undefined: saturate instead.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (std::isnan(*value)) return defaultValue;
    // 2^63 itself is one above the largest int64_t, so it must saturate too.
    if (*value >= kLimit) return std::numeric_limits<int64_t>::max();
    // -2^63 is a valid int64_t, so only values below it saturate. What remains is cut toward zero:
    // -2.9 gives -2.
    if (*value < -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(*value);
  }
  return defaultValue;
}

// Literals give the default here, whereas GetInt64 turns true into 1. Integers beyond 2^53 may be
// rounded.
double utJsonValue_C::GetDouble(double defaultValue) const {
  if (const double* value = std::get_if<double>(&m_payload)) return *value;
  if (const int64_t* value = std::get_if<int64_t>(&m_payload)) return static_cast<double>(*value);
  return defaultValue;
}

bool utJsonValue_C::ArrayAppend(std::unique_ptr<utJsonValue_C>&& value) {
  Array* array = GetArray();
  if (!array || !value) return false;
  // Growing the vector may move its elements, so pointers to them obtained earlier are no longer
  // valid.
  array->push_back(std::move(*value));
  value.reset();
  return true;
}

bool utJsonValue_C::ArrayAppendCopy(const utJsonValue_C& value) {
  Array* array = GetArray();
  if (!array) return false;
  // The copy is complete before the array changes, so value may itself be an element of this
  // array.
  array->push_back(DeepCopy(value));
  return true;
}

// Adds a member but does not overwrite one. A single search serves both the duplicate test and the
// insertion: with keys a and c, looking for b finds c, which differs, and b goes in just before
// it. The value is moved from only on the last step, which is what lets ObjectSet leave it with
// the caller on failure.
bool utJsonValue_C::SetMember(std::u16string_view key, utJsonValue_C&& value) {
  Object* object = GetObject();
  if (!object) return false;
  auto at = object->lower_bound(key);
  if (at != object->end() && at->first == key) return false;
  object->emplace_hint(at, key, std::move(value));
  return true;
}

bool utJsonValue_C::ObjectSet(const char16_t* key, std::unique_ptr<utJsonValue_C>&& value) {
  // std::move only passes a reference; the content leaves the caller's object only if SetMember
  // inserts it.
  if (!value || !SetMember(View(key), std::move(*value))) return false;
  value.reset();
  return true;
}

bool utJsonValue_C::ObjectSet(const utWString_C& key, std::unique_ptr<utJsonValue_C>&& value) {
  if (!value || !SetMember(View(key), std::move(*value))) return false;
  value.reset();
  return true;
}

bool utJsonValue_C::ObjectSetCopy(const char16_t* key, const utJsonValue_C& value) {
  // Testing for an object first avoids a deep copy that would be thrown away; a duplicate key is
  // noticed only after copying.
  return GetObject() && SetMember(View(key), DeepCopy(value));
}

bool utJsonValue_C::ObjectSetCopy(const utWString_C& key, const utJsonValue_C& value) {
  return GetObject() && SetMember(View(key), DeepCopy(value));
}

utJsonValue_C* utJsonValue_C::ObjectGetOrAdd(const char16_t* key) {
  Object* object = GetObject();
  if (!object) return nullptr;
  std::u16string_view name = View(key);
  auto at = object->lower_bound(name);
  if (at == object->end() || at->first != name) at = object->emplace_hint(at, name, utJsonValue_C());
  // Map nodes do not move, so the pointer stays valid while other members are added or removed,
  // until this member goes.
  return &at->second;
}

utJsonValue_C* utJsonValue_C::ObjectGetOrAdd(const char* key) {
  utWString_C wide = WidenedCp1252(key);
  return ObjectGetOrAdd(wide.GetStr());
}

bool utJsonValue_C::ObjectRemove(const char16_t* key) {
  Object* object = GetObject();
  if (!object) return false;
  auto at = object->find(View(key));
  if (at == object->end()) return false;
  // Destroys the member with its children, so pointers into it end here.
  object->erase(at);
  return true;
}

utWString_C utJsonValue_C::ToText(const char16_t* emptyText, bool quoteStrings) const {
  // emptyText stands only for type none; a text that could not be built comes back as an empty
  // string instead.
  if (GetType() == TypeNone) return utWString_C(emptyText);
  TextBuffer text;
  Write(text, quoteStrings);
  return text.Take();
}

// Recurses once per nesting level. An array of 1 and 2 becomes " [ 1 , 2 ] ", outer spaces
// included.
template <typename Out>
void utJsonValue_C::Write(Out& out, bool quoteStrings) const {
  // The flag is this container's own; nested containers choose their separator by theirs.
  const char16_t* separator = m_lineBreaks ? u" , \n" : u" , ";
  switch (GetType()) {
    case TypeNone:
      break;
    case TypeString:
      if (quoteStrings)
        AppendQuoted(out, View(*GetString()));
      else
        out.append(View(*GetString()));
      break;
    case TypeLiteral: {
      // Indexed by the Literal number, so the order must match that enum.
      static constexpr const char16_t* kLiterals[] = {u"true", u"false", u"null"};
      out.append(kLiterals[std::get<Literal>(m_payload)]);
      break;
    }
    case TypeDouble:
      AppendDouble(out, std::get<double>(m_payload));
      break;
    case TypeInt:
      AppendInt(out, std::get<int64_t>(m_payload));
      break;
    case TypeArray: {
      out.append(u" [ ");
      bool first = true;
      for (const utJsonValue_C& element : *GetArray()) {
        if (!first) out.append(separator);
        first = false;
        element.Write(out, quoteStrings);
      }
      out.append(u" ] ");
      break;
    }
    case TypeObject: {
      out.append(u" { ");
      bool first = true;
      for (const auto& [key, member] : *GetObject()) {
        if (!first) out.append(separator);
        first = false;
        // Names are quoted even when quoteStrings is off; that switch affects string values only.
        AppendQuoted(out, key);
        out.append(u" : ");
        member.Write(out, quoteStrings);
      }
      out.append(u" } ");
      break;
    }
    default:
      break;
  }
}
