/*
 * Checks a browser login that is steered by addresses. One address is built to open the service's
 * authorization page, and an address the browser reaches later is sorted into a token, a denial,
 * an incomplete answer or an unrelated page. The state ties the two halves together: a token is
 * handed out only when the redirect repeats the state of the request. The making of states and the
 * shortened address for the trace are tested as well.
 */
#include "wayfarn/FacebookLogin.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

namespace {

using FacebookLogin::Redirect;

const QString kPage = QStringLiteral("https://www.facebook.com/connect/login_success.html");
const QString kState = QStringLiteral("5f2c");

TEST(FacebookLoginTest, RedirectCases) {
  struct Case {
    const char* address;
    Redirect kind;
    const char* token;
  };
  // Scheme, host and path have to match the page as a whole; a page address that appears within a
  // longer host, a path or a query value gives kOther. Token and state are read from the fragment
  // in either order, while a denial arrives in the query. An answer with neither token nor state
  // gives kNoToken, so the missing token is noticed before the missing state.
  const Case cases[] = {
      {"https://www.facebook.com/connect/login_success.html#access_token=EA%2BB1&expires_in=5183&state=5f2c",
       Redirect::kToken, "EA+B1"},
      {"https://www.facebook.com/connect/login_success.html#state=5f2c&access_token=T2", Redirect::kToken, "T2"},
      {"https://www.facebook.com/connect/login_success.html?error_reason=user_denied&error=access_denied",
       Redirect::kDenied, ""},
      {"https://evil.example/www.facebook.com/connect/login_success.html#access_token=T&state=5f2c", Redirect::kOther,
       ""},
      {"https://www.facebook.com.evil.example/connect/login_success.html#access_token=T&state=5f2c", Redirect::kOther,
       ""},
      {"http://www.facebook.com/connect/login_success.html#access_token=T&state=5f2c", Redirect::kOther, ""},
      {"https://www.facebook.com/connect/login_success.html.x#access_token=T&state=5f2c", Redirect::kOther, ""},
      {"https://www.facebook.com/dialog/oauth?redirect_uri=https://www.facebook.com/connect/login_success.html",
       Redirect::kOther, ""},
      {"https://www.facebook.com/connect/login_success.html#access_token=T&state=other", Redirect::kWrongState, ""},
      {"https://www.facebook.com/connect/login_success.html#access_token=T", Redirect::kWrongState, ""},
      {"https://www.facebook.com/connect/login_success.html#expires_in=5183", Redirect::kNoToken, ""},
      {"https://www.facebook.com/connect/login_success.html#access_token=&state=5f2c", Redirect::kEmptyToken, ""},
  };
  for (const Case& c : cases) {
    const FacebookLogin::RedirectResult_S result = FacebookLogin::ParseRedirect(QString::fromUtf8(c.address), kPage, kState);
    EXPECT_EQ(result.kind, c.kind) << c.address;
    // The token is compared after percent decoding, so %2B has to come back as a plus sign. For a
    // kind other than kToken it is empty, even when the address held one.
    EXPECT_EQ(result.token.toStdString(), c.token) << c.address;
  }
}

// A null and an empty QString compare equal, so a plain comparison would accept this redirect. An
// empty expected state has to match nothing.
TEST(FacebookLoginTest, NoStateMatchesAnEmptyExpectedState) {
  const auto result = FacebookLogin::ParseRedirect(
      QStringLiteral("https://www.facebook.com/connect/login_success.html#access_token=T&state="), kPage, QString());
  EXPECT_EQ(result.kind, Redirect::kWrongState);
}

TEST(FacebookLoginTest, AuthorizeAddressEncodesEveryValue) {
  const QString address = FacebookLogin::AuthorizeAddress(QStringLiteral("https://graph.facebook.com"),
                                                          QStringLiteral("123456789012345"), kPage,
                                                          QStringLiteral("user_photos,publish_stream"), kState);
  EXPECT_TRUE(address.startsWith(QStringLiteral("https://graph.facebook.com/oauth/authorize?client_id=123456789012345&")));
  EXPECT_TRUE(address.contains(
      QStringLiteral("redirect_uri=https%3A%2F%2Fwww.facebook.com%2Fconnect%2Flogin_success.html&")));
  EXPECT_TRUE(address.contains(QStringLiteral("&type=user_agent&display=popup&scope=user_photos%2Cpublish_stream&")));
  const QUrlQuery query(QUrl(address).query());
  // Decoding has to give back the page address exactly, which shows that it was encoded once and
  // not twice.
  EXPECT_EQ(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), kPage);
  EXPECT_EQ(query.queryItemValue(QStringLiteral("state")), kState);
}

TEST(FacebookLoginTest, StatesDiffer) {
  // A repeated state would let the answer to one login match another, so two calls in a row have
  // to differ.
  const QString first = FacebookLogin::NewState();
  EXPECT_EQ(first.size(), 32);
  EXPECT_NE(first, FacebookLogin::NewState());
}

// Both the code in the query and the token in the fragment have to go, while expires_in stays
// readable in the trace.
TEST(FacebookLoginTest, TraceAddressHoldsNoToken) {
  const QString trace = FacebookLogin::AddressForTrace(QStringLiteral(
      "https://www.facebook.com/connect/login_success.html?code=C1#access_token=SECRET&expires_in=50&state=S9"));
  EXPECT_FALSE(trace.contains(QStringLiteral("SECRET")));
  EXPECT_FALSE(trace.contains(QStringLiteral("C1")));
  EXPECT_TRUE(trace.contains(QStringLiteral("expires_in=50")));
  EXPECT_TRUE(trace.startsWith(QStringLiteral("https://www.facebook.com/connect/login_success.html")));
}

}  // namespace
