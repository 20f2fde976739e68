#pragma once

#include "utTextBuf.h"

// Text for the XML writers of the exchange formats. Both drop the units that XML 1.0 does not
// allow (controls other than TAB, LF and CR, U+FFFE and U+FFFF) and the surrogates without their
// pair, which have no UTF-8 form; a null text counts as empty.
// Both return false when memory runs out.

// The text as element content or attribute value: '&', '<', '>', '"' and '\'' become entities.
bool AppendXmlEscaped(utTextBuf_C& out, const char16_t* text);
// "<![CDATA[" text "]]>"; an "]]>" inside the text is split across two sections, so no text can
// end the section early.
bool AppendCData(utTextBuf_C& out, const char16_t* text);
