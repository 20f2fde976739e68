#include "prjCmdObj.h"

#include <QCoreApplication>
#include <QTimer>
#include <filesystem>

#include "CommandsFixture.h"
#include "utJsonReader.h"

namespace {

class prjCmdObjTest : public CommandsFixture {
 protected:
  prjCmdObjTest() {
    line = MakeLine(u"export", std::vector<int32_t>(6, 0));
    tracks.AddTail(line);
  }
  std::string File(const char* name) const { return (tempPath() / name).string(); }
  utWString_C Path(const char* name) const { return Wide(tempPath() / name); }

  vrkLine_C* line = nullptr;
  utList_C<vrkLine_C*> tracks;
};

TEST_F(prjCmdObjTest, TracksExportInTheFormatsSpelledExactly) {
  struct Case {
    const char16_t* format;
    const char* file;
    bool written;
  };
  const Case cases[] = {
      {u"gpx", "a.gpx", true}, {u"nmea", "a.nmea", true}, {u"kml", "a.kml", true},
      {u"csv", "a.csv", true}, {u"GPX", "b.gpx", false},  {u"txt", "a.txt", false},
  };
  for (const Case& c : cases) {
    messages.clear();
    const cmdResult_S* outcome =
        prjCmdObj_C::Instance().ExportTrack(utWString_C(c.format), Path(c.file), tracks, 0, 1);
    EXPECT_EQ(outcome->status, c.written ? 1 : 2) << c.file;
    EXPECT_EQ(Returned(outcome), c.written ? u"true" : u"false") << c.file;
    EXPECT_EQ(std::filesystem::exists(File(c.file)), c.written) << c.file;
    EXPECT_EQ(cmdMgr_C::Instance().GetResult().status, outcome->status) << c.file;
    if (c.written) {
      EXPECT_TRUE(messages.empty()) << c.file;
    } else {
      ASSERT_EQ(messages.size(), 1u) << c.file;
      EXPECT_EQ(messages[0], "Failed to export track(s)!") << c.file;
    }
  }
}

TEST_F(prjCmdObjTest, TheCsvColumnSetIsTheWritersLocalOffset) {
  prjCmdObj_C::Instance().ExportTrack(utWString_C(u"csv"), Path("utc.csv"), tracks, 0, 1);
  prjCmdObj_C::Instance().ExportTrack(utWString_C(u"csv"), Path("shifted.csv"), tracks, 120, 1);
  const std::string utc = testsupport::TempDir::readFile(File("utc.csv"));
  const std::string shifted = testsupport::TempDir::readFile(File("shifted.csv"));
  ASSERT_FALSE(utc.empty());
  EXPECT_NE(utc, shifted) << "the local time columns moved";
  EXPECT_EQ(utc.size(), shifted.size());
}

TEST_F(prjCmdObjTest, AReplayedExportFindsItsTracksByIdentifier) {
  const std::string args = "{\"ext\": \"csv\", \"exportFileName\": \"" + File("r.csv") +
                           "\", \"exportTrackIdList\": [" + std::to_string(line->GetID()) + ", 99999]}";
  std::unique_ptr<utJsonValue_C> value = utJsonReader_C().ParseNarrow(args.c_str());
  EXPECT_EQ(prjCmdObj_C::Cmd_exportTrack(value.get())->status, 1);
  EXPECT_TRUE(std::filesystem::exists(File("r.csv")));
  const std::unique_ptr<utJsonValue_C> none = utJsonReader_C().ParseNarrow("{\"ext\": \"csv\"}");
  EXPECT_EQ(prjCmdObj_C::Cmd_exportTrack(none.get())->status, 2) << "no tracks: the writer refuses";
}

TEST_F(prjCmdObjTest, TheKmzJournalListsTheTrackIdentifiers) {
  vrkLine_C* second = MakeLine(u"second", std::vector<int32_t>(3, 0));
  tracks.AddTail(second);
  prjCmdObj_C::Instance().ExportKMZ(Path("t.kmz"), tracks, {}, 0);
  const std::string logged = journal.Lines().back();
  const std::string ids =
      "\"exportTrackIdList\":[" + std::to_string(line->GetID()) + "," + std::to_string(second->GetID()) + "]";
  std::string compact;
  for (char ch : logged)
    if (ch != ' ') compact += ch;
  EXPECT_EQ(compact.rfind("exportKMZ(", 0), 0u) << logged;
  EXPECT_NE(compact.find(ids), std::string::npos) << logged;
  EXPECT_NE(compact.find("\"exportPhotoList\":[]"), std::string::npos) << logged;
  EXPECT_NE(compact.find("\"photoSize\":0"), std::string::npos) << logged;
}

TEST_F(prjCmdObjTest, PagesAreNotWrittenYet) {
  for (const char16_t* format : {u"htm", u"mht"}) {
    utWString_C text;
    const cmdResult_S* outcome =
        prjCmdObj_C::Instance().ExportHtml(utWString_C(format), Path("p.htm"), utWString_C(), utWString_C(), tracks,
                                           {}, 0, text);
    EXPECT_EQ(outcome->status, 2);
    EXPECT_EQ(Returned(outcome), u"false");
  }
  EXPECT_EQ(journal.Count("exportHtml"), 2u);
  EXPECT_TRUE(messages.empty());
}

TEST_F(prjCmdObjTest, StubsAnswerNothingDone) {
  prjCmdObj_C::Instance().RegisterCommands();
  utJsonValue_C none;
  for (const char16_t* name : {u"saveProject", u"saveProjectAs", u"exportProject"}) {
    EXPECT_TRUE(cmdMgr_C::Instance().Run(name, &none));
  }
  for (cmdEntryFn entry : {&prjCmdObj_C::Cmd_saveProject, &prjCmdObj_C::Cmd_saveProjectAs,
                           &prjCmdObj_C::Cmd_exportProject}) {
    EXPECT_EQ(entry(&none)->status, 0);
    EXPECT_EQ(entry(&none)->result.GetType(), utJsonValue_C::TypeNone);
  }
  EXPECT_TRUE(journal.Lines().empty());
}

TEST_F(prjCmdObjTest, ExitAsksTheApplicationToQuitOnce) {
  utJsonValue_C none;
  const cmdResult_S* outcome = prjCmdObj_C::Cmd_exitProg(&none);
  EXPECT_EQ(outcome->status, 1);
  const utJsonValue_C::Object* object = outcome->result.GetObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->at(u"return").GetInt64(-1), 0);
  EXPECT_EQ(journal.Count("exitProg"), 1u);
  // The queued quit ends the event loop; without it the guard ends it with 1.
  QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
}

}  // namespace
