#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

// Reads written workbooks back in the tests.
namespace sheettest {

// Every non-empty cell of the first sheet as "row,column" -> (type, value), read with openpyxl.
inline std::map<std::string, std::string> ReadBack(const std::filesystem::path& workbook, const std::filesystem::path& scratch) {
  const std::filesystem::path script = scratch / "read.py";
  const std::filesystem::path out = scratch / "cells.txt";
  std::ofstream(script)
      << "import sys, openpyxl\n"
         "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
         "with open(sys.argv[2], 'w', encoding='utf-8') as f:\n"
         "    for row in ws.iter_rows():\n"
         "        for c in row:\n"
         "            if c.value is not None:\n"
         "                f.write('%d,%d\\t%s\\t%s\\n' % (c.row, c.column, c.data_type, c.value))\n";
  // The system's interpreter, which has the distribution's openpyxl.
  const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const std::string command =
      python + " '" + script.string() + "' '" + workbook.string() + "' '" + out.string() + "'";
  std::map<std::string, std::string> cells;
  if (std::system(command.c_str()) != 0) return cells;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    cells[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return cells;
}

}  // namespace sheettest
