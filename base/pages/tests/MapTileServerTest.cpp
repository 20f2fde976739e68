/*
 * Checks how stored settings turn into a tile server and how that server reaches the map page in
 * the query of a local file address. The settings cases write text values under the key path and
 * value names that the struct declares, into a settings file of their own, and then compare all
 * three fields. The page cases need no settings: they build the server by hand and take the
 * finished address apart again.
 */
#include "MapTileServer.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

#include "CSettingKey.h"
#include "TempDir.h"

namespace {

class MapTileServerTest : public testsupport::TempDirTest {
 protected:
  // Has to run after the case has set KESTAV_SETTINGS_FILE, since the case's own file is meant to
  // receive the value.
  static void Store(const char16_t* name, const char16_t* text) {
    CSettingKey(MapTileServer::kKeyPath, platform::RegKey::currentUser()).SetText(name, text);
  }
};

TEST_F(MapTileServerTest, SettingsGiveTheServerItsCreditAndItsPhysicalTiles) {
  struct Case {
    const char* name;
    const char16_t* server;       // nullptr: not stored
    const char16_t* attribution;  // nullptr: not stored
    const char16_t* physical;     // nullptr: not stored
    QString url;
    QString credit;
    QString physicalUrl;
  };
  const QString osm = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
  const QString osmCredit = QStringLiteral("\u00a9 OpenStreetMap contributors");
  const QString terrain = QStringLiteral("http://127.0.0.1:8080/terrain/{z}/{x}/{y}.png");
  // Blank text counts as not stored: with the server "  " the credit "Mine" is dropped too and the
  // default pair is expected. Blanks around an address are trimmed. An own server without a stored
  // credit gets an empty one, since the default credit belongs to the default tiles.
  const Case cases[] = {
      {"nothing stored", nullptr, nullptr, nullptr, osm, osmCredit, ""},
      {"blank server", u"  ", u"Mine", u" ", osm, osmCredit, ""},
      {"own server and credit", u"http://tiles.example/{z}/{x}/{y}.png", u"\u00a9 Example", nullptr,
       "http://tiles.example/{z}/{x}/{y}.png", QStringLiteral("\u00a9 Example"), ""},
      {"own server without credit", u" http://127.0.0.1:8080/{z}/{x}/{y} ", nullptr, nullptr,
       "http://127.0.0.1:8080/{z}/{x}/{y}", "", ""},
      {"physical tiles beside the standard layer", nullptr, nullptr, u" http://127.0.0.1:8080/terrain/{z}/{x}/{y}.png",
       osm, osmCredit, terrain},
      {"physical tiles beside an own server", u"http://127.0.0.1:8080/{z}/{x}/{y}", u"Local",
       u"http://127.0.0.1:8080/terrain/{z}/{x}/{y}.png",
       "http://127.0.0.1:8080/{z}/{x}/{y}", "Local", terrain},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps a value stored by an earlier case from filling in one that
    // a later case leaves out.
    testsupport::TempDir settings;
    testsupport::ScopedEnv file("KESTAV_SETTINGS_FILE", (settings / "settings.db").string());
    if (c.server) Store(MapTileServer::kServerValue, c.server);
    if (c.attribution) Store(MapTileServer::kAttributionValue, c.attribution);
    if (c.physical) Store(MapTileServer::kPhysicalServerValue, c.physical);
    const MapTileServer server = MapTileServer::FromSettings();
    EXPECT_EQ(server.url, c.url) << c.name;
    EXPECT_EQ(server.attribution, c.credit) << c.name;
    EXPECT_EQ(server.physicalUrl, c.physicalUrl) << c.name;
  }
}

TEST(MapPageUrlTest, CarriesTheServerUnchangedInTheQueryOfTheFoldersMapPage) {
  // The address has "?", "&" and "+" of its own and the credit has "&", "<" and "%", which would
  // split or change the page's query if they went in unencoded.
  const MapTileServer server{QStringLiteral("http://127.0.0.1:1/t/{z}/{x}/{y}.png?key=a+b&style=2"),
                             QStringLiteral("\u00a9 A & B <i>c</i> 100%"), QString()};
  const QUrl page = MapPageUrl(server, QStringLiteral("/opt/Kestav Suite/Velorit/web/"));
  EXPECT_TRUE(page.isLocalFile());
  EXPECT_EQ(page.toLocalFile(), QStringLiteral("/opt/Kestav Suite/Velorit/web/map.html"));
  const QUrlQuery query(page);
  EXPECT_EQ(query.queryItemValue(QStringLiteral("tiles"), QUrl::FullyDecoded), server.url);
  EXPECT_EQ(query.queryItemValue(QStringLiteral("attribution"), QUrl::FullyDecoded), server.attribution);
  // Two items show that "&style=2" stayed part of the tile address and did not become an item of
  // the page's query.
  EXPECT_EQ(query.queryItems().size(), 2);
}

TEST(MapPageUrlTest, IsEmptyWithoutAWebFolder) {
  EXPECT_TRUE(
      MapPageUrl(MapTileServer{QStringLiteral("http://x/{z}/{x}/{y}"), QString(), QString()}, QString()).isEmpty());
}

}  // namespace
