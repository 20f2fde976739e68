#include "ProjectArchiveNames.h"

#include <gtest/gtest.h>

namespace {

TEST(ProjectArchiveNamesTest, RecordsLocksMarksAndStagedEntriesStayOut) {
  struct Case {
    const char* entry;
    bool leftOut;
  };
  const Case cases[] = {
      {"save.pending", true},
      {"save.commit", true},
      {"save.number", true},
      {"save.lock", true},
      {"save.pending.part", true},
      {"save.commit-refused", true},
      {"save.commit/x", true},  // a folder in a record's place
      {"./save.commit", true},
      {"unsaved", true},
      {"working.lock", true},
      {"oxuser.poi.part", true},
      {"imagegrid.part/IMG_1/index", true},
      {"attachfile/note.txt.part", true},
      {"attachfile/old-refused", true},
      {"oxuser.poi", false},
      {"oxuser.oxx", false},
      {"log.bin", false},
      {"imagegrid/IMG_1/index", false},
      // The fixed names count at the top of the project only: below it they are the user's files.
      {"attachfile/unsaved", false},
      {"attachfile/save.commit", false},
      {".part", false},
      {"attachfile/part", false},
      {"save.numbers", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LeftOutOfProjectArchives(c.entry), c.leftOut) << c.entry;
}

}  // namespace
