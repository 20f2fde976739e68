#pragma once

#include <string>

// The addresses and the application id of the social upload, read from the settings beside the
// ones the web clients read (FacebookGraphAddress, WebAppAddress). The maker's addresses all
// derive from WebAppAddress; without it they are empty and nothing of the maker's is contacted.
struct FacebookWebConfig_S {
  std::u16string graphBase;         // no trailing slash
  std::u16string appID;
  std::u16string loginSuccessPage;  // the OAuth redirect page
  std::u16string homePage;
  std::u16string webRoot;           // no trailing slash
  std::u16string webAppBase;        // webRoot + "/webApp/Mirelo/V3.0"
  std::u16string extJSBase;         // webRoot + "/webApp/extJS/ext-3.2.1"
  std::u16string apiBase;           // webRoot + "/facebookApp/api_v2/"
  std::u16string makerHomePage;
  std::u16string defaultTripPicture;

  static FacebookWebConfig_S Read();
};
