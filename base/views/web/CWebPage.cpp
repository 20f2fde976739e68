/*
 * Turns each request into script text, passes it to the bound browser's RunScript and brings the
 * answer back in a callback. SetDocument comes first: without a bound browser GetScript fails, and
 * GetScripts and CallJScript return false with nothing sent. The callbacks hold a weak reference
 * to m_alive, so an answer that arrives after this object's end is dropped before it touches a
 * member. ScanJScript stands apart: it reads plain text and needs no page.
 */
#include "CWebPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QVariantMap>

#include "CWebBrowser2.h"

void CWebPage::SetError(const QString& message) { m_error = QStringLiteral("JSCall Error:\n") + message; }

bool CWebPage::SetDocument(CWebBrowser2* browser) {
  // A null argument leaves an earlier binding in place.
  if (browser == nullptr) {
    SetError(QStringLiteral("NULL pointer"));
    return false;
  }
  m_browser = browser;
  return true;
}

bool CWebPage::GetScript(CWebBrowser2*& script) {
  // m_browser is a QPointer and turns null when the browser is destroyed, so a closed window fails
  // here like one never bound.
  script = m_browser;
  if (script == nullptr) {
    SetError(QStringLiteral("NULL pointer"));
    return false;
  }
  return true;
}

bool CWebPage::GetScripts(std::function<void(const QVariantList& scripts)> done) {
  CWebBrowser2* page = nullptr;
  if (!GetScript(page)) return false;
  page->RunScript(QStringLiteral("Array.prototype.map.call(document.scripts, function (s) {"
                                 " return { src: s.getAttribute('src') ? s.src : '', text: s.text }; })"),
                  [alive = std::weak_ptr<int>(m_alive), done = std::move(done)](const QVariant& value) {
                    if (!alive.expired() && done) done(value.toList());
                  });
  return true;
}

bool CWebPage::CallJScript(const QString& name, const QStringList& args, Result result) {
  CWebBrowser2* page = nullptr;
  if (!GetScript(page)) return false;
  // Name and arguments are JSON texts inside the script, so whatever they hold stays data.
  const QString quotedName =
      QString::fromUtf8(QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
  // Arguments a and b become ["a","b"], which apply() spreads over the parameters; an empty list
  // becomes [].
  const QString quotedArgs =
      QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(args)).toJson(QJsonDocument::Compact));
  // arg() with both texts fills the places in one pass, so a "%2" inside the name stays as it is;
  // chained calls would replace it.
  const QString script = QStringLiteral(
                             "(function () { try { var f = window[%1];"
                             " if (typeof f !== 'function') throw new TypeError(%1 + ' is not a function');"
                             " var v = f.apply(window, %2);"
                             " return { ok: true, value: v === undefined ? null : v };"
                             " } catch (e) { return { ok: false, message: String(e && e.message !== undefined"
                             " ? e.message : e) }; } })()")
                             .arg(quotedName, quotedArgs);
  page->RunScript(script, [this, alive = std::weak_ptr<int>(m_alive),
                           result = std::move(result)](const QVariant& value) {
    if (alive.expired()) return;
    // A value that is no map gives an empty one: ok is then false and the error reads "no result".
    const QVariantMap outcome = value.toMap();
    const bool ok = outcome.value(QStringLiteral("ok")).toBool();
    if (!ok) {
      SetError(outcome.contains(QStringLiteral("message")) ? outcome.value(QStringLiteral("message")).toString()
                                                           : QStringLiteral("no result"));
    }
    if (result) result(ok, outcome.value(QStringLiteral("value")));
  });
  return true;
}

// For "function add(a, b) {" offset ends at 8, the parentheses are at 12 and 17, the name is
// "add", the arguments are "a" and "b", and " {" remains.
QString CWebPage::ScanJScript(QString& text, QStringList& args) {
  args.clear();
  static const QRegularExpression separators(QStringLiteral("[ \\n\\r\\t]"));
  const QStringList tokens = text.split(separators);
  qsizetype offset = 0;
  bool comment = false;
  bool found = false;
  for (const QString& token : tokens) {
    const qsizetype start = offset;
    // Each separator is one character and a run of them yields empty tokens, so size plus one
    // keeps offset in step with the text.
    offset += token.size() + 1;
    if (comment) {
      comment = token != QLatin1String("*/");
      continue;
    }
    if (token == QLatin1String("/*")) {
      comment = true;
    } else if (token == QLatin1String("function")) {
      offset = start + token.size();
      found = true;
      break;
    }
  }
  if (!found) return QString();
  const qsizetype open = text.indexOf(u'(', offset);
  const qsizetype close = open < 0 ? -1 : text.indexOf(u')', open);
  if (close < 0) return QString();
  const QString name = text.mid(offset, open - offset).trimmed();
  for (const QString& arg : text.mid(open + 1, close - open - 1).split(u',', Qt::SkipEmptyParts))
    args.append(arg.trimmed());
  // The text is cut only once both parentheses are found, so repeated calls walk from one
  // declaration to the next.
  text = text.mid(close + 1);
  return name;
}
