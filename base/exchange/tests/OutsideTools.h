#pragma once

// Outside programs that check what the exchange writers produce: xmllint for schema validation
// and gpsbabel for reading files back. Each runs with an argument vector, never through a shell;
// their own messages go to the test's output.

#include <string>
#include <vector>

struct OutsideResult {
  int exitCode = -1;   // -1 when the program could not be started
  std::string output;  // the text the program wrote to its output file
};

// The program with its arguments, in the current folder. When outputFile is not empty, the
// result holds that file's text after the run.
OutsideResult RunOutside(const std::vector<std::string>& argv, const std::string& outputFile);

// xmllint --noout --schema <schema> <file>: exit code 0 when the file is valid.
OutsideResult ValidateWithSchema(const std::string& schema, const std::string& file);

// gpsbabel <selection> -i <format> -f <file> -o unicsv,utc=0 -F <output>. selection is "-t"
// (tracks), "-r" (routes) or "-w" (waypoints); times come out in UTC.
OutsideResult GpsbabelToUnicsv(const std::string& selection, const std::string& format,
                               const std::string& file, const std::string& output);

// gpsbabel's unicsv text split into its header and rows (quotes removed).
struct UnicsvTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;

  // The column of a header name, -1 when absent.
  int Column(const std::string& name) const;
  // The cell of a row in the named column; empty when either is absent.
  std::string Cell(size_t row, const std::string& name) const;
};
UnicsvTable ParseUnicsv(const std::string& text);
