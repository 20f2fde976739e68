/*
 * Feeds literal texts to the JSON reader and compares what comes out with what is expected: the
 * value written back through ToText, and the error codes in the order they were recorded. Fixed
 * expectations sit mostly in one table that runs through ParseWide; smaller tests cover the
 * options, narrow and stream input, error positions and messages. The last tests have no fixed
 * output and check properties instead: written text reads back the same, each cut of a document is
 * reported, and mutated input still gives a value. Errors pile up in a reader from parse to parse,
 * so a test that checks one input by itself makes a new reader for it.
 */
#include "utJsonReader.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using R = utJsonReader_C;

// Printable form of a UTF-16 text for failure messages: ASCII as it is, the rest as \uXXXX.
std::string Printable(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      // Seven bytes are needed: backslash, u, four digits and the closing zero. A char16_t never
      // takes more than four hex digits.
      char code[8];
      snprintf(code, sizeof(code), "\\u%04X", static_cast<unsigned>(c));
      out += code;
    }
  }
  return out;
}

std::u16string Written(const utJsonValue_C& value) {
  utWString_C text = value.ToText(u"<none>");
  return std::u16string(text.GetStr(), static_cast<size_t>(text.GetLength()));
}

// Drops line and column, so that a row of the table can list bare codes. Positions have their own
// test.
std::vector<int> Codes(const utJsonReader_C& reader) {
  std::vector<int> codes;
  for (const R::Error_S& error : reader.GetErrors()) codes.push_back(error.code);
  return codes;
}

std::u16string Repeat(std::u16string_view piece, int count) {
  std::u16string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

struct Case {
  // Shown when a check fails. A leading digit is the numeric value of the error code the row is
  // about.
  const char* name;
  // May contain a zero character. Such a row must build the string with an explicit length,
  // because construction from a plain literal stops at the first zero.
  std::u16string input;
  std::u16string written;  // ToText of the result, "<none>" for a value of type none
  std::vector<int> codes;  // error codes in the order recorded
};

// An empty array slot costs two ErrorNoValue: one from the value reader, which meets ',' or ']'
// instead of a value, and one from the array, which gets nothing to store. So "[]" and the
// trailing comma in "[1,2,]" give two each, and 1000 commas before the 1 give 2000. An object
// tests for '}' before it looks for a name, so its trailing comma gives none. In "[1,/2]" the
// slash starts no comment: two errors for the slot, then ErrorArrayEnd because the slash is still
// at the cursor.
std::vector<Case> Cases() {
  // Depth counts from 0, so exactly this many nested containers are accepted and the next one is
  // refused. The refusal stops the parse without further errors, hence a single code for 100000
  // brackets. With objects, the innermost accepted one loses its refused member and is written
  // empty, which leaves limit - 1 objects that have a member.
  const int limit = R::kMaxDepth;
  // At the end of the text each open level reports once. For {"a":[1,{"b": the missing value of b
  // gives the first ErrorPastEnd, then the inner object, the array and the outer object add one
  // each, four in all. The member b has no value and is not stored.
  return {
      // Valid JSON.
      {"integer", u"42", u"42", {}},
      {"negative fraction", u"-0.5", u"-0.5", {}},
      {"exponent is a double", u"1e3", u"1000.0", {}},
      {"smallest integer", u"-9223372036854775808", u"-9223372036854775808", {}},
      {"string", u"\"abc\"", u"\"abc\"", {}},
      {"literals", u"[true,false,null]", u" [ true , false , null ] ", {}},
      {"members come out in key order", u"{\"b\":1,\"a\":2}", u" { \"a\" : 2 , \"b\" : 1 } ", {}},
      {"nested", u"{\"a\":[1,{\"b\":\"c\"}]}", u" { \"a\" :  [ 1 ,  { \"b\" : \"c\" }  ]  } ", {}},
      {"empty object", u"{}", u" {  } ", {}},
      {"escapes", u"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\v\"", u"\"\\\"\\\\/\b\f\\n\\r\t\v\"", {}},
      {"unicode escape either case", u"\"\\u00e9\\u00C9\"", u"\"\u00e9\u00c9\"", {}},
      {"surrogate pair escape", u"\"\\ud83d\\ude00\"", u"\"\U0001F600\"", {}},
      {"javascript blanks", u"\u00a0[\u30001\u2028,\u2029\r\n\v\f2\u205f]", u" [ 1 , 2 ] ", {}},
      // Lenient forms.
      {"names unquoted, in apostrophes, trailing commas",
       u"{a:1, 'b':2, \"c\":[1,2,], }",
       u" { \"a\" : 1 , \"b\" : 2 , \"c\" :  [ 1 , 2 ]  } ",
       {R::ErrorNoValue, R::ErrorNoValue}},
      {"comments", u"/* x */ [1, // y\n 2 /*/ , 3]", u" [ 1 , 2 , 3 ] ", {}},
      {"literal with comment and escape inside", u"t/**/r\\u0075e", u"true", {}},
      {"unknown escape is kept", u"\"a\\qb\"", u"\"a\\\\qb\"", {}},
      {"raw control characters are kept", u"\"a\tb\nc\"", u"\"a\tb\\nc\"", {}},
      {"text after the value is not read", u"1 2 ]", u"1", {}},
      {"malformed numbers read as far as they go", u"[1-2, 1.2.3, -, -.5]", u" [ 1 , 1.2 , 0 , -0.5 ] ", {}},
      {"escaped name", u"{\"a\\u0062\":1}", u" { \"ab\" : 1 } ", {}},
      // Each error code.
      {"0 bad unicode escape", u"\"\\u00g\"", u"\"\\\\u00g\"", {R::ErrorUnicodeEscape}},
      {"0 lone high surrogate", u"\"\\ud800x\"", u"\"\ufffdx\"", {R::ErrorUnicodeEscape}},
      {"0 lone low surrogate", u"\"\\udc00\"", u"\"\ufffd\"", {R::ErrorUnicodeEscape}},
      {"0 high surrogate before a plain escape",
       u"\"\\ud800\\u0041\"",
       u"\"\ufffdA\"",
       {R::ErrorUnicodeEscape}},
      {"0 surrogates in the wrong order",
       u"\"\\udc00\\ud800\"",
       u"\"\ufffd\ufffd\"",
       {R::ErrorUnicodeEscape, R::ErrorUnicodeEscape}},
      {"1 empty input", u"", u"<none>", {R::ErrorPastEnd}},
      {"1 only a comment", u"// only", u"<none>", {R::ErrorPastEnd}},
      {"1 open block comment", u"/* open", u"<none>", {R::ErrorPastEnd}},
      {"1 open string", u"\"abc", u"\"abc\"", {R::ErrorPastEnd}},
      {"1 open array", u"[1", u" [ 1 ] ", {R::ErrorPastEnd}},
      {"1 array open after a comma", u"[1, /* open", u" [ 1 ] ", {R::ErrorPastEnd, R::ErrorPastEnd}},
      {"2 missing bracket", u"[1 2]", u" [ 1 ] ", {R::ErrorArrayEnd}},
      {"2 lone slash", u"[1,/2]", u" [ 1 ] ", {R::ErrorNoValue, R::ErrorNoValue, R::ErrorArrayEnd}},
      {"4 missing colon", u"{\"a\" 1}", u" {  } ", {R::ErrorNameColon}},
      {"5 missing comma", u"{\"a\":1 \"b\":2}", u" { \"a\" : 1 } ", {R::ErrorObjectEnd}},
      {"6 empty array", u"[]", u" [  ] ", {R::ErrorNoValue, R::ErrorNoValue}},
      {"6 apostrophes do not quote values", u"'a'", u"<none>", {R::ErrorNoValue}},
      {"6 missing member value", u"{\"a\":,\"b\":1}", u" { \"b\" : 1 } ", {R::ErrorNoValue}},
      {"7 misspelled literal", u"[tru]", u" [  ] ", {R::ErrorLiteral, R::ErrorNoValue}},
      {"7 literal cut by the end", u"nul", u"<none>", {R::ErrorLiteral}},
      {"8 duplicate name keeps the first", u"{\"a\":1,\"a\":2}", u" { \"a\" : 1 } ", {R::ErrorDuplicateName}},
      // Hostile input.
      {"deepest nesting allowed",
       Repeat(u"[", limit) + u"1" + Repeat(u"]", limit),
       Repeat(u" [ ", limit) + u"1" + Repeat(u" ] ", limit),
       {}},
      {"9 arrays nested too deeply",
       Repeat(u"[", 100000),
       Repeat(u" [ ", limit) + Repeat(u" ] ", limit),
       {R::ErrorTooDeep}},
      {"9 objects nested too deeply",
       Repeat(u"{a:", 100000),
       Repeat(u" { \"a\" : ", limit - 1) + u" {  } " + Repeat(u" } ", limit - 1),
       {R::ErrorTooDeep}},
      {"huge integer becomes a double", u"123456789012345678901234567890", u"1.2345678901234568E+29", {}},
      {"overflowing double",
       u"[1e999, -1e999, 1" + std::u16string(1000, u'0') + u"]",
       u" [ null , null , null ] ",
       {}},
      {"underflowing double", u"[1e-999, -0.000001e-400]", u" [ 0.0 , -0.0 ] ", {}},
      {"truncated document",
       u"{\"a\":[1,{\"b\":",
       u" { \"a\" :  [ 1 ,  {  }  ]  } ",
       {R::ErrorPastEnd, R::ErrorPastEnd, R::ErrorPastEnd, R::ErrorPastEnd}},
      {"truncated unicode escape", u"\"\\u12", u"\"\\\\u12\"", {R::ErrorUnicodeEscape, R::ErrorPastEnd}},
      {"truncated after a backslash", u"\"\\", u"\"\\\\\"", {R::ErrorPastEnd}},
      {"truncated literal escape", u"t\\u00", u"<none>", {R::ErrorUnicodeEscape, R::ErrorLiteral}},
      {"raw lone surrogate passes through", u"\"\xd800\"", u"\"\xd800\"", {}},
      {"nul character",
       std::u16string(u"[1,\0]", 5),
       u" [ 1 ] ",
       {R::ErrorNoValue, R::ErrorNoValue, R::ErrorArrayEnd}},
      {"many empty slots", u"[" + std::u16string(1000, u',') + u"1]", u" [ 1 ] ",
       std::vector<int>(2000, R::ErrorNoValue)},
  };
}

}  // namespace

TEST(utJsonReaderTest, ReadsEveryCaseOfTheTable) {
  for (const Case& c : Cases()) {
    // A new reader for each row, otherwise the codes of earlier rows would be counted again.
    utJsonReader_C reader;
    std::unique_ptr<utJsonValue_C> value = reader.ParseWide(c.input.data(), c.input.size());
    // ASSERT because the next line dereferences the pointer. Failed input gives an object of type
    // none, not a null pointer.
    ASSERT_NE(value, nullptr) << c.name;
    EXPECT_EQ(Printable(Written(*value)), Printable(c.written)) << c.name;
    EXPECT_EQ(Codes(reader), c.codes) << c.name;
    EXPECT_EQ(reader.GetErrorCount(), static_cast<int>(c.codes.size())) << c.name;
  }
}

// Neither option ends a parse. A refused unquoted name is recorded and still read, so the object
// comes out complete. With strict escapes \v is no escape: the backslash stays in the text and is
// doubled when written, without an error.
TEST(utJsonReaderTest, OptionsRefuseUnquotedNamesAndTheVerticalTabEscape) {
  struct OptionCase {
    const char* name;
    bool unquotedAllowed;
    bool strict;
    std::u16string input;
    std::u16string written;
    std::vector<int> codes;
  };
  const OptionCase cases[] = {
      {"3 unquoted name refused but read",
       false,
       false,
       u"{a:1,\"b\":2}",
       u" { \"a\" : 1 , \"b\" : 2 } ",
       {R::ErrorUnquotedName}},
      {"quoted names pass", false, false, u"{'a':1}", u" { \"a\" : 1 } ", {}},
      {"strict keeps backslash v", true, true, u"\"\\v\"", u"\"\\\\v\"", {}},
      {"lenient decodes backslash v", true, false, u"\"\\v\"", u"\"\v\"", {}},
  };
  for (const OptionCase& c : cases) {
    utJsonReader_C reader;
    // Both options must be set before the parse, which takes over their values when it starts.
    reader.SetUnquotedNamesAllowed(c.unquotedAllowed);
    reader.SetStrictEscapes(c.strict);
    auto value = reader.ParseWide(c.input.data(), c.input.size());
    EXPECT_EQ(Printable(Written(*value)), Printable(c.written)) << c.name;
    EXPECT_EQ(Codes(reader), c.codes) << c.name;
  }
}

// Each byte becomes one UTF-16 unit of its own; UTF-8 sequences are not joined. The bytes C3 28 FF
// therefore give U+00C3, an opening parenthesis and U+00FF, and no error.
TEST(utJsonReaderTest, NarrowInputIsWidenedThroughWindows1252) {
  struct NarrowCase {
    const char* name;
    std::string input;
    std::u16string written;
  };
  const NarrowCase cases[] = {
      {"euro sign", "\"\x80\"", u"\"\u20ac\""},
      {"latin-1 letter", "\"\xe9\"", u"\"\u00e9\""},
      {"undefined byte maps to itself", "\"\x81\x9d\"", u"\"\u0081\u009d\""},
      {"invalid UTF-8 is read byte by byte", "\"\xc3\x28\xff\"", u"\"\u00c3(\u00ff\""},
      {"no-break space is a blank", "\xa0[1]", u" [ 1 ] "},
  };
  for (const NarrowCase& c : cases) {
    utJsonReader_C reader;
    auto value = reader.ParseNarrow(c.input.data(), c.input.size());
    EXPECT_EQ(Printable(Written(*value)), Printable(c.written)) << c.name;
    EXPECT_EQ(reader.GetErrorCount(), 0) << c.name;
  }
  // The overload without a length measures the text up to its closing zero.
  utJsonReader_C reader;
  EXPECT_EQ(Written(*reader.ParseNarrow("{'k':[1,2]}")), u" { \"k\" :  [ 1 , 2 ]  } ");
  // A null text is read as an empty one, even when a length of 5 comes with it. Each of the two
  // calls gives type none and records one ErrorPastEnd, and these are the only codes, as the parse
  // before them was without error.
  EXPECT_EQ(reader.ParseNarrow(nullptr)->GetType(), utJsonValue_C::TypeNone);
  EXPECT_EQ(reader.ParseWide(nullptr, 5)->GetType(), utJsonValue_C::TypeNone);
  EXPECT_EQ(Codes(reader), (std::vector<int>{R::ErrorPastEnd, R::ErrorPastEnd}));
}

// Both overloads share one reader, so the zero count at the end covers both parses. Byte 80
// turning into the euro sign shows that a narrow stream takes the same Windows-1252 path as narrow
// text.
TEST(utJsonReaderTest, StreamsAreReadLikeTexts) {
  utJsonReader_C reader;
  std::istringstream narrow("{\"a\":\"\x80\"}");
  EXPECT_EQ(Written(*reader.ParseStream(narrow)), u" { \"a\" : \"\u20ac\" } ");
  std::basic_istringstream<char16_t> wide(u"[\"\u4e2d\", 2]");
  EXPECT_EQ(Written(*reader.ParseStream(wide)), u" [ \"\u4e2d\" , 2 ] ");
  EXPECT_EQ(reader.GetErrorCount(), 0);
}

TEST(utJsonReaderTest, ErrorsCarryLineAndColumnAndStayAcrossParses) {
  utJsonReader_C reader;
  std::u16string first = u"{\n  \"a\" 1}";
  reader.ParseWide(first.data(), first.size());
  std::u16string second = u"/* one\ntwo */ [1,\r\n\"x\n\" x]";
  reader.ParseWide(second.data(), second.size());
  // One error from each parse: the second one adds to the list and does not clear it. ASSERT
  // guards the indexing below.
  ASSERT_EQ(reader.GetErrorCount(), 2);
  EXPECT_EQ(reader.GetErrors()[0].line, 2);
  EXPECT_EQ(reader.GetErrors()[0].column, 7);
  EXPECT_EQ(reader.GetErrors()[1].line, 4);
  EXPECT_EQ(reader.GetErrors()[1].column, 3);
  // One sentence per error, joined by a newline and with none after the last.
  utWString_C text = reader.GetErrorText();
  EXPECT_EQ(std::u16string(text.GetStr(), static_cast<size_t>(text.GetLength())),
            u"Error reading Object, : expected after name on line 2, column 7.\n"
            u"Error reading Array, ] expected on line 4, column 3.");
}

TEST(utJsonReaderTest, EveryErrorCodeHasItsText) {
  // The position in this array is the numeric error code, so the order must follow the enum.
  const std::u16string texts[] = {
      u"Invalid Unicode escape sequence",
      u"Tried to read past End of File",
      u"Error reading Array, ] expected",
      u"Unquoted object names not allowed",
      u"Error reading Object, : expected after name",
      u"Error reading Object, } expected",
      u"Could not find a valid Object value",
      u"Invalid unquoted string, or misspelled literal",
      u"Duplicate value name in Object",
      u"Arrays and objects nested too deeply",
  };
  // Runs up to ErrorTooDeep as the highest code. A code added behind it needs a further text here
  // and a new upper bound.
  for (int code = 0; code <= R::ErrorTooDeep; ++code)
    EXPECT_EQ(R::ErrorText(static_cast<R::Error>(code)), texts[code]) << code;
}

TEST(utJsonReaderTest, WrittenTextReadsBackToTheSameText) {
  // Uses lenient forms on purpose, while the written text has quoted names only, so the second
  // reader has nothing to complain about. An empty array would break the zero count, since reading
  // "[]" records errors; the empty object does not.
  std::u16string input =
      u"{ \"track\" : { points: [ {lat: 48.137154, lon: 11.576124, alt: 519.5, t: \"2024-05-01T10:00:00Z\"},"
      u" {lat: -33.8688197, lon: 151.2092955, alt: -0.25, t: 1714557600} ], name: \"Tab\\tQuote\\\" \\\\ "
      u"\\u00e9\\r\\n\", flags: [true, false, null], empty: {} } }";
  utJsonReader_C reader;
  auto value = reader.ParseWide(input.data(), input.size());
  std::u16string text = Written(*value);
  utJsonReader_C again;
  auto copy = again.ParseWide(text.data(), text.size());
  EXPECT_EQ(Printable(Written(*copy)), Printable(text));
  EXPECT_EQ(again.GetErrorCount(), 0);
}

TEST(utJsonReaderTest, EveryTruncationOfADocumentIsReported) {
  std::u16string document =
      u"{\"a\":[1,2.5e3,{\"b\":\"x\\u00e9y\\ud83d\\ude00\"}],'c':true, d:null /* c */, e: {\"f\":-0.5}}";
  // The brace that closes the outer object is the last character, so each shorter piece, the empty
  // one included, leaves something open and must report at least one error.
  for (size_t length = 0; length < document.size(); ++length) {
    utJsonReader_C reader;
    auto value = reader.ParseWide(document.data(), length);
    ASSERT_NE(value, nullptr) << length;
    EXPECT_GT(reader.GetErrorCount(), 0) << Printable(document.substr(0, length));
  }
  // The counterpart: the whole document is read without error, so the errors above come from the
  // cutting alone.
  utJsonReader_C reader;
  reader.ParseWide(document.data(), document.size());
  EXPECT_EQ(reader.GetErrorCount(), 0);
}

TEST(utJsonReaderTest, MutatedInputNeverFaults) {
  std::string document =
      "{\"tracks\":[{name:'T1', points:[{lat:48.1,lon:11.5,alt:519,time:\"2024-05-01T10:00:00Z\"},"
      "{lat:-1e3,lon:2E-2,alt:null}] /* x */}, [true,false,\"\\u00e9\\n\\t\\\\\"]], // end\n \"n\": 12}";
  // Mostly characters with a meaning to the reader: brackets, both quotes, comment, escape and
  // number characters. The last two are bytes above 7F, which test the widening.
  const char alphabet[] = "{}[],:\"'\\/*ut0-9.eE \n\x80\xff";
  // The fixed seed gives the same mutants on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::string mutant = document;
    // One to four edits, each applied to the result of the one before.
    int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i) {
      size_t at = random() % mutant.size();
      // Minus one leaves out the closing zero of the array.
      char c = alphabet[random() % (sizeof(alphabet) - 1)];
      switch (random() % 3) {
        case 0:
          mutant[at] = c;
          break;
        case 1:
          mutant.insert(mutant.begin() + static_cast<ptrdiff_t>(at), c);
          break;
        default:
          // Removes one to eight characters; erase stops at the end of the string if fewer are
          // left.
          mutant.erase(at, 1 + random() % 8);
          break;
      }
      // Keeps the text from being empty, because the next edit takes a remainder by its size.
      if (mutant.empty()) mutant = "[";
    }
    utJsonReader_C reader;
    auto value = reader.ParseNarrow(mutant.data(), mutant.size());
    ASSERT_NE(value, nullptr) << mutant;
    for (const R::Error_S& error : reader.GetErrors()) {
      ASSERT_GE(error.line, 1) << mutant;
      ASSERT_GE(error.column, 1) << mutant;
      // The cursor may stand just behind the last character when an error is recorded, which is
      // column size + 1 if the text has a single line.
      ASSERT_LE(error.column, static_cast<int>(mutant.size()) + 1) << mutant;
    }
    // Whatever came out writes and reads back the same.
    std::u16string text = Written(*value);
    if (value->GetType() == utJsonValue_C::TypeNone) continue;
    utJsonReader_C again;
    // Only the text is compared, not the error count: a mutant may contain an empty array, which
    // reads back to the same text but records errors.
    EXPECT_EQ(Printable(Written(*again.ParseWide(text.data(), text.size()))), Printable(text)) << mutant;
  }
}
