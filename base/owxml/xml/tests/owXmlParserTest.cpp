/*
 * Checks an XML parser that turns a file into a tree of linked nodes, the UTF-8 to UTF-16
 * conversion, and the event binding that passes start tags, end tags and character data to a
 * handler. Most parser tests write bytes to a temporary file, parse it, and compare a flat text
 * dump of the tree with an expected string, so names, levels, attributes and text are checked at
 * once. The remaining tests follow node links or call the handler methods directly. Binding tests
 * record events in one string; a parser has to be created before its switches are set or data is
 * parsed.
 */
#include "owXmlParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "XmlTestFiles.h"

namespace {

using testsupport::testData;

// Widens byte by byte, so the input has to be ASCII: a multibyte UTF-8 sequence would come out as
// several wrong units instead of one character.
std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Every node of the tree in document order, walked without recursion.
std::vector<const owXmlNode_S*> AllNodes(const owXmlNode_S* root) {
  // Going down to the first child comes first, then to the next sibling, and otherwise up until an
  // ancestor has a sibling. The root needs a null parent and no sibling, or the walk would leave
  // the tree.
  std::vector<const owXmlNode_S*> nodes;
  const owXmlNode_S* node = root;
  while (node) {
    nodes.push_back(node);
    if (node->GetFirstChild()) {
      node = node->GetFirstChild();
      continue;
    }
    while (node && !node->GetNextSibling()) node = node->GetParent();
    // For a holding b and d, with c inside b, the climb from c stops at b, whose sibling d is
    // next. From d it goes through a to null, which ends the outer loop.
    if (node) node = node->GetNextSibling();
  }
  return nodes;
}

// The tree as one text: level, name, attributes and text of every node.
std::u16string Dump(const owXmlNode_S* root) {
  // A childless element e at level 1 without attributes or text gives "1 e []" and a line end.
  // Text is written as it stands, so a line end inside it splits the entry over two lines of the
  // dump.
  std::u16string out;
  for (const owXmlNode_S* node : AllNodes(root)) {
    out += U16(std::to_string(node->GetLevel())) + u" " + node->GetName();
    for (const owXmlAttr_S* attr = node->GetFirstAttr(); attr; attr = attr->GetNext()) {
      out += u" " + std::u16string(attr->GetName()) + u"=" + attr->GetValue();
    }
    out += u" [" + std::u16string(node->GetText()) + u"]\n";
  }
  return out;
}

// Compares characters, not pointers, so the name need not come from the parser's string pool.
// Among children of the same name the first wins; null means no match. The node itself must not be
// null.
const owXmlNode_S* Child(const owXmlNode_S* node, const char16_t* name) {
  for (const owXmlNode_S* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (std::u16string(child->GetName()) == name) return child;
  }
  return nullptr;
}

class owXmlParserTest : public testsupport::TempDirTest {
 protected:
  // Parses bytes written to a file; returns the error code.
  int ParseBytes(owXmlParser& parser, const std::string& bytes) {
    const auto file = temp().writeFile("doc.xml", bytes);
    // The start value differs from 0, so a parse that never set the code would not pass for
    // success in the tests that expect 0.
    int code = -1;
    const bool ok = parser.ParseFile(file.u16string().c_str(), &code);
    // Return value and code must agree on every parse, good or bad. EXPECT is needed here because
    // the ASSERT macros return without a value and do not compile in a function that returns int.
    EXPECT_EQ(ok, code == owXmlParser::kOk);
    return code;
  }
};

TEST_F(owXmlParserTest, ReadsRealFiles) {
  struct Case {
    const char* file;
    size_t elements;
    int maxLevel;
    // Shorter paths leave null entries at the end, which stop the walk. A path of four names, as
    // in the subsecond sample, has no null and ends with the array.
    const char16_t* path[4];  // names from the root to a node to check
    const char16_t* text;     // that node's text
  };
  const Case cases[] = {
      {"height.gpx", 512, 4, {u"trk", u"desc"}, u"Log every 10 sec, 0 m, 0 km/h"},
      {"gpx_subsecond-sample.gpx", 40, 4, {u"trk", u"trkseg", u"trkpt", u"time"}, u"2011-07-02T17:47:25.2Z"},
      {"kml-points.kml", 89, 5, {u"Document", u"LookAt", u"latitude"}, u"36.042108"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    owXmlParser parser;
    int code = -1;
    // Fatal, because the steps below read the root.
    ASSERT_TRUE(parser.ParseFile(testData(c.file).u16string().c_str(), &code));
    EXPECT_EQ(code, 0);
    const auto nodes = AllNodes(parser.GetRoot());
    EXPECT_EQ(nodes.size(), c.elements);
    int maxLevel = 0;
    // Levels count from 0 at the root, so a maximum of 4 means five nested elements.
    for (const owXmlNode_S* node : nodes) maxLevel = std::max(maxLevel, node->GetLevel());
    EXPECT_EQ(maxLevel, c.maxLevel);
    const owXmlNode_S* node = parser.GetRoot();
    for (const char16_t* name : c.path) {
      if (!name) break;
      node = Child(node, name);
      // Has to stop the test before the next round or the text check uses a null node. The name is
      // narrowed unit by unit for the message, which suits the ASCII names in the table.
      ASSERT_NE(node, nullptr) << "no child "
                               << std::string(name, name + std::char_traits<char16_t>::length(name));
    }
    EXPECT_EQ(std::u16string(node->GetText()), c.text);
  }
}

TEST_F(owXmlParserTest, GpxTrackPointsInOrder) {
  owXmlParser parser;
  int code = -1;
  ASSERT_TRUE(parser.ParseFile(testData("height.gpx").u16string().c_str(), &code));
  const owXmlNode_S* seg = Child(Child(parser.GetRoot(), u"trk"), u"trkseg");
  ASSERT_NE(seg, nullptr);
  int points = 0;
  const owXmlNode_S* last = nullptr;
  for (const owXmlNode_S* pt = seg->GetFirstChild(); pt; pt = pt->GetNextSibling()) {
    // Every point has to link back to the same parent node, since climbing out of a subtree
    // depends on that link.
    EXPECT_EQ(pt->GetParent(), seg);
    ++points;
    last = pt;
  }
  EXPECT_EQ(points, 46);
  // The parent's last-child link and the end of the sibling chain are two routes to one node and
  // must meet there.
  ASSERT_EQ(last, seg->GetLastChild());
  const owXmlAttr_S* lat = last->GetFirstAttr();
  ASSERT_NE(lat, nullptr);
  EXPECT_EQ(std::u16string(lat->GetName()), u"lat");
  EXPECT_EQ(std::u16string(lat->GetValue()), u"50.827090427");
  EXPECT_EQ(std::u16string(lat->GetNext()->GetValue()), u"6.245617316");
  // Attributes keep their order in the tag: lat, then the second one, then the end of the list.
  EXPECT_EQ(lat->GetNext()->GetNext(), nullptr);
  EXPECT_EQ(std::u16string(Child(last, u"time")->GetText()), u"2008-07-29T07:00:56Z");
  // The last child's text followed by the line end before the parent's own end tag.
  EXPECT_EQ(std::u16string(last->GetText()), u"2.000000\n");
}

TEST_F(owXmlParserTest, SameTreeFromEveryEncoding) {
  const std::u16string doc =
      u"<?xml version=\"1.0\"?>\n<r a=\"\u00e9t\u00e9\" b=\"\U0001F600\">\n"
      u"  <n>\u65e5\u672c &amp; \u00fc</n>\n  <e/>\n</r>\n";
  // The same document as above, spelled out in UTF-8 bytes. A change to one of the two has to be
  // made in the other, or the cases no longer describe one tree.
  std::string utf8 =
      "<?xml version=\"1.0\"?>\n<r a=\"\xC3\xA9t\xC3\xA9\" b=\"\xF0\x9F\x98\x80\">\n"
      "  <n>\xE6\x97\xA5\xE6\x9C\xAC &amp; \xC3\xBC</n>\n  <e/>\n</r>\n";
  // The root's text is a single line end: the text of its last child e, which is empty, plus what
  // follows e. The white space before n and before e does not appear.
  const std::u16string expected =
      u"0 r a=\u00e9t\u00e9 b=\U0001F600 [\n]\n"
      u"1 n [\u65e5\u672c & \u00fc]\n"
      u"1 e []\n";
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"UTF-8 without mark", utf8},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8},
      {"UTF-16LE with mark", xmltest::Utf16Le(doc)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owXmlParser parser;
    ASSERT_EQ(ParseBytes(parser, c.bytes), 0);
    EXPECT_EQ(Dump(parser.GetRoot()), expected);
  }
}

TEST_F(owXmlParserTest, TextRule) {
  struct Case {
    const char* name;
    const char* doc;
    const char16_t* dump;
  };
  // A parent's text is that of its last child followed by the characters after that child;
  // anything before it is dropped. In the nested case c has "y", b adds "z" to give "yz", and a
  // adds "w" to give "yzw". In the case around one child, the leading "x" is lost and "yz"
  // remains.
  const Case cases[] = {
      {"leaf", "<a>x y</a>", u"0 a [x y]\n"},
      {"text around a child", "<a>x<b>y</b>z</a>", u"0 a [yz]\n1 b [y]\n"},
      {"pretty printed parent", "<a>\n  <b>y</b>\n</a>", u"0 a [y\n]\n1 b [y]\n"},
      {"last descendant counts", "<a><b><c>y</c>z</b>w</a>", u"0 a [yzw]\n1 b [yz]\n2 c [y]\n"},
      {"empty element", "<a><b/></a>", u"0 a []\n1 b []\n"},
      {"outside the root is not stored", "<!-- c -->\n  <a>x</a>\n\n", u"0 a [x]\n"},
      {"CDATA and references", "<a><![CDATA[<x>]]>&lt;&#65;</a>", u"0 a [<x><A]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owXmlParser parser;
    ASSERT_EQ(ParseBytes(parser, c.doc), 0);
    EXPECT_EQ(Dump(parser.GetRoot()), c.dump);
  }
}

TEST_F(owXmlParserTest, NodesWithoutAttributesAndLevels) {
  owXmlParser parser;
  // One small tree covers a node with an attribute, nodes without, a step down to level 2 and a
  // return to level 1.
  ASSERT_EQ(ParseBytes(parser, "<a><b k=\"v\"><c/></b><d/></a>"), 0);
  const owXmlNode_S* a = parser.GetRoot();
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(a->GetFirstAttr(), nullptr);
  const owXmlNode_S* b = a->GetFirstChild();
  const owXmlNode_S* c = b->GetFirstChild();
  const owXmlNode_S* d = b->GetNextSibling();
  EXPECT_EQ(a->GetLevel(), 0);
  EXPECT_EQ(b->GetLevel(), 1);
  EXPECT_EQ(c->GetLevel(), 2);
  EXPECT_EQ(d->GetLevel(), 1);
  EXPECT_EQ(d->GetNextSibling(), nullptr);
  // The last child of a is d, not the deeper c, although c is the last node below b.
  EXPECT_EQ(a->GetLastChild(), d);
  EXPECT_EQ(c->GetParent(), b);
  EXPECT_NE(b->GetFirstAttr(), nullptr);
  EXPECT_EQ(c->GetFirstAttr(), nullptr);
}

TEST_F(owXmlParserTest, InternedNamesCompareByPointer) {
  owXmlParser parser;
  ASSERT_EQ(ParseBytes(parser, "<gpx><trkpt lat=\"1\"/><trkpt lat=\"1\"/><Trkpt/></gpx>"), 0);
  // Interning after the parse must hand back the pointer the nodes already hold. The name checks
  // below compare addresses, since EXPECT_EQ on two char16_t pointers does not look at the
  // characters.
  const char16_t* trkpt = parser.GetStrPool().Intern(u"trkpt");
  const owXmlNode_S* first = parser.GetRoot()->GetFirstChild();
  const owXmlNode_S* second = first->GetNextSibling();
  const owXmlNode_S* third = second->GetNextSibling();
  EXPECT_EQ(first->GetName(), trkpt);
  EXPECT_EQ(second->GetName(), trkpt);
  // Names differ by case, so Trkpt must have a pointer of its own.
  EXPECT_NE(third->GetName(), trkpt);
  EXPECT_EQ(first->GetFirstAttr()->GetName(), parser.GetStrPool().Intern(u"lat"));
  EXPECT_EQ(first->GetFirstAttr()->GetName(), second->GetFirstAttr()->GetName());
  // Values are copies, equal by their characters.
  EXPECT_EQ(std::u16string(first->GetFirstAttr()->GetValue()),
            std::u16string(second->GetFirstAttr()->GetValue()));
}

TEST_F(owXmlParserTest, NamesOfAnyNumberAndLengthCompareByPointer) {
  // Far more distinct names than the parser keeps at hand, long ones and ones beyond ASCII.
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  std::vector<Case> names;
  // Gives n0 to n299; with the six names added below there are 306 distinct ones.
  for (int i = 0; i < 300; ++i) names.push_back({"n" + std::to_string(i), U16("n" + std::to_string(i))});
  names.push_back({std::string(21, 'x'), std::u16string(21, u'x')});
  names.push_back({std::string(22, 'x'), std::u16string(22, u'x')});
  names.push_back({std::string(23, 'x'), std::u16string(23, u'x')});
  names.push_back({std::string(300, 'y'), std::u16string(300, u'y')});
  names.push_back({"\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9"});
  names.push_back({"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65e5\u672c"});
  std::string doc = "<r>";
  // The second pass repeats each name after all the others have come between, so the parser has to
  // find the earlier string again instead of storing a second copy. The document holds 612 child
  // elements.
  for (int pass = 0; pass < 2; ++pass) {
    // Each name serves as element and as attribute, because both kinds must share one pool.
    for (const Case& c : names) doc += "<" + c.utf8 + " " + c.utf8 + "=\"v\"/>";
  }
  doc += "</r>";
  owXmlParser parser;
  ASSERT_EQ(ParseBytes(parser, doc), 0);
  const owXmlNode_S* node = parser.GetRoot()->GetFirstChild();
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : names) {
      ASSERT_NE(node, nullptr);
      // Looked up from the UTF-16 spelling, while the parser met the name as UTF-8 bytes. Equal
      // pointers therefore also show that the conversion was right.
      const char16_t* interned = parser.GetStrPool().Intern(c.utf16.c_str());
      EXPECT_EQ(node->GetName(), interned) << c.utf8 << " pass " << pass;
      ASSERT_NE(node->GetFirstAttr(), nullptr);
      EXPECT_EQ(node->GetFirstAttr()->GetName(), interned) << c.utf8 << " pass " << pass;
      node = node->GetNextSibling();
    }
  }
  // Both passes have used up the children, so no surplus element was created.
  EXPECT_EQ(node, nullptr);
}

TEST_F(owXmlParserTest, TextsLargerThanAChunk) {
  struct Case {
    const char* name;
    size_t valueUnits;
    size_t textUnits;
  };
  // Value and text are made large separately and then together, so a failure tells which of the
  // two was stored wrongly.
  const Case cases[] = {
      {"small", 3, 5},
      {"value past a chunk", 40000, 5},
      {"text past a chunk", 3, 100000},
      {"both", 70000, 70000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string value(c.valueUnits, 'v');
    const std::string text(c.textUnits, 't');
    owXmlParser parser;
    ASSERT_EQ(ParseBytes(parser, "<r><a k=\"" + value + "\">" + text + "</a><b k=\"w\">u</b></r>"), 0);
    const owXmlNode_S* a = parser.GetRoot()->GetFirstChild();
    EXPECT_EQ(std::u16string(a->GetFirstAttr()->GetValue()), U16(value));
    EXPECT_EQ(std::u16string(a->GetText()), U16(text));
    // The short strings of the element after the large one must be intact too, which would fail if
    // a large string had spilled into the storage that follows.
    EXPECT_EQ(std::u16string(a->GetNextSibling()->GetFirstAttr()->GetValue()), u"w");
    EXPECT_EQ(std::u16string(a->GetNextSibling()->GetText()), u"u");
  }
}

TEST_F(owXmlParserTest, SameTreeFromEveryEncodingAcrossReadBlocks) {
  // A few megabytes, so that characters of every length straddle the ends of read blocks.
  std::u16string doc = u"<r>";
  std::string utf8 = "<r>";
  for (int i = 0; i < 40000; ++i) {
    const std::string n = std::to_string(i);
    // An entry takes 26 UTF-8 bytes at number 0 and 34 from number 10000 on. The changing lengths
    // shift the multibyte characters against any fixed block size.
    doc += u"<p n=\"" + U16(n) + u"\u00e9\">\u65e5" + U16(n) + u"\U0001F600 x</p>\n";
    utf8 += "<p n=\"" + n + "\xC3\xA9\">\xE6\x97\xA5" + n + "\xF0\x9F\x98\x80 x</p>\n";
  }
  doc += u"</r>";
  utf8 += "</r>";
  owXmlParser fromUtf8;
  ASSERT_EQ(ParseBytes(fromUtf8, utf8), 0);
  owXmlParser fromUtf16;
  ASSERT_EQ(ParseBytes(fromUtf16, xmltest::Utf16Le(doc)), 0);
  const std::u16string dump = Dump(fromUtf8.GetRoot());
  EXPECT_EQ(Dump(fromUtf16.GetRoot()), dump);
  // Two equal dumps could still share the same error, so the last entry is also compared with
  // literal text.
  const owXmlNode_S* last = fromUtf8.GetRoot()->GetLastChild();
  EXPECT_EQ(std::u16string(last->GetFirstAttr()->GetValue()), u"39999\u00e9");
  EXPECT_EQ(std::u16string(last->GetText()), u"\u65e539999\U0001F600 x");
}

TEST_F(owXmlParserTest, HandlerSlotsBuildTheSameTree) {
  owXmlParser fromFile;
  ASSERT_EQ(ParseBytes(fromFile, "<a k=\"v\" e=\"\">x<b>y</b>z<c/></a>"), 0);

  owXmlParser fromSlots;
  // Name and value alternate until a null name. The empty value of e is a pointer to an empty
  // string, not null, so it does not end the list.
  const char16_t* aAttrs[] = {u"k", u"v", u"e", u"", nullptr, nullptr};
  const char16_t* none[] = {nullptr, nullptr};
  // The calls must follow document order, as nesting is known just from the sequence of starts and
  // ends. An empty element such as c is a start followed at once by its end.
  fromSlots.OnStartElement(u"a", aAttrs);
  fromSlots.OnCharacterData(u"x", 1);
  fromSlots.OnStartElement(u"b", none);
  fromSlots.OnCharacterData(u"y", 1);
  fromSlots.OnEndElement(u"b");
  fromSlots.OnCharacterData(u"z", 1);
  fromSlots.OnStartElement(u"c", none);
  fromSlots.OnEndElement(u"c");
  fromSlots.OnEndElement(u"a");
  EXPECT_EQ(Dump(fromSlots.GetRoot()), Dump(fromFile.GetRoot()));
  EXPECT_EQ(fromSlots.GetRoot()->GetName(), fromSlots.GetStrPool().Intern(u"a"));
}

TEST_F(owXmlParserTest, ArenaGrowsPastOneChunk) {
  // Several megabytes of node and attribute records, so that the arena's blocks grow past the
  // size of a huge page.
  std::string doc = "<r>";
  // Each point has two attributes, which makes 40000 nodes and 80000 attribute records besides the
  // root.
  const int kPoints = 40000;
  for (int i = 0; i < kPoints; ++i) doc += "<p i=\"" + std::to_string(i) + "\" k=\"x\"/>";
  doc += "</r>";
  owXmlParser parser;
  ASSERT_EQ(ParseBytes(parser, doc), 0);
  int i = 0;
  for (const owXmlNode_S* p = parser.GetRoot()->GetFirstChild(); p; p = p->GetNextSibling(), ++i) {
    // Fatal, so that damaged storage is reported at the first wrong point and does not flood the
    // output with up to 40000 failures.
    ASSERT_EQ(std::u16string(p->GetFirstAttr()->GetValue()), U16(std::to_string(i)));
  }
  EXPECT_EQ(i, kPoints);
}

TEST_F(owXmlParserTest, FailureCodes) {
  // A file that cannot be opened has a code of its own, apart from kRefused for content that was
  // read and rejected.
  owXmlParser missing;
  int code = -1;
  EXPECT_FALSE(missing.ParseFile((tempPath() / "none.xml").u16string().c_str(), &code));
  EXPECT_EQ(code, owXmlParser::kCannotOpen);

  struct Case {
    const char* name;
    std::string bytes;
    XML_Error expat;
    int line;
  };
  const Case cases[] = {
      {"empty file", "", XML_ERROR_NO_ELEMENTS, 1},
      {"truncated document", "<a>\n<b>text</b>\n<b>te", XML_ERROR_NO_ELEMENTS, 3},
      {"truncated tag", "<a>\n<b at", XML_ERROR_UNCLOSED_TOKEN, 2},
      {"mismatched tag", "<a>\n</b>", XML_ERROR_TAG_MISMATCH, 2},
      {"invalid UTF-8", "<a>\n\xC3\x28</a>", XML_ERROR_INVALID_TOKEN, 2},
      {"overlong UTF-8", "<a>\xC0\xAF</a>", XML_ERROR_INVALID_TOKEN, 1},
      {"NUL byte", std::string("<a>x\0y</a>", 10), XML_ERROR_INVALID_TOKEN, 1},
      {"UTF-16 lone low surrogate", xmltest::Utf16Le(u"<a>\xDC00</a>"), XML_ERROR_INVALID_TOKEN, 1},
      {"second root", "<a/><b/>", XML_ERROR_JUNK_AFTER_DOC_ELEMENT, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owXmlParser parser;
    EXPECT_EQ(ParseBytes(parser, c.bytes), owXmlParser::kRefused);
    EXPECT_EQ(parser.GetErrorCode(), c.expat);
    EXPECT_EQ(parser.GetCurrentLineNumber(), c.line);
    // The parser's message has to be expat's own text for that error, widened to UTF-16.
    EXPECT_EQ(std::u16string(parser.GetErrorString()), U16(XML_ErrorString(c.expat)));
  }
}

TEST_F(owXmlParserTest, TreeBuiltBeforeAnErrorStaysReadable) {
  owXmlParser parser;
  EXPECT_EQ(ParseBytes(parser, "<a><b>x</b><c>y"), owXmlParser::kRefused);
  ASSERT_NE(parser.GetRoot(), nullptr);
  // Just b has text, because its end tag was read. The elements a and c were still open at the
  // failure and read as empty, although "y" had already come in.
  EXPECT_EQ(Dump(parser.GetRoot()), u"0 a []\n1 b [x]\n1 c []\n");
}

TEST_F(owXmlParserTest, EntityExpansionBombsAreRefused) {
  struct Case {
    const char* name;
    std::string doc;
  };
  const Case cases[] = {
      {"billion laughs", xmltest::BillionLaughs()},
      {"quadratic blowup", xmltest::QuadraticBlowup()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owXmlParser parser;
    EXPECT_EQ(ParseBytes(parser, c.doc), owXmlParser::kRefused);
    // The specific code matters: kRefused alone would also come from a syntax error in the
    // generated document, which would prove nothing about the expansion limit.
    EXPECT_EQ(parser.GetErrorCode(), XML_ERROR_AMPLIFICATION_LIMIT_BREACH);
  }
}

TEST_F(owXmlParserTest, ExternalEntitiesAreNeverLoaded) {
  // Both files exist and can be read, so an empty result below shows that they were not loaded,
  // not that they were missing.
  const auto secret = temp().writeFile("secret.txt", "TOPSECRET");
  const auto dtd = temp().writeFile("ext.dtd", "<!ENTITY e \"TOPSECRET\">");
  const std::string secretUrl = "file://" + secret.string();
  const std::string dtdUrl = "file://" + dtd.string();
  struct Case {
    const char* name;
    std::string doc;
  };
  const Case cases[] = {
      {"general entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + secretUrl + "\">]><r>&e;</r>"},
      {"parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtdUrl + "\"> %p;]><r>&e;</r>"},
      {"external subset", "<!DOCTYPE r SYSTEM \"" + dtdUrl + "\"><r>&e;</r>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owXmlParser parser;
    // The reference to e is skipped and the parse still succeeds. In the last two cases e is not
    // declared in what was read, which XML does not treat as an error when external declarations
    // were left out.
    ASSERT_EQ(ParseBytes(parser, c.doc), 0);
    EXPECT_EQ(Dump(parser.GetRoot()), u"0 r []\n");
  }
}

TEST_F(owXmlParserTest, NestingLimit) {
  struct Case {
    int depth;
    int code;
  };
  // The limit itself passes and one level more is refused; the third case lies far beyond, where a
  // recursive parser or tree walk could run out of stack.
  const Case cases[] = {
      {owXmlParser::kMaxDepth, owXmlParser::kOk},
      {owXmlParser::kMaxDepth + 1, owXmlParser::kRefused},
      {100000, owXmlParser::kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    owXmlParser parser;
    EXPECT_EQ(ParseBytes(parser, xmltest::Nested(c.depth)), c.code);
    if (c.code == owXmlParser::kRefused) {
      EXPECT_EQ(std::u16string(parser.GetErrorString()), u"element nesting too deep");
      EXPECT_EQ(parser.GetCurrentLineNumber(), 1);
    }
    // The tree holds every level up to the limit and goes without recursion.
    const auto nodes = AllNodes(parser.GetRoot());
    // The same count holds for refused documents, because the elements up to the limit were stored
    // before the error. Levels start at 0, so the deepest node is at kMaxDepth - 1.
    EXPECT_EQ(nodes.size(), static_cast<size_t>(owXmlParser::kMaxDepth));
    EXPECT_EQ(nodes.back()->GetLevel(), owXmlParser::kMaxDepth - 1);
  }
}

TEST(owUtf8ToUtf16Test, ConvertsEveryLengthOfSequenceAndRun) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  // Lengths 7, 8 and 17 and sequences at varying offsets test the change between ASCII runs and
  // multibyte characters. Every malformed byte becomes one U+FFFD, so the cut two-byte rest gives
  // two. Some literals are split because a hex escape would otherwise take in following letters
  // such as "d" as further digits.
  const Case cases[] = {
      {"empty", "", u""},
      {"seven ASCII", "abcdefg", u"abcdefg"},
      {"eight ASCII", "abcdefgh", u"abcdefgh"},
      {"seventeen ASCII", "abcdefghijklmnopq", u"abcdefghijklmnopq"},
      {"two bytes at the end of a run", "abcdefg\xC3\xA9", u"abcdefg\u00e9"},
      {"three bytes inside a run",
       "abc\xE6\x97\xA5"
       "defghijk",
       u"abc\u65e5defghijk"},
      {"four bytes to a surrogate pair",
       "\xF0\x9F\x98\x80"
       "abcdefgh",
       u"\U0001F600abcdefgh"},
      {"only multibyte", "\xC3\xBC\xE6\x97\xA5\xF0\x9F\x98\x80", u"\u00fc\u65e5\U0001F600"},
      {"stray continuation byte",
       "ab\x80"
       "cd",
       u"ab\uFFFDcd"},
      {"cut sequence at the end", "abcdefgh\xE6\x97", u"abcdefgh\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One unit per byte is enough: sequences of one to three bytes give one unit and four bytes
    // give two. The filler would show up in the comparison if the returned count were larger than
    // what was written.
    std::vector<char16_t> out(c.utf8.size() + 1, u'#');
    const size_t units = owUtf8ToUtf16(c.utf8.data(), c.utf8.size(), out.data());
    EXPECT_EQ(std::u16string(out.data(), units), c.utf16);
    EXPECT_LE(units, c.utf8.size());
  }
}

// Handler that records the binding's events.
class Recorder : public owXml_A {
 public:
  void OnPostCreate() override {
    // The end-element switch stays off here. One test relies on that, and another turns the switch
    // on itself after Create.
    EnableStartElementHandler(true);
    EnableCharacterDataHandler(true);
  }
  void OnStartElement(const char16_t* name, const char16_t** attrs) override {
    events += u"<" + std::u16string(name);
    // Steps over name and value pairs until the null name; an element without attributes adds
    // nothing.
    for (; attrs[0]; attrs += 2) events += u" " + std::u16string(attrs[0]) + u"=" + attrs[1];
    events += u">";
  }
  void OnEndElement(const char16_t* name) override { events += u"</" + std::u16string(name) + u">"; }
  // Uses the count and does not expect a terminator. Text delivered in several pieces gives the
  // same record, since pieces are simply appended.
  void OnCharacterData(const char16_t* text, int count) override { events += std::u16string(text, count); }

  std::u16string events;
};

TEST(owXml_TTest, RoutesOnlyTheSwitchedOnCallbacks) {
  Recorder recorder;
  ASSERT_TRUE(recorder.Create("UTF-8", ""));
  const char doc[] = "<a k=\"\xC3\xA9\">x<b/>y</a>";
  // The length of -1 stands for a null-terminated buffer, which the array from the literal is.
  EXPECT_TRUE(recorder.Parse(doc, -1, true, 1));
  // No end-element events: that switch was left off.
  EXPECT_EQ(recorder.events, u"<a k=\u00e9>x<b>y");
}

TEST(owXml_TTest, ParsesUtf16Buffers) {
  Recorder recorder;
  ASSERT_TRUE(recorder.Create("UTF-16", nullptr));
  recorder.EnableEndElementHandler(true);
  const std::string doc = xmltest::Utf16Le(u"<a>\u00e9\U0001F600</a>", false);
  // The length is given in 16-bit units, hence half the byte count. The text's ten units, with the
  // surrogate pair counted as two, take twenty bytes.
  EXPECT_TRUE(recorder.Parse(doc.data(), static_cast<int>(doc.size() / 2), false, 2));
  // Ends the document with a final call that carries no data; the call before was not marked as
  // final.
  EXPECT_TRUE(recorder.Parse(nullptr, 0, true, 2));
  EXPECT_EQ(recorder.events, u"<a>\u00e9\U0001F600</a>");
}

TEST(owXml_TTest, AssertionReportWithoutParser) {
  struct Case {
    const char* name;
    void (*call)(Recorder&);
    int line;
  };
  // No Create has run, so each call must report and return a neutral value instead of using a
  // parser. The numbers are those expected in the report's text, not positions in this test, and
  // must match what the binding prints.
  const Case cases[] = {
      {"Parse", [](Recorder& r) { EXPECT_FALSE(r.Parse("<a/>", 4, true, 1)); }, 63},
      {"start switch", [](Recorder& r) { r.EnableStartElementHandler(true); }, 91},
      {"end switch", [](Recorder& r) { r.EnableEndElementHandler(true); }, 97},
      {"character switch", [](Recorder& r) { r.EnableCharacterDataHandler(true); }, 110},
      {"error code", [](Recorder& r) { EXPECT_EQ(r.GetErrorCode(), XML_ERROR_NONE); }, 225},
      {"line", [](Recorder& r) { EXPECT_EQ(r.GetCurrentLineNumber(), 0); }, 237},
      {"column", [](Recorder& r) { EXPECT_EQ(r.GetCurrentColumnNumber(), 0); }, 243},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    // Capturing has to start before the call and end before the checks, or the report would go to
    // the console and the search would find nothing.
    testing::internal::CaptureStdout();
    c.call(recorder);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(
        out.find("Assertion failed in file base\\owxml\\xml\\owXML, line " + std::to_string(c.line) + "."),
        std::string::npos)
        << out;
  }
}

TEST(owXml_TTest, DestroyAndRecreate) {
  Recorder recorder;
  ASSERT_TRUE(recorder.Create("UTF-8", nullptr));
  // Marked as final with the element still open, so the parse must fail and leave an error behind.
  EXPECT_FALSE(recorder.Parse("<a>", 3, true, 1));
  // Creating again without Destroy must give a fresh parser; the earlier error may not show in the
  // next parse or its code.
  ASSERT_TRUE(recorder.Create("UTF-8", nullptr));
  EXPECT_TRUE(recorder.Parse("<b/>", 4, true, 1));
  EXPECT_EQ(recorder.GetErrorCode(), XML_ERROR_NONE);
  recorder.Destroy();
  // The second call meets an object whose parser is already gone and must tolerate that.
  recorder.Destroy();
}

}  // namespace
