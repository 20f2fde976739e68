#include "utJsonValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "utJsonReader.h"

namespace {

using V = utJsonValue_C;

std::u16string Str(const utWString_C& text) {
  return std::u16string(text.GetStr(), static_cast<size_t>(text.GetLength()));
}

// With quote false, a string comes out as its bare text, neither quoted nor escaped.
std::u16string Written(const V& value, bool quote = true) { return Str(value.ToText(u"<none>", quote)); }

// Each error of the reader fails the calling test. EXPECT is used because ASSERT returns without a
// value and so cannot stand in a function that returns one.
std::unique_ptr<V> Read(const std::u16string& text) {
  utJsonReader_C reader;
  auto value = reader.ParseWide(text.data(), text.size());
  EXPECT_EQ(reader.GetErrorCount(), 0) << std::string(text.begin(), text.end());
  return value;
}

// Unlike ==, this tells -0.0 from 0.0, so a lost sign of zero is noticed.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

}  // namespace

// A constructor given only a type makes that type's empty value: "", 0, 0.0, null or an empty
// container. The alias is stored as TypeString, so GetType does not give the alias back, and a
// number outside the listed types, here 99, gives type none. A null pointer as text makes an empty
// string, not type none.
TEST(utJsonValueTest, ConstructorsGiveTheirTypeAndText) {
  struct Case {
    const char* name;
    V value;
    V::Type type;
    std::u16string written;
  };
  utWString_C wide(u"w\u00e9");
  Case cases[] = {
      {"default", V(), V::TypeNone, u"<none>"},
      {"wide text", V(u"abc"), V::TypeString, u"\"abc\""},
      {"null wide text", V(static_cast<const char16_t*>(nullptr)), V::TypeString, u"\"\""},
      {"narrow text through Windows-1252", V("\x80\xe9"), V::TypeString, u"\"\u20ac\u00e9\""},
      {"wide string", V(wide), V::TypeString, u"\"w\u00e9\""},
      {"int", V(-7), V::TypeInt, u"-7"},
      {"long", V(1234567890123L), V::TypeInt, u"1234567890123"},
      {"float", V(0.5f), V::TypeDouble, u"0.5"},
      {"double", V(2.25), V::TypeDouble, u"2.25"},
      {"type string", V(V::TypeString), V::TypeString, u"\"\""},
      {"type 2 becomes a string", V(V::TypeStringAlias), V::TypeString, u"\"\""},
      {"type literal is null", V(V::TypeLiteral), V::TypeLiteral, u"null"},
      {"type double", V(V::TypeDouble), V::TypeDouble, u"0.0"},
      {"type integer", V(V::TypeInt), V::TypeInt, u"0"},
      {"type array", V(V::TypeArray), V::TypeArray, u" [  ] "},
      {"type object", V(V::TypeObject), V::TypeObject, u" {  } "},
      {"unknown type", V(static_cast<V::Type>(99)), V::TypeNone, u"<none>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.GetType(), c.type) << c.name;
    EXPECT_EQ(Written(c.value), c.written) << c.name;
  }
}

// The written form has a point or an exponent, which is what makes the reader choose a double
// again: 1234567 is written "1234567.0", as plain "1234567" would come back as an integer.
TEST(utJsonValueTest, DoublesAreWrittenShortestAndReadBackToTheSameBits) {
  struct Case {
    double value;
    std::u16string written;
  };
  const Case cases[] = {
      {1234567.0, u"1234567.0"},
      {0.5, u"0.5"},
      {0.1 + 0.2, u"0.30000000000000004"},
      {48.137154, u"48.137154"},
      {-33.8688197, u"-33.8688197"},
      {1e20, u"1E+20"},
      {1e-7, u"1E-07"},
      {-0.0, u"-0.0"},
      {5e-324, u"5E-324"},
      {std::numeric_limits<double>::max(), u"1.7976931348623157E+308"},
      {std::numeric_limits<double>::infinity(), u"null"},
      {std::nan(""), u"null"},
  };
  for (const Case& c : cases) {
    V value(c.value);
    EXPECT_EQ(Written(value), c.written) << c.value;
    // Infinity and NaN are written as null, which reads back as a literal and not as a number.
    if (!std::isfinite(c.value)) continue;
    auto back = Read(Written(value));
    EXPECT_EQ(back->GetType(), V::TypeDouble) << c.value;
    EXPECT_TRUE(SameBits(back->GetDouble(0), c.value)) << c.value;
  }
  // Random bit patterns reach both signs and the whole range of exponents, which evenly spread
  // numbers would hardly do. The seed is fixed, so the run can be repeated.
  std::mt19937_64 random(20240501);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = random();
    double d;
    // Copying the bytes is the defined way to view an integer's bits as a double.
    std::memcpy(&d, &bits, sizeof(d));
    // Patterns with all exponent bits set are infinities or NaNs and have no number to read back.
    if (!std::isfinite(d)) continue;
    auto back = Read(Written(V(d)));
    ASSERT_TRUE(SameBits(back->GetDouble(0), d)) << std::string(Written(V(d)).begin(), Written(V(d)).end());
  }
}

TEST(utJsonValueTest, StringsAreEscapedOnlyForBackslashQuoteAndLineEnds) {
  struct Case {
    const char* name;
    std::u16string text;
    std::u16string quoted;
  };
  const Case cases[] = {
      {"tab stays raw", u"a\tb", u"\"a\tb\""},
      {"backslash and quote", u"a\\b\"c", u"\"a\\\\b\\\"c\""},
      {"line ends", u"a\r\nb", u"\"a\\r\\nb\""},
      {"slash and non-ASCII stay", u"/\u00e9\u4e2d", u"\"/\u00e9\u4e2d\""},
  };
  for (const Case& c : cases) {
    // The constructor takes a zero-terminated text, so the rows must not contain a zero character.
    V value(c.text.c_str());
    EXPECT_EQ(Written(value), c.quoted) << c.name;
    EXPECT_EQ(Written(value, false), c.text) << c.name;
  }
  // Key and value both end in a quote: with quote false the key is still written as "k\"", while
  // the value appears as bare v".
  V object(V::TypeObject);
  object.ObjectSet(u"k\"", std::make_unique<V>(u"v\""));
  EXPECT_EQ(Written(object, false), u" { \"k\\\"\" : v\" } ");  // keys are always quoted
}

// Members come out in key order, although b is set before a. Each container brings its own blanks,
// which is why two blanks meet where an array is the value of a member.
TEST(utJsonValueTest, ContainersWriteTheirLayout) {
  V object(V::TypeObject);
  object.ObjectSet(u"b", std::make_unique<V>(1));
  object.ObjectSet(u"a", std::make_unique<V>(u"x"));
  auto array = std::make_unique<V>(V::TypeArray);
  array->ArrayAppend(std::make_unique<V>(1));
  array->ArrayAppend(std::make_unique<V>(2.5));
  array->ArrayAppend(std::make_unique<V>(V::TypeArray));
  // Puts a newline after each comma of this array only; the object around it stays on one line.
  array->SetLineBreaks(true);
  object.ObjectSet(u"c", std::move(array));
  // A member of type none writes nothing after its colon. The fallback text stands only for the
  // outermost value.
  object.ObjectSet(u"d", std::make_unique<V>());
  EXPECT_EQ(Written(object),
            u" { \"a\" : \"x\" , \"b\" : 1 , \"c\" :  [ 1 , \n2.5 , \n [  ]  ]  , \"d\" :  } ");
  EXPECT_EQ(Str(V().ToText(u"", true)), u"");
}

// The defaults 99 and -1.5 differ from the stored numbers, so a result shows whether the default
// was used. Literals count as 1 or 0 for GetInt64 but give the default for GetDouble. Doubles lose
// their fraction toward zero, -2.7 giving -2, and stop at the int64 limits, while NaN gives the
// default. The string "12" is not converted.
TEST(utJsonValueTest, BooleansAndNumberGetters) {
  struct Case {
    const char* name;
    V value;
    std::u16string written;
    int64_t asInt;
    double asDouble;
  };
  Case cases[] = {
      {"true", V(V::TypeLiteral), u"true", 1, -1.5},
      {"false", V(V::TypeLiteral), u"false", 0, -1.5},
      {"null", V(V::TypeLiteral), u"null", 0, -1.5},
      {"integer", V(42), u"42", 42, 42.0},
      {"double truncated toward zero", V(-2.7), u"-2.7", -2, -2.7},
      {"huge double saturates", V(1e300), u"1E+300", std::numeric_limits<int64_t>::max(), 1e300},
      {"tiny double saturates", V(-1e300), u"-1E+300", std::numeric_limits<int64_t>::min(), -1e300},
      {"NaN gives the default", V(std::nan("")), u"null", 99, std::nan("")},
      {"string gives the default", V(u"12"), u"\"12\"", 99, -1.5},
      {"array gives the default", V(V::TypeArray), u" [  ] ", 99, -1.5},
  };
  // Sets the first three rows by index, so their order in the table matters. 1 gives true, 0 gives
  // false, and 7, being neither, gives null.
  cases[0].value.SetBool(1);
  cases[1].value.SetBool(0);
  cases[2].value.SetBool(7);
  for (const Case& c : cases) {
    EXPECT_EQ(Written(c.value), c.written) << c.name;
    EXPECT_EQ(c.value.GetInt64(99), c.asInt) << c.name;
    // NaN is not equal to itself, so this row needs isnan in place of a comparison.
    if (std::isnan(c.asDouble))
      EXPECT_TRUE(std::isnan(c.value.GetDouble(-1.5))) << c.name;
    else
      EXPECT_EQ(c.value.GetDouble(-1.5), c.asDouble) << c.name;
  }
}

// Assignment replaces type and content together, whatever was there before. Reset keeps the type
// and goes back to its empty value, so a literal that was true becomes null. Clear drops the type
// as well, and Reset then leaves type none as it is.
TEST(utJsonValueTest, SettersAndResetKeepOrChangeTheType) {
  V value(u"text");
  value = 5;
  EXPECT_EQ(Written(value), u"5");
  value = 2.5f;
  EXPECT_EQ(Written(value), u"2.5");
  value = "\x80";
  EXPECT_EQ(Written(value), u"\"\u20ac\"");
  value = u"w";
  EXPECT_EQ(Written(value), u"\"w\"");
  value.SetArray();
  value.ArrayAppend(std::make_unique<V>(1));
  value.Reset();
  EXPECT_EQ(Written(value), u" [  ] ");
  value.SetObject();
  value.ObjectSet(u"a", std::make_unique<V>(1));
  value.Reset();
  EXPECT_EQ(Written(value), u" {  } ");
  value.SetBool(1);
  value.Reset();
  EXPECT_EQ(Written(value), u"null");
  value = 3.5;
  value.Reset();
  EXPECT_EQ(Written(value), u"0.0");
  value.SetInt64(-9);
  value.Reset();
  EXPECT_EQ(Written(value), u"0");
  value = u"abc";
  value.Reset();
  EXPECT_EQ(Written(value), u"\"\"");
  value.Clear();
  EXPECT_EQ(value.GetType(), V::TypeNone);
  value.Reset();
  EXPECT_EQ(value.GetType(), V::TypeNone);
}

TEST(utJsonValueTest, ContainerOperationsRefuseWrongTypesAndDuplicateKeys) {
  V text(u"not a container");
  auto element = std::make_unique<V>(1);
  // std::move alone moves nothing; a refusing call has to leave the pointer with the caller, so
  // the same element can be offered again below.
  EXPECT_FALSE(text.ArrayAppend(std::move(element)));
  EXPECT_NE(element, nullptr);  // not taken
  EXPECT_FALSE(text.ArrayAppendCopy(V(1)));
  EXPECT_FALSE(text.ObjectSet(u"a", std::move(element)));
  EXPECT_NE(element, nullptr);
  EXPECT_EQ(text.ObjectGetOrAdd(u"a"), nullptr);
  EXPECT_FALSE(text.ObjectRemove(u"a"));
  EXPECT_EQ(text.GetArray(), nullptr);
  EXPECT_EQ(text.GetObject(), nullptr);

  V object(V::TypeObject);
  EXPECT_TRUE(object.ObjectSet(u"a", std::make_unique<V>(1)));
  auto second = std::make_unique<V>(2);
  // A key that is already there is refused: the first value stays and the caller keeps the second.
  EXPECT_FALSE(object.ObjectSet(u"a", std::move(second)));
  EXPECT_NE(second, nullptr);
  EXPECT_FALSE(object.ObjectSetCopy(utWString_C(u"a"), V(3)));
  EXPECT_TRUE(object.ObjectSetCopy(utWString_C(u"b"), V(3)));
  // For a key that exists this returns the stored value and adds nothing.
  EXPECT_EQ(object.ObjectGetOrAdd(u"a")->GetInt64(0), 1);
  V* added = object.ObjectGetOrAdd("c");
  ASSERT_NE(added, nullptr);
  // A new key starts with type none until the caller assigns something through the returned
  // pointer.
  EXPECT_EQ(added->GetType(), V::TypeNone);
  *added = 4;
  // The same address comes back, so the value assigned through the first pointer is the one in the
  // object.
  EXPECT_EQ(object.ObjectGetOrAdd(u"c"), added);
  EXPECT_EQ(Written(object), u" { \"a\" : 1 , \"b\" : 3 , \"c\" : 4 } ");
  EXPECT_TRUE(object.ObjectRemove(u"b"));
  EXPECT_FALSE(object.ObjectRemove(u"b"));
  // A null key counts as the empty key, which sorts before all others.
  EXPECT_TRUE(object.ObjectSet(static_cast<const char16_t*>(nullptr), std::make_unique<V>(0)));
  EXPECT_EQ(Written(object), u" { \"\" : 0 , \"a\" : 1 , \"c\" : 4 } ");
}

TEST(utJsonValueTest, CopyFromIsDeep) {
  std::u16string text = u"{a: [1, 2.5, \"s\", {b: null}], c: true}";
  auto source = Read(text);
  // Line breaks are switched on so that the comparison of texts also proves that this setting is
  // copied.
  source->GetObject()->at(u"a").SetLineBreaks(true);
  V copy;
  EXPECT_TRUE(copy.CopyFrom(*source));
  EXPECT_EQ(Written(copy), Written(*source));
  // Emptying the array in the copy must leave the four elements of the source alone, which a
  // shared array would not.
  copy.GetObject()->at(u"a").GetArray()->clear();
  EXPECT_EQ(source->GetObject()->at(u"a").GetArray()->size(), 4u);
  // Copying from type none is refused and leaves the target as it was, still an object.
  EXPECT_FALSE(copy.CopyFrom(V()));
  EXPECT_EQ(copy.GetType(), V::TypeObject);
  V array(V::TypeArray);
  EXPECT_TRUE(array.ArrayAppendCopy(*source));
  EXPECT_EQ(Written(array), u" [ " + Written(*source) + u" ] ");
}
