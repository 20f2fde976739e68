#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "utWString.h"

// Dynamic JSON value: command parameters and results, command log lines, page messages and web
// service replies. A value owns its payload and all its children; containers hold their children
// by value. Object members are ordered by key (UTF-16 unit order) and their keys are unique. ToText writes
// the fixed space-padded layout that utJsonReader_C reads back; numbers with a fraction read back to the same
// double.
class utJsonValue_C {
 public:
  // The numbers are stored and compared by callers; code 2 is only a constructor argument and
  // gives a string.
  enum Type : int32_t {
    TypeNone = 0,
    TypeString = 1,
    TypeStringAlias = 2,
    TypeLiteral = 3,
    TypeDouble = 4,
    TypeInt = 5,
    TypeArray = 6,
    TypeObject = 7,
  };
  enum Literal : int32_t { LiteralTrue = 0, LiteralFalse = 1, LiteralNull = 2 };

  using Array = std::vector<utJsonValue_C>;
  using Object = std::map<std::u16string, utJsonValue_C, std::less<>>;

  utJsonValue_C() = default;
  explicit utJsonValue_C(const char16_t* text);
  explicit utJsonValue_C(const char* text);  // widened through Windows-1252
  explicit utJsonValue_C(const utWString_C& text);
  explicit utJsonValue_C(int value);
  explicit utJsonValue_C(long value);
  explicit utJsonValue_C(float value);
  explicit utJsonValue_C(double value);
  // The empty value of the type: empty string, null, 0.0, 0, empty array or object; any other
  // code gives none.
  explicit utJsonValue_C(Type type);
  utJsonValue_C(utJsonValue_C&&) noexcept;
  utJsonValue_C& operator=(utJsonValue_C&&) noexcept;
  utJsonValue_C(const utJsonValue_C&) = delete;
  utJsonValue_C& operator=(const utJsonValue_C&) = delete;
  ~utJsonValue_C();

  // Frees the payload; the type becomes none.
  void Clear();
  // Keeps the type and empties the payload (null, 0, empty string, no children).
  void Reset();

  void SetString(const char16_t* text);
  void SetString(const utWString_C& text);
  void SetInt(int32_t value) { SetInt64(value); }
  void SetInt64(int64_t value);
  void SetDouble(double value);
  void SetArray();
  void SetObject();
  // 1 gives true, 0 false, anything else null.
  void SetBool(uint8_t value);

  utJsonValue_C& operator=(int value);
  utJsonValue_C& operator=(long value);
  utJsonValue_C& operator=(float value);
  utJsonValue_C& operator=(double value);
  utJsonValue_C& operator=(const char* text);
  utJsonValue_C& operator=(const char16_t* text);
  utJsonValue_C& operator=(const utWString_C& text);

  // Deep copy, line-break flags included; false (and nothing changed) for a source of type none.
  bool CopyFrom(const utJsonValue_C& source);

  Type GetType() const;
  bool GetLineBreaks() const { return m_lineBreaks; }
  // When on, the writer puts a line feed after each separating comma of this array or object.
  void SetLineBreaks(bool on) { m_lineBreaks = on; }

  // The payload when the value has that type, else null.
  utWString_C* GetString();
  const utWString_C* GetString() const;
  Array* GetArray();
  const Array* GetArray() const;
  Object* GetObject();
  const Object* GetObject() const;

  // true 1, false and null 0, a double truncated toward zero (saturated; NaN gives the default),
  // an integer as it is; any other type gives the default.
  int64_t GetInt64(int64_t defaultValue) const;
  // A double, or an integer converted; any other type gives the default.
  double GetDouble(double defaultValue) const;

  // On success the value is moved into the container (the pointer is emptied); on false the
  // caller still owns it.
  bool ArrayAppend(std::unique_ptr<utJsonValue_C>&& value);
  bool ArrayAppendCopy(const utJsonValue_C& value);
  // False when this is not an object or the key exists; the value is then not taken.
  bool ObjectSet(const char16_t* key, std::unique_ptr<utJsonValue_C>&& value);
  bool ObjectSet(const utWString_C& key, std::unique_ptr<utJsonValue_C>&& value);
  bool ObjectSetCopy(const char16_t* key, const utJsonValue_C& value);
  bool ObjectSetCopy(const utWString_C& key, const utJsonValue_C& value);
  // The member's value, added empty (type none) when missing; null when this is not an object.
  utJsonValue_C* ObjectGetOrAdd(const char16_t* key);
  utJsonValue_C* ObjectGetOrAdd(const char* key);
  bool ObjectRemove(const char16_t* key);

  // The value as JSON text. A value of type none writes emptyText at the top and nothing inside a
  // container; with quoteStrings off a top-level or contained string is written bare.
  utWString_C ToText(const char16_t* emptyText = u"", bool quoteStrings = true) const;

 private:
  using Payload = std::variant<std::monostate, utWString_C, Literal, double, int64_t, std::unique_ptr<Array>,
                               std::unique_ptr<Object>>;

  bool SetMember(std::u16string_view key, utJsonValue_C&& value);
  // Appends the text to out: a counter of its length, or a writer into a buffer of that length.
  template <typename Out>
  void Write(Out& out, bool quoteStrings) const;

  Payload m_payload;
  bool m_lineBreaks = false;
};
