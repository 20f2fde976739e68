/*
 * Runs command line programs for the tests and turns their results into values to compare. Both
 * wrappers go through RunOutside, which gives the exit code and, if asked, the text of the file
 * the program wrote. That text can then go to ParseUnicsv, whose table is read by row number and
 * column name.
 */
#include "OutsideTools.h"

#include <fstream>
#include <sstream>

#include "RunProgram.h"

OutsideResult RunOutside(const std::vector<std::string>& argv, const std::string& outputFile) {
  OutsideResult result;
  result.exitCode = platform::runProgram(argv, std::string());
  if (!outputFile.empty()) {
    std::ifstream in(outputFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    result.output = text.str();
  }
  return result;
}

OutsideResult ValidateWithSchema(const std::string& schema, const std::string& file) {
  // --nonet keeps xmllint from fetching anything over the network while it loads the schema.
  return RunOutside({"xmllint", "--noout", "--nonet", "--schema", schema, file}, std::string());
}

OutsideResult GpsbabelToUnicsv(const std::string& selection, const std::string& format,
                               const std::string& file, const std::string& output) {
  return RunOutside({"gpsbabel", selection, "-i", format, "-f", file, "-o", "unicsv,utc=0", "-F", output},
                    output);
}

namespace {

std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Inside quotes a doubled quote stands for one, and a comma is text: "a ""b"", c",d gives the
    // two cells a "b", c and d.
    if (c == '"') {
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == ',' && !quoted) {
      cells.emplace_back();
    } else if (c != '\r') {
      cells.back() += c;
    }
  }
  return cells;
}

}  // namespace

UnicsvTable ParseUnicsv(const std::string& text) {
  UnicsvTable table;
  std::istringstream in(text);
  std::string line;
  if (std::getline(in, line)) table.header = SplitCsvLine(line);
  while (std::getline(in, line)) {
    if (!line.empty() && line != "\r") table.rows.push_back(SplitCsvLine(line));
  }
  return table;
}

int UnicsvTable::Column(const std::string& name) const {
  for (size_t i = 0; i < header.size(); ++i)
    if (header[i] == name) return static_cast<int>(i);
  return -1;
}

std::string UnicsvTable::Cell(size_t row, const std::string& name) const {
  const int column = Column(name);
  // The test for -1 must come before the cast, which would turn it into a huge index. A row
  // shorter than the header gives an empty cell.
  if (column < 0 || row >= rows.size() || static_cast<size_t>(column) >= rows[row].size())
    return std::string();
  return rows[row][static_cast<size_t>(column)];
}
