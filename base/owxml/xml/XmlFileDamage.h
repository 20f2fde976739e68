#pragma once

#include <string>

// Why an XML file that a reader gave up on cannot be read as XML: "the file is empty", or expat's
// reason with the line and column where the document stops being well-formed. Empty when the file
// is well-formed XML (its content is what the reader did not take) or cannot be opened.
std::u16string XmlFileDamage(const char16_t* path);
