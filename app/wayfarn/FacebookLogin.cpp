/*
 * Builds the address of the login page and sorts the redirect that comes back into one of the
 * Redirect kinds. Nothing is stored here: the caller keeps the text from NewState, passes it to
 * AuthorizeAddress and hands the same text to ParseRedirect. AddressForTrace works on its own and
 * blanks secret values before an address is written out.
 */
#include "wayfarn/FacebookLogin.h"

#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

namespace FacebookLogin {

namespace {

// Encodes delimiters too, so a value cannot split the query: "a&b" becomes "a%26b".
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// The parameters of the fragment, else of the query.
QUrlQuery redirectParameters(const QUrl& url) {
  // Taken fully encoded, so that an encoded "&" inside a value does not count as a separator when
  // the items are split.
  QUrlQuery fragment(url.fragment(QUrl::FullyEncoded));
  if (fragment.hasQueryItem(QStringLiteral("access_token"))) return fragment;
  QUrlQuery query(url.query(QUrl::FullyEncoded));
  if (query.hasQueryItem(QStringLiteral("access_token"))) return query;
  // A denial comes in the query, other parameters in the fragment.
  return query.isEmpty() ? fragment : query;
}

}  // namespace

QString NewState() {
  quint64 words[2];
  QRandomGenerator::system()->fillRange(words);
  // number() drops leading zeros; padding each half to 16 digits keeps the text at 32 hex digits,
  // so a word of 0x1f gives fourteen zeros and "1f".
  return QString::number(words[0], 16).rightJustified(16, u'0') + QString::number(words[1], 16).rightJustified(16, u'0');
}

QString AuthorizeAddress(const QString& graphBase, const QString& appId, const QString& successPage,
                         const QString& scope, const QString& state) {
  return graphBase + QStringLiteral("/oauth/authorize?client_id=") + encoded(appId) +
         QStringLiteral("&redirect_uri=") + encoded(successPage) +
         QStringLiteral("&type=user_agent&display=popup&scope=") + encoded(scope) + QStringLiteral("&state=") +
         encoded(state);
}

RedirectResult_S ParseRedirect(const QString& address, const QString& successPage, const QString& state) {
  RedirectResult_S result;
  const QUrl url(address);
  const QUrl page(successPage);
  // Scheme and host ignore case, the path must match exactly. port() is -1 when the address names
  // none, so a port written on one side only is a mismatch. The result then stays kOther.
  if (!url.isValid() || url.scheme().compare(page.scheme(), Qt::CaseInsensitive) != 0 ||
      url.host().compare(page.host(), Qt::CaseInsensitive) != 0 || url.port() != page.port() ||
      url.path() != page.path())
    return result;
  const QUrlQuery parameters = redirectParameters(url);
  if (!parameters.hasQueryItem(QStringLiteral("access_token"))) {
    result.kind = parameters.queryItemValue(QStringLiteral("error_reason")) == QStringLiteral("user_denied")
                      ? Redirect::kDenied
                      : Redirect::kNoToken;
    return result;
  }
  const QString token = parameters.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded);
  // Tested before the state, so an empty token gives kEmptyToken even when the state is wrong. An
  // empty expected state matches nothing, and the token is handed out only with kToken.
  if (token.isEmpty()) {
    result.kind = Redirect::kEmptyToken;
  } else if (state.isEmpty() || parameters.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != state) {
    result.kind = Redirect::kWrongState;
  } else {
    result.kind = Redirect::kToken;
    result.token = token;
  }
  return result;
}

QString AddressForTrace(const QString& address) {
  static const QString kSecrets[] = {QStringLiteral("access_token"), QStringLiteral("code"),
                                     QStringLiteral("state")};
  QUrl url(address);
  for (bool inFragment : {false, true}) {
    QUrlQuery parameters(inFragment ? url.fragment(QUrl::FullyEncoded) : url.query(QUrl::FullyEncoded));
    bool changed = false;
    for (const QString& name : kSecrets) {
      if (!parameters.hasQueryItem(name)) continue;
      // Every occurrence goes and the bare name is put back at the end, so the trace still shows
      // that the parameter was there.
      parameters.removeAllQueryItems(name);
      parameters.addQueryItem(name, QString());
      changed = true;
    }
    // A part without secrets is not written back and keeps its form.
    if (!changed) continue;
    if (inFragment)
      url.setFragment(parameters.query(QUrl::FullyEncoded), QUrl::StrictMode);
    else
      url.setQuery(parameters.query(QUrl::FullyEncoded), QUrl::StrictMode);
  }
  return url.toString(QUrl::FullyEncoded);
}

}  // namespace FacebookLogin
