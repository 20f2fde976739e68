#pragma once

#include <QString>

// The social network's user-agent login: the authorize address and the reading of the redirect
// that carries the access token in its fragment.
namespace FacebookLogin {

// A random text that the redirect must bring back unchanged.
QString NewState();

// graphBase + "/oauth/authorize?" with the application id, the redirect page, the display and the
// scope, every value percent-encoded, and the state.
QString AuthorizeAddress(const QString& graphBase, const QString& appId, const QString& successPage,
                         const QString& scope, const QString& state);

enum class Redirect {
  kOther,       // not the redirect page: an ordinary navigation
  kToken,       // the token came back with the right state
  kDenied,      // the user refused the login
  kNoToken,     // the redirect page without a token
  kEmptyToken,  // "access_token=" with nothing after it
  kWrongState,  // a token, but not for our request
};

struct RedirectResult_S {
  Redirect kind = Redirect::kOther;
  QString token;
};

// A redirect counts only when scheme, host and path equal the success page's. The token is the
// value of "access_token" in the fragment (or the query), up to the next "&".
RedirectResult_S ParseRedirect(const QString& address, const QString& successPage, const QString& state);

// The address with the values of "access_token" (and of any other secret parameter) left out, for
// the trace.
QString AddressForTrace(const QString& address);

}  // namespace FacebookLogin
