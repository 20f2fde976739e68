/*
 * Builds the pages of the social pane as strings and searches them for exact fragments, so a
 * change in spacing or quoting inside a page can fail a test. The pages put outside values into
 * script, HTML and file addresses, and each place needs its own escaping, which the tests check
 * separately. The content policy written into the pages is checked along with them.
 */
#include "wayfarn/SocialPanePages.h"

#include <gtest/gtest.h>

#include <string>

#include "wayfarn/FacebookWebConfig.h"
#include "wayfarn/WayfarnStrings.h"
#include "utUtf8Text.h"

namespace {

// Both base addresses are derived from the root, so a test that changes the root moves every
// address of the page with it.
FacebookWebConfig_S Config(const std::u16string& root) {
  FacebookWebConfig_S config;
  config.webRoot = root;
  config.webAppBase = root + u"/webApp/Mirelo/V3.0";
  config.extJSBase = root + u"/webApp/extJS/ext-3.2.1";
  return config;
}

std::string Utf8(const std::u16string& text) { return utToUtf8(text.c_str()); }

TEST(SocialPanePagesTest, ManagePageEscapesItsValuesAndLimitsScriptsToTheServiceHost) {
  // Each value holds a character that would end its script string or the script element: an
  // apostrophe in the path, a closing script tag in the user id, a double quote in the caption.
  const std::string page = Utf8(SocialPanePages::ManagePage(Config(u"https://maker.example:8443"), u"/opt/it's/",
                                                            u"1'</script><b>", u"Del\"ete", 1));
  // Angle brackets become \x3c and \x3e because an HTML parser ends a script at its closing tag
  // even inside a quoted string; a backslash before the apostrophe alone would not prevent that.
  EXPECT_NE(page.find("var gUserID = '1\\'\\x3c/script\\x3e\\x3cb\\x3e';\n"), std::string::npos);
  EXPECT_NE(page.find("var gvoProdPath = '/opt/it\\'s/'; \n"), std::string::npos);
  EXPECT_NE(page.find("var strCapDelete = 'Del\\\"ete';\n"), std::string::npos);
  EXPECT_NE(page.find("var gWebServerPath = 'https://maker.example:8443';var gUserID"), std::string::npos);
  // The port belongs to the origin, so it has to appear in the policy as well as in the script
  // addresses.
  EXPECT_NE(page.find("script-src 'unsafe-inline' https://maker.example:8443;"), std::string::npos);
  EXPECT_NE(page.find("src='https://maker.example:8443/webApp/Mirelo/V3.0/js/facebook/manageFacebookPrjUI.js'"),
            std::string::npos);
  EXPECT_NE(page.find("gBrowserEngine = 'IE'; \n"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
}

TEST(SocialPanePagesTest, PlainHttpServiceGetsNoScriptOrigin) {
  const std::string page = Utf8(SocialPanePages::ManagePage(Config(u"http://maker.example"), u"/p/", u"1", u"D", 0));
  // An http root has no secure origin, so 'none' stands where the host would be.
  EXPECT_NE(page.find("script-src 'unsafe-inline' 'none';"), std::string::npos);
  EXPECT_NE(page.find("gBrowserEngine = 'CHROME'; \n"), std::string::npos);
}

// The page in place of the engine's error page names the host and the reason in the table's texts,
// runs no script, and escapes what the address holds.
TEST(SocialPanePagesTest, TheUnreachablePageNamesTheHostAndTheReason) {
  InstallWayfarnStrings();
  const std::string format = Utf8(LoadLangString(IDS_FB_DID_NOT_ANSWER).GetStr());
  const std::string title = Utf8(LoadLangString(IDS_FB_UNREACHABLE_TITLE).GetStr());
  const std::string hint = Utf8(LoadLangString(IDS_FB_UNREACHABLE_HINT).GetStr());
  ASSERT_FALSE(format.empty());
  // The host is given in its escaped form, since it is compared with the page's HTML. The last
  // address has no host to take out, and the page then shows the whole text, escaped.
  const struct {
    const char* address;
    int code;
    const char* host;  // as the page shows it
    uint32_t reason;   // 0: the engine's number
  } cases[] = {
      {"https://graph.facebook.com/oauth/authorize?x=1", -105, "graph.facebook.com", IDS_NET_NAME_NOT_FOUND},
      {"https://127.0.0.1:9/login", -102, "127.0.0.1", IDS_NET_REFUSED},
      {"https://www.facebook.com/", -7, "www.facebook.com", 0},
      {"<b>", -106, "&lt;b&gt;", IDS_NET_DISCONNECTED},
  };
  for (const auto& c : cases) {
    // A code without a text of its own, such as -7, falls back to the general text with the number
    // filled in.
    const utWString_C reason = c.reason != 0 ? LoadLangString(c.reason)
                                             : FormatLangString(LoadLangString(IDS_NET_ERROR_CODE).GetStr(), {c.code});
    const std::string said = Utf8(FormatLangString(utFromUtf8(format.c_str()).c_str(), {c.host, reason}).GetStr());
    const std::string page = Utf8(SocialPanePages::UnreachablePage(utFromUtf8(c.address), c.code));
    EXPECT_NE(page.find("<p>" + said + "</p>"), std::string::npos) << c.address << "\n" << page;
    EXPECT_NE(page.find("<title>" + title + "</title>"), std::string::npos) << c.address;
    EXPECT_NE(page.find("<h1>" + title + "</h1>"), std::string::npos) << c.address;
    EXPECT_NE(page.find("<p>" + hint + "</p>"), std::string::npos) << c.address;
    EXPECT_EQ(page.find("<b>"), std::string::npos) << c.address;
    EXPECT_NE(page.find("default-src 'none'"), std::string::npos) << c.address;
    // With default-src 'none' and no script-src to loosen it, the browser refuses scripts too.
    EXPECT_EQ(page.find("script-src"), std::string::npos) << c.address << "\n" << page;
  }
}

TEST(SocialPanePagesTest, SecureOrigin) {
  // User name, password, path, query and fragment are dropped, the host is put in lower case and
  // the port is kept.
  EXPECT_EQ(SocialPanePages::SecureOrigin(u"https://user:pw@Host.example:444/a/b?c#d"), u"https://host.example:444");
  EXPECT_EQ(SocialPanePages::SecureOrigin(u"http://host.example"), u"");
  EXPECT_EQ(SocialPanePages::SecureOrigin(u"file:///etc/"), u"");
}

TEST(SocialPanePagesTest, UploadPageLoadsOnlyTheProgramsFilesAndHoldsNoToken) {
  const std::string page = Utf8(SocialPanePages::UploadPage(u"/opt/way farn/", 1));
  EXPECT_NE(page.find("href='file:///opt/way%20farn/web/js/facebook/oxFacebookUI.css'"), std::string::npos);
  EXPECT_NE(page.find("src='file:///opt/way%20farn/web/js/facebook/oxFacebookUI.js'"), std::string::npos);
  // The search starts at the head element, so an address in what precedes it, such as a document
  // type, does not count.
  EXPECT_EQ(page.find("http://", page.find("<head>")), std::string::npos);
  EXPECT_EQ(page.find("https://"), std::string::npos);
  EXPECT_EQ(page.find("AccessToken"), std::string::npos);
  EXPECT_NE(page.find("<div id='appData' visible='false'></div>"), std::string::npos);
}

TEST(SocialPanePagesTest, PageNamesCycleThroughFive) {
  int counter = 0;
  std::string names;
  // The counter is passed by reference and carries the state between calls; after P4 the sixth
  // call returns to P0.
  for (int i = 0; i < 7; ++i) names += Utf8(SocialPanePages::NextPageName(u"P", counter)) + " ";
  EXPECT_EQ(names, "P0.htm P1.htm P2.htm P3.htm P4.htm P0.htm P1.htm ");
}

}  // namespace
