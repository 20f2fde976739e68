/*
 * Gathers the addresses of the social upload from the web settings, with public defaults for the
 * network's own pages, and builds the maker's addresses on one root.
 */
#include "wayfarn/FacebookWebConfig.h"

#include "WebSettings.h"

namespace {

// Drops every slash at the end, so paths can be joined with a leading slash; a text of slashes
// alone becomes empty.
std::u16string withoutTrailingSlash(std::u16string address) {
  while (!address.empty() && address.back() == u'/') address.pop_back();
  return address;
}

}  // namespace

FacebookWebConfig_S FacebookWebConfig_S::Read() {
  FacebookWebConfig_S config;
  config.graphBase = withoutTrailingSlash(ReadWebSetting(u"FacebookGraphAddress", u"https://graph.facebook.com"));
  config.appID = ReadWebSetting(u"FacebookAppID", u"");
  config.loginSuccessPage =
      ReadWebSetting(u"FacebookLoginPage", u"https://www.facebook.com/connect/login_success.html");
  config.homePage = ReadWebSetting(u"FacebookHomePage", u"https://www.facebook.com/");
  config.webRoot = withoutTrailingSlash(ReadWebSetting(u"WebAppAddress", u""));
  // webAppBase is set first because the default trip picture is built on it.
  if (!config.webRoot.empty()) {
    config.webAppBase = config.webRoot + u"/webApp/Mirelo/V3.0";
    config.extJSBase = config.webRoot + u"/webApp/extJS/ext-3.2.1";
    config.apiBase = config.webRoot + u"/facebookApp/api_v2/";
    config.makerHomePage = ReadWebSetting(u"MakerHomePage", (config.webRoot + u"/").c_str());
    config.defaultTripPicture =
        ReadWebSetting(u"DefaultTripPicture", (config.webAppBase + u"/images/defaultTrip.png").c_str());
  }
  return config;
}
