#include "CPlacemarkPropDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <string>

#include "CRegistrySetting.h"
#include "DtedTileCache.h"
#include "PlanFixture.h"
#include "QtAppTest.h"
#include "TestHttpServer.h"

namespace {

// The one QApplication of the test program, for a fixture that is not a widget test.
struct QtApp : testsupport::QtAppTest {
  using QtAppTest::app;
};

// Every sample of the served tile holds 200 plus its row.
std::string TileBytes() {
  std::string bytes;
  for (int32_t i = 0; i < DtedTileCache::kSamples; ++i) {
    const uint16_t v = static_cast<uint16_t>(200 + i / 120);
    bytes.push_back(static_cast<char>(v & 0xff));
    bytes.push_back(static_cast<char>(v >> 8));
  }
  return bytes;
}

class CPlacemarkAltitudeTest : public PlanFixtureOn<testsupport::WebServiceTest> {
 protected:
  CPlacemarkAltitudeTest() { QtApp::app(); }
};

TEST_F(CPlacemarkAltitudeTest, TheAltitudeComesFromTheServedTileIntoTheCopy) {
  // Fifty degrees east, where no other test asks for a tile.
  const double latitude = 0.05;
  const double longitude = 50.05;
  DtedCell_S cell;
  ASSERT_TRUE(FindDtedCell(latitude, longitude, cell));
  const std::u16string tile = cell.TilePath();
  server_.Serve("/DTED/" + std::string(tile.begin(), tile.end()), testsupport::ServedReply(200, TileBytes()));
  SetSetting(u"DtedServerAddress", server_.HttpBase());
  const int32_t expected = 200 + cell.sample / 120;

  struct Case {
    int32_t unit;
    QString text;
  };
  const Case cases[] = {
      {0, QStringLiteral("%1 m").arg(expected)},
      {1, QStringLiteral("%1 ft").arg(static_cast<int>(expected * 3.2808399))},
  };
  for (const Case& c : cases) {
    CRegistrySetting::g_SetDistanceUnit(c.unit);
    PlaceMarkProp_S record;
    record.name = utWString_C(u"Hut");
    record.latitude = latitude;
    record.longitude = longitude;
    record.altitude = 1.0;
    CPlacemarkPropDlg dialog(record);
    EXPECT_EQ(dialog.AltitudeText()->text(), c.text) << c.unit;
    dialog.accept();
    EXPECT_EQ(dialog.Record().altitude, expected) << "the looked-up height, not the caller's";
  }
  EXPECT_EQ(server_.Requests().size(), 1u) << "fetched once, then read from the cache";
}

}  // namespace
