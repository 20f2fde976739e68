#include <gtest/gtest.h>

#include <string>

#include "wayfarn/CFlickrAPI.h"
#include "wayfarn/CLocrAPI.h"
#include "wayfarn/PhotoSharingAccounts.h"
#include "TestHttpServer.h"
#include "WebText.h"

// This executable has no run path to the crypto module, as a program whose module is missing:
// no request that must be signed is sent, and the message names the module.
namespace {

class PhotoServicesWithoutCryptoTest : public testsupport::WebServiceTest {};

TEST_F(PhotoServicesWithoutCryptoTest, SignedRequestsAreNotSent) {
  SetSetting(u"FlickrRestAddress", server_.HttpsBase() + "/rest/");
  SetSetting(u"FlickrUploadAddress", server_.HttpsBase() + "/upload/");
  SetSetting(u"LocrApiAddress", server_.HttpsBase());
  std::u16string frob;
  EXPECT_EQ(CFlickrAPI::GetFrob(frob), kSigningUnavailable);
  std::u16string photoId, image;
  EXPECT_EQ(CFlickrAPI(CFlickrAuth_C{}).UploadPhoto(u"/no/photo.jpg", CUploadPhotoInfo{}, photoId, image),
            kSigningUnavailable);
  const CLocrAuth_C account{u"joe", u"secret"};
  EXPECT_EQ(CLocrAPI(account).CheckAccount(), kSigningUnavailable);
  EXPECT_EQ(CLocrAPI(account).UploadPhoto(u"/no/photo.jpg", CUploadPhotoInfo{}), kSigningUnavailable);
  EXPECT_TRUE(server_.Requests().empty());

  const std::u16string text = SigningFailureText();
  EXPECT_NE(text.find(u"libsuite_crypto.so"), std::u16string::npos);
  EXPECT_EQ(FlickrErrorText(kSigningUnavailable), text);
  EXPECT_EQ(FlickrUploadErrorText(kSigningUnavailable), text);
  EXPECT_EQ(LocrErrorText(kSigningUnavailable), text);
}

}  // namespace
