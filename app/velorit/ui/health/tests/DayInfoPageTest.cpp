/*
 * Builds the HTML page of one day and checks what a reader would see on it. Page turns a date
 * record, or null, and a weight unit into the page; BodyText strips the markup so that a whole
 * page compares with one string. The tests fill the record of kDay through the fixture's user and
 * search the raw page only where the markup itself matters.
 */
#include "velorit/ui/health/DayInfoPage.h"

#include <QRegularExpression>

#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDateRecord.h"
#include "velorit/ui/health/tests/HealthFixture.h"
#include "duUnits.h"

namespace {

class DayInfoPageTest : public HealthFixture {
 protected:
  ~DayInfoPageTest() override { CRegistrySetting::g_SetWeightUnit(0); }
  std::u16string Page(const CSportDateRecord* record, int32_t weightUnit = 0) {
    DayInfoPageUnits_S settings;
    settings.weightUnit = weightUnit;
    settings.units = &duUnits_C::Instance();
    settings.imageFolder = u"file:///images/";
    return DayInfoPageText(kDay, record, user, settings);
  }
  // The body's texts without markup, one blank between them.
  static std::string BodyText(const std::u16string& page) {
    QString body = QString::fromStdU16String(page);
    // The head is cut off first, so a title or style text does not count. Each tag becomes a blank
    // to keep neighbouring cells apart, and simplified() folds the runs of blanks into one.
    body = body.mid(body.indexOf(QStringLiteral("<body>")));
    body.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    return body.simplified().toStdString();
  }
  const CSportDate kDay{2024, 5, 6};
};

TEST_F(DayInfoPageTest, AFixtureDayReadsAsThePageSaysIt) {
  user->SetWeight(100.0);
  // 349.9 / 41 is about 8.534, shown as 8.5 km. The 3900 seconds read as 1hour5min and put the
  // finish at 13:05:00.
  StoreTrack(u"Evening ride", kDay, 349.9 / 41.0, CSportObj::kCycling, 65 * 60);
  ASSERT_EQ(SaveAndReopen(), 0);
  user->SetWeight(100.0);
  CSportDateRecord* record = user->GetDateRecord(kDay);
  record->SetWeight(80.0);
  record->SetBloodPressure(120, 0);
  record->AddFood(2, utWString_C(u"Soup"), utWString_C(u"1 bowl"), 180.0);
  record->AddFood(0, utWString_C(u"Egg"), utWString_C(u"2"), 150.0);
  record->AddFood(2, utWString_C(u"Rice"), utWString_C(u"1"), 200.0);
  record->AddFood(7, utWString_C(u"Odd"), utWString_C(u"1"), 99.0);
  record->SetIntakeCalories(530.0);
  const std::u16string page = Page(record, 1);
  // 80 kg are 176.4 pounds. Foods are grouped by meal, not by the order of adding, so the egg
  // comes before the soup. The total is 150 + 180 + 200 = 530; the food of type 7 is neither
  // listed nor counted.
  EXPECT_EQ(BodyText(page),
            "Date: 2024/05/06 Workout Time: 1hour5min Distance: 8.5 km Calories: 349 KCals "
            "Fitness Edit Weight: 176.4 pound Weight Goal: -- Calories Intakes 530.0KCals Blood Pressure: 120 / 0 "
            "Diet Record Edit Breakfast Egg(2) 150.0 KCals Dinner Soup(1 bowl) 180.0 KCals Rice(1) 200.0 KCals "
            "Total: 530.0 KCals Track Information Track Name: Evening ride Start Time: 12:00:00 Finish Time: 13:05:00 "
            "Total Time: 00:00:00 Moving Time: 01:05:00 Distance: 8.5km Average Speed: 0.00km/h");
  // The buttons' pictures are local.
  EXPECT_NE(page.find(u"url('file:///images/square-blue-left.gif')"), std::u16string::npos);
  EXPECT_EQ(page.find(u"http:"), std::u16string::npos);
  EXPECT_EQ(page.find(u"https:"), std::u16string::npos);
}

TEST_F(DayInfoPageTest, ADayWithoutRecordShowsDashesAndOnlyFoodsOfKnownMeals) {
  EXPECT_EQ(BodyText(Page(nullptr)),
            "Date: 2024/05/06 Workout Time: -- Distance: -- Calories: -- KCals Fitness Edit Weight: -- "
            "Weight Goal: -- Diet Record Edit");
  CSportDateRecord* record = user->GetDateRecord(kDay);
  record->AddFood(7, utWString_C(u"Odd"), utWString_C(u"1"), 99.0);
  EXPECT_EQ(BodyText(Page(record)).find("Total"), std::string::npos) << "a food of type 7 alone gives no total";
}

TEST_F(DayInfoPageTest, BodyFatWithoutARecordedWeightShowsAFatMassOfZero) {
  // The earlier weight must not leak into the fat mass: 20 % of it would be 16.0 kg, while the day
  // itself has no weight and gives 0.0.
  CSportDateRecord* before = user->GetDateRecord(CSportDate(2024, 5, 1));
  before->SetWeight(80.0);
  CSportDateRecord* record = user->GetDateRecord(kDay);
  record->SetBodyFat(20.0);
  record->SetIntakeCalories(1500);
  const std::string text = BodyText(Page(record));
  EXPECT_NE(text.find("Body Fat: 20.0 %(0.0 kg) Calories Intakes 1500.0KCals"), std::string::npos) << text;
  record->SetWeight(80.0);
  EXPECT_NE(BodyText(Page(record)).find("Body Fat: 20.0 %(16.0 kg)"), std::string::npos);
}

TEST_F(DayInfoPageTest, EveryTextOfTheRecordIsWrittenAsText) {
  // Holds the five characters that HTML escapes, so one left as it is would change the page's
  // markup.
  const std::u16string hostile = u"</td><script>location='cmd:editInfo'</script>&\"";
  CSportDateRecord* record = user->GetDateRecord(kDay);
  record->AddFood(0, utWString_C(hostile.c_str()), utWString_C(hostile.c_str()), 10.0);
  record->SetDiary(utWString_C(u"a<b\nc"));
  const std::u16string page = Page(record);
  EXPECT_EQ(page.find(u"<script>location"), std::u16string::npos);
  EXPECT_NE(page.find(u"&lt;/td&gt;&lt;script&gt;location=&#39;cmd:editInfo&#39;&lt;/script&gt;&amp;&quot;"),
            std::u16string::npos);
  // The line break of the diary becomes a tag of the page, while the < typed by the user stays
  // text.
  EXPECT_NE(page.find(u"a&lt;b<br />c"), std::u16string::npos);
}

}  // namespace
