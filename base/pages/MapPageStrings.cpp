/*
 * Converts Qt strings to the forms a map page needs, namely wide text, script string content and
 * file addresses, and holds a ready piece of advice as HTML.
 */
#include "MapPageStrings.h"

#include <QUrl>

#include <string>

#include "vrkPageEscape.h"

namespace MapPageStrings {

utWString_C Wide(const QString& text) { return utWString_C(text.toStdU16String().c_str()); }

QString JsString(const QString& text) {
  std::u16string out;
  // Escapes the inside of the string; the surrounding quotes are left to the caller.
  vrkPageEscape::AppendJsString(out, text.toStdU16String().c_str());
  return QString::fromStdU16String(out);
}

// A space in the path, for example, becomes %20.
QString FileAddress(const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

// Already markup, with "&gt;" for the menu arrow, so escaping it again would show the tags as
// text.
const char16_t kBlockedContentAdvice[] =
    u"<p>If you see this message when blocked by viewing active content(Google Map), please click \"Allow Blocked "
    u"Content\" to show the active content(Google Map).</p>"
    u"<p>Or change your Internet Explorer options:</p>"
    u"<ol>"
    u"<li>In Internet Explorer, go to <strong>Tools &gt; Internet Options</strong>.</li>"
    u"<li>Select the <strong>Advanced </strong>tab.</li>"
    u"<li>Go to the <strong>Security </strong>section.</li>"
    u"<li>Select the <strong>Allow active content from CDs to run on My Computer</strong> check box.</li>"
    u"<li>Select the <strong>Allow active content to run in files on My Computer</strong> check box.</li>"
    u"<li>Click <strong>OK</strong> to save your changes.</li>"
    u"</ol>";

}  // namespace MapPageStrings
