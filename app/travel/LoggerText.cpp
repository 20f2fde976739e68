#include "LoggerText.h"

namespace {

struct LoggerStringRow {
  uint32_t id;
  const char16_t* english;
};

constexpr LoggerStringRow kStrings[] = {
    {IDS_LOGGER_FIRMWARE, u"Please contact with your distributor for update firmware."},
    {IDS_LOGGER_ENTRY, u"Retrieve Log data #%d entry ..."},
    {IDS_LOGGER_SECTOR, u"Retrieve log data from %dth sector ..."},
    {IDS_LOGGER_CREATING_LINE, u"Creating %dth line ... "},
    {IDS_LOGGER_SCAN_PORT, u"Scan %dth comport ... "},
    {IDS_LOGGER_READ_LOG, u"Read log ... "},
    {IDS_LOGGER_READ_STATUS, u"Read status ... "},
    {IDS_LOGGER_CLEAR_LOG, u"Clear log ... "},
    {IDS_LOGGER_CONFIGURE, u"Configure log ..."},
    {IDS_LOGGER_RECORDS, u"Retrieve log data (%d bytes read / total: %d bytes) ..."},
    {IDS_LOGGER_INITIALIZE, u"Initialize data logger ..."},
    {IDS_LOGGER_HOT_START, u"Always Hot Start..."},
    {IDS_LOGGER_UPLOAD_DESTINATIONS, u"Upload destination file to device ..."},
    {IDS_LOGGER_NEARLY_FULL_CAPTION, u"Device memory is nearly full..."},
    {IDS_LOGGER_NEARLY_FULL, u"The data logger is almost full (%d%s used) , do you want to clear log?"},
};

void AppendNarrow(utWString_C& out, const char* text) {
  for (const char* c = text; c && *c; ++c) out.Append(static_cast<char16_t>(static_cast<unsigned char>(*c)));
}

}  // namespace

const char16_t* LoggerString(uint32_t id) {
  for (const LoggerStringRow& row : kStrings) {
    if (row.id == id) return row.english;
  }
  return nullptr;
}

utWString_C FormatLoggerText(const char16_t* format, std::initializer_list<LoggerTextArg> args) {
  utWString_C out;
  if (!format) return out;
  const LoggerTextArg* next = args.begin();
  for (const char16_t* c = format; *c; ++c) {
    if (*c != u'%' || !c[1]) {
      out.Append(*c);
      continue;
    }
    const char16_t kind = c[1];
    if (kind == u'%') {
      out.Append(u'%');
      ++c;
      continue;
    }
    const bool wantsNumber = kind == u'd';
    const bool wantsText = kind == u's' || kind == u'S';
    if (next == args.end() || !(wantsNumber || wantsText) || next->isText != wantsText) {
      out.Append(*c);
      continue;
    }
    if (wantsNumber) {
      utWString_C number;
      Format(number, u"%d", next->number);
      out.Append(number);
    } else if (next->wide) {
      out.Append(next->wide);
    } else {
      AppendNarrow(out, next->narrow);
    }
    ++next;
    ++c;
  }
  return out;
}
