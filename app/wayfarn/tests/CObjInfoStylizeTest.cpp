/*
 * Renders the info page of one place through CPoiInfoStylize and checks the HTML, then tests the
 * row helpers and the rating scales on their own. The fixture builds a project with a parent type,
 * a child type and a place of the child type. A test adds value definitions to either type with
 * Value(), which also fills them in for the place, and calls Page() for the finished text.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QMap>

#include "wayfarn/CObjInfoStylize.h"
#include "wayfarn/CRatingImageList.h"
#include "wayfarn/tests/TravelProjectFixture.h"
#include "wayfarn/WayfarnStrings.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkValueDef.h"

namespace {

class CObjInfoStylizeTest : public TravelProjectFixture {
 protected:
  void SetUp() override {
    TravelProjectFixture::SetUp();
    InstallWayfarnStrings();
    project_->CreateGlobalMap();
    root_ = project_->GetStore()->CreateType(kVrkTypeD, u"Root", u"RootIcon", nullptr, 9);
    type_ = project_->GetStore()->CreateType(kVrkTypeD, u"Place", u"PlaceIcon", root_, 9);
    // The name holds markup and a letter outside ASCII to show the escaping; longitude comes
    // before latitude.
    poi_ = project_->GetStore()->CreatePOI(kVrkPOI, u"Caf\u00e9 <b>", duPoint_C(0, 0), duCoordinate_C(121.5, 25.5, 0), type_,
                                           nullptr, 0);
    files_.programFolder = QStringLiteral("/prog/");
    // Gives no icon file, so the page falls back to Generic_Type.png.
    files_.iconPath = [](const QString&) { return QString(); };
    // Looks the name up when it is asked for, so a test can fill attachments_ after the set-up; an
    // unknown name gives an empty string.
    files_.attachment = [this](const QString& name) { return attachments_.value(name); };
  }
  void Value(vrkType_C* type, const char16_t* name, uint8_t kind, const char16_t* text) {
    vrkValD_C* def = CreateValueDef(project_.get(), name, type, kind, nullptr, false);
    SetObjectValue(project_.get(), text, poi_, def);
  }
  QString Page(int unit = 1) {
    CPoiInfoStylize page(poi_, files_);
    page.m_nUnitSetting = unit;
    QString html;
    page.Stylize(html);
    return html;
  }
  QString Picture(int width) {
    const QString path = QString::fromStdString((tempPath() / ("w" + std::to_string(width) + ".png")).string());
    QImage image(width, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(path);
    return path;
  }

  vrkType_C* root_ = nullptr;
  vrkType_C* type_ = nullptr;
  vrkPOI_C* poi_ = nullptr;
  InfoPageFiles_S files_;
  QMap<QString, QString> attachments_;
};

TEST_F(CObjInfoStylizeTest, RowsOfEachKindInTheirOrder) {
  Value(root_, u"Rating", 9, u"Good");
  Value(type_, u"Site", 10, u"  example.org/a?b");
  Value(type_, u"Open", 3, u"1");
  Value(type_, u"_Note", 12, u"first\n\nthird");
  Value(type_, u"Plain", 1, u"a<b\nc");
  Value(type_, u"Story", 12, u"one line");
  Value(type_, u"Tour", 11, u"walk.MP3");
  Value(type_, u"Empty", 1, u"");
  const QString html = Page();
  // The order of the page, not of the calls above: _Note is set fourth but comes last. Site loses
  // its leading blanks, Open turns 1 into Yes, Plain keeps its line break, and the blank line in
  // _Note is dropped. Tour gets a link but no play picture, as its ending is in capitals.
  const QStringList expected = {
      QStringLiteral("<span class=POIHdr>Caf\u00e9 &lt;b&gt;</span>"),
      QStringLiteral("25.500000\u00b0"),
      QStringLiteral("Generic_Type.png\" alt=\"PlaceIcon\">&nbsp;<span class=TypeName>Place</span>"),
      QStringLiteral("<span class=GoldLabel>Rating</span>&nbsp;&nbsp;<img src=\"file:///prog/web/images/Res/Rating_3.png\">"),
      QStringLiteral("<a href=\"http://example.org/a?b\"> example.org/a?b </a>"),
      QStringLiteral("<span class=ContentsColor>Yes</span>"),
      QStringLiteral("<span class=ContentsColor>a&lt;b\nc</span>"),
      QStringLiteral("<span class=ContentsColor>one line</span>"),
      QStringLiteral("<span class=GoldLabel>Tour</span>&nbsp;&nbsp;<a href=\""),
      QStringLiteral("note.png\"></a>&nbsp;&nbsp;<span class=ContentsColor>first<br />third</span>"),
  };
  // The search goes on from the last match, so a part out of order counts as missing; after a miss
  // the position stays, and the remaining parts are still checked.
  qsizetype at = 0;
  for (const QString& part : expected) {
    const qsizetype next = html.indexOf(part, at);
    EXPECT_GE(next, at) << part.toStdString() << "\n" << html.toStdString();
    if (next >= 0) at = next;
  }
  EXPECT_FALSE(html.contains(QStringLiteral("Empty")));
  EXPECT_FALSE(html.contains(QStringLiteral("play.png")));
}

TEST_F(CObjInfoStylizeTest, PhotosBySizeAndPositionByUnit) {
  // 299 and 300 pixels lie on the two sides of the limit from which a photo is shown small.
  attachments_[QStringLiteral("narrow.png")] = Picture(299);
  attachments_[QStringLiteral("wide.png")] = Picture(300);
  Value(type_, u"Narrow", 15, u"narrow.png");
  Value(type_, u"Wide", 15, u"wide.png");
  const QString html = Page(0);
  EXPECT_TRUE(html.contains(QStringLiteral("alt=\"narrow.png\" class=\"normal\">")));
  EXPECT_TRUE(html.contains(QStringLiteral("alt=\"wide.png\" class=\"small\"></a>")));
  // Unit 0 writes degrees, minutes and seconds: the half degree in 25.5 becomes 30 minutes.
  EXPECT_TRUE(html.contains(QStringLiteral("25\u00b030'0\"N")));
  EXPECT_TRUE(html.contains(QStringLiteral("121\u00b030'0\"E")));
}

TEST_F(CObjInfoStylizeTest, HelpersOfTheRows) {
  struct Link {
    const char* value;
    const char* html;
  };
  for (const Link& c : {Link{"https://a.b/", "<a href=\"https://a.b/\"> https://a.b/ </a>"},
                        Link{"HTTP://a.b", "<a href=\"http://HTTP://a.b\"> HTTP://a.b </a>"},
                        Link{"javascript:x", "<a href=\"http://javascript:x\"> javascript:x </a>"}})
    EXPECT_EQ(CObjInfoStylize::WriteLink(QString::fromLatin1(c.value)), QString::fromLatin1(c.html));
  for (const auto& [name, audio] : std::vector<std::pair<const char*, bool>>{
           {"a.mp3", true}, {"a.MP3", false}, {"a.mp3.mp3", false}, {"a.wav", true}, {"a.wma", true}})
    EXPECT_EQ(CObjInfoStylize::IsAudioFileName(QString::fromLatin1(name)), audio) << name;
  // A single line comes back unchanged; with two, a break is put before both, the first included.
  EXPECT_EQ(CObjInfoStylize::WriteLines(QStringLiteral("one"), false), QStringLiteral("one"));
  EXPECT_EQ(CObjInfoStylize::WriteLines(QStringLiteral("a\nb"), false), QStringLiteral("<br />a<br />b"));
}

TEST_F(CObjInfoStylizeTest, RatingScales) {
  struct Case {
    const char* value;
    const char* rating;
    const char* price;
  };
  // Digits work on both scales. Words must match exactly, case and blanks included: "Cheap " is
  // price level 2, "Cheap" is 0, the level for text the scale does not know.
  for (const Case& c : {Case{"3", "Rating_3.png", "PriceRating_3.png"}, Case{"Good", "Rating_3.png", "PriceRating_0.png"},
                        Case{"good", "Rating_0.png", "PriceRating_0.png"}, Case{"Cheap ", "Rating_0.png", "PriceRating_2.png"},
                        Case{"Cheap", "Rating_0.png", "PriceRating_0.png"}, Case{"2", "Rating_2.png", "PriceRating_2.png"}}) {
    EXPECT_EQ(CRatingImageList::GetImageFile(QString::fromLatin1(c.value)), QString::fromLatin1(c.rating)) << c.value;
    EXPECT_EQ(CPriceRatingImageList::GetImageFile(QString::fromLatin1(c.value)), QString::fromLatin1(c.price)) << c.value;
  }
  EXPECT_EQ(CRatingImageList::GetLevelText(0), QStringLiteral("None"));
  EXPECT_EQ(CRatingImageList::GetLevelText(6), QStringLiteral("None"));
  EXPECT_EQ(CRatingImageList::GetLevelText(5), QStringLiteral("Excellent"));
  // Pictures that cannot be read keep their places.
  CRatingImageList list;
  // Six pictures for the levels 0 to 5; loading a second time does not add to them.
  EXPECT_EQ(list.LoadImages().size(), 6u);
  EXPECT_EQ(list.LoadImages().size(), 6u);
}

}  // namespace
