/*
 * Stores Flickr and locr accounts through the sharing functions and reads them back through the
 * registry settings, which return the list and fill in the active name. The two services differ:
 * Flickr keeps one record per user, while locr adds a row for each sign-in. The last test maps
 * result codes to the messages of both services.
 */
#include "wayfarn/PhotoSharingAccounts.h"

#include <gtest/gtest.h>

#include <vector>

#include "wayfarn/CRegistrySetting.h"
#include "TempDir.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

class PhotoSharingAccountsTest : public testsupport::TempDirTest {
 protected:
  PhotoSharingAccountsTest() { InstallWayfarnStrings(); }
  // Takes back the string table that the constructor installed, so that it does not stay set for
  // tests that run later in the same process.
  ~PhotoSharingAccountsTest() override { SetProgramStringTable(nullptr); }
  static std::u16string Active(const utWString_C& text) { return std::u16string(text.GetStr()); }
};

// Signing in again as a stored user keeps its stored record and makes it active.
TEST_F(PhotoSharingAccountsTest, ReauthorisedFlickrUserKeepsItsStoredRecord) {
  StoreFlickrAccount({u"1@N", u"ann", u"Ann", u"old", u"write"});
  StoreFlickrAccount({u"2@N", u"bob", u"Bob", u"b", u"write"});
  EXPECT_FALSE(FlickrAccountMissing());
  // Same id and user name as the first record but a new full name, token and permission; none of
  // the three replaces the stored value, and only the active name moves from bob to ann.
  StoreFlickrAccount({u"1@N", u"ann", u"Ann A", u"new", u"read"});
  utWString_C active;
  const std::list<CFlickrAuth_C> accounts = CRegistrySetting::g_GetFlickrAccounts(active);
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts.front().userName, u"ann");
  EXPECT_EQ(accounts.front().token, u"old");
  EXPECT_EQ(accounts.front().fullName, u"Ann");
  EXPECT_EQ(accounts.front().perms, u"write");
  EXPECT_EQ(accounts.back().userName, u"bob");
  EXPECT_EQ(Active(active), u"ann");
}

// The same locr account added twice is listed twice; the list stays readable.
TEST_F(PhotoSharingAccountsTest, SameLocrAccountTwiceIsListedTwice) {
  EXPECT_TRUE(LocrAccountMissing());
  StoreLocrAccount({u"joe", u"one"});
  StoreLocrAccount({u"max", u"m"});
  StoreLocrAccount({u"joe", u"two"});
  utWString_C active;
  std::list<CLocrAuth_C> accounts = CRegistrySetting::g_GetLocrAccounts(active);
  std::vector<std::u16string> names;
  for (const CLocrAuth_C& account : accounts) names.push_back(account.userName);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"joe", u"max", u"joe"}));
  // One stored entry per name: both rows read the last accepted password.
  EXPECT_EQ(accounts.front().password, u"two");
  EXPECT_EQ(accounts.back().password, u"two");
  EXPECT_EQ(Active(active), u"joe");

  EXPECT_FALSE(RemoveLocrAccount(u"nobody"));
  // One call takes away one joe row, so the second call still finds one and succeeds. If a call
  // removed both rows, the second would return false.
  ASSERT_TRUE(RemoveLocrAccount(u"joe"));
  ASSERT_TRUE(RemoveLocrAccount(u"joe"));
  accounts = CRegistrySetting::g_GetLocrAccounts(active);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts.front().userName, u"max");
  // No active name stored: the first listed one is active at the next load.
  EXPECT_EQ(Active(active), u"max");
}

TEST_F(PhotoSharingAccountsTest, MessagesOfTheResultCodes) {
  struct Case {
    int code;
    std::u16string flickr;
    std::u16string locr;
  };
  const Case cases[] = {
      {0, u"", u""},
      {1, u"Failed to do Flickr authorization!", u"ERROR"},
      {2, u"Server no response!", u"SERVER NO RESPONSE"},
      {3, u"Failed to open image file!", u"OPEN FILE FAILED"},
      {4, u"Failed to upload photos to Flickr!", u"UPLOAD FAILED"},
      {5, u"Failed to get photo size from Flickr!", u"PHOTO GETSIZE FALIED"},
      {7, u"", u"INVALID ACCOUNT"},
      {8, u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FlickrErrorText(c.code), c.flickr) << c.code;
    EXPECT_EQ(LocrErrorText(c.code), c.locr) << c.code;
  }
  // Upload codes have their own mapping: 1 gives the text that FlickrErrorText has for 4, while 2
  // reads the same in both and 7 is empty in both.
  EXPECT_EQ(FlickrUploadErrorText(1), u"Failed to upload photos to Flickr!");
  EXPECT_EQ(FlickrUploadErrorText(2), u"Server no response!");
  EXPECT_EQ(FlickrUploadErrorText(7), u"");
  // rfind with position 0 can match only at the start, so this tests the beginning of the message
  // and leaves the rest of it open.
  EXPECT_EQ(FlickrErrorText(6).rfind(u"Failed to set the map location of photos on Flickr!", 0), 0u);
}

}  // namespace
