/*
 * Reads exiftool's text output into ExifInfo_S and converts between calendar dates and file times,
 * which count 100 ns steps from 1601. ParseExifText goes through the companion file line by line,
 * tries each known key with GetExifField and passes a hit to the number, date or exposure helpers.
 * A field without a line keeps what info held on entry, so a reused struct carries old values
 * over. FileTimeToParts is the way back from ParseExifDateTime, without the fractions of a second.
 */
#include "ExifText.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

constexpr uint64_t kUnitsPerSecond = 10000000ULL;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDaysTo1970 = 134774;

std::string Trimmed(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

// The longest decimal number at the start of the text after white space, 0 without one; the C
// locale's form whatever the process locale is.
template <typename T>
T Number(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return 0;
  // from_chars takes a '-' but no '+', so without this step +0.3 would read as 0.
  if (text[begin] == '+') ++begin;
  T value = 0;
  // The result is not checked because value stays 0 when no number is found or it does not fit;
  // text after the number, such as a unit, is ignored.
  std::from_chars(text.data() + begin, text.data() + text.size(), value);
  return value;
}
double Decimal(const std::string& text) { return Number<double>(text); }
long Integer(const std::string& text) { return Number<long>(text); }

}  // namespace

std::string GetExifField(const std::string& line, const char* name) {
  // Only the first colon separates key and value, so the colons inside a date and time stay in the
  // value.
  size_t colon = line.find(':');
  if (colon == std::string::npos) return {};
  if (Trimmed(line.substr(0, colon)) != name) return {};
  if (colon + 2 >= line.size()) return {};
  std::string value = line.substr(colon + 2);
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

std::optional<uint64_t> ParseExifDateTime(const std::string& text) {
  if (text.empty()) return std::nullopt;
  int parts[6] = {0, 0, 0, 0, 0, 0};
  // Scanning stops at the first part that does not match: 2024:05:01 alone means midnight, while a
  // missing month or day stays 0 and fails date.ok().
  std::sscanf(text.c_str(), "%d:%d:%d %d:%d:%d", &parts[0], &parts[1], &parts[2], &parts[3], &parts[4],
              &parts[5]);
  using namespace std::chrono;
  year_month_day date{year{parts[0]}, month{static_cast<unsigned>(parts[1])},
                      day{static_cast<unsigned>(parts[2])}};
  // A year before 1601 would make the count negative, and the cast to unsigned at the end would
  // turn it into a huge time.
  if (parts[0] < 1601 || parts[0] > 9999 || !date.ok()) return std::nullopt;
  // Second 60, a leap second, is let through and counts as second 0 of the next minute.
  if (parts[3] < 0 || parts[3] > 23 || parts[4] < 0 || parts[4] > 59 || parts[5] < 0 || parts[5] > 60) {
    return std::nullopt;
  }
  // 1970:01:01 00:00:01 gives 134774 days, hence 134774 * 86400 + 1 = 11644473601 seconds before
  // scaling to file time units.
  int64_t days = sys_days{date}.time_since_epoch().count() + kDaysTo1970;
  int64_t seconds = days * 86400 + parts[3] * 3600 + parts[4] * 60 + parts[5];
  return static_cast<uint64_t>(seconds) * kUnitsPerSecond;
}

bool FileTimeToParts(uint64_t time, int& year, int& month, int& day, int& hour, int& minute, int& second) {
  using namespace std::chrono;
  uint64_t seconds = time / kUnitsPerSecond;
  int64_t days = static_cast<int64_t>(seconds / 86400) - kDaysTo1970;
  year_month_day date{sys_days{std::chrono::days{days}}};
  // Tested before the first assignment, so the caller's variables are unchanged when this returns
  // false.
  if (static_cast<int>(date.year()) > 9999) return false;
  year = static_cast<int>(date.year());
  month = static_cast<int>(static_cast<unsigned>(date.month()));
  day = static_cast<int>(static_cast<unsigned>(date.day()));
  uint64_t rest = seconds % 86400;
  hour = static_cast<int>(rest / 3600);
  minute = static_cast<int>(rest / 60 % 60);
  second = static_cast<int>(rest % 60);
  return true;
}

int32_t ExposureCode(double seconds) {
  // Written as a negated comparison so that NaN is caught along with zero and negative times.
  if (!(seconds > 0.0) || !std::isfinite(seconds)) return 0;
  if (seconds >= 1.0) return -static_cast<int32_t>(std::min(std::trunc(seconds), 2.0e9));
  // The cap at 2.0e9 keeps the cast within 32 bits for extremely short times.
  double reciprocal = std::min(std::trunc(1.0 / seconds), 2.0e9);
  int32_t n = static_cast<int32_t>(reciprocal);
  // Small denominators stay exact, since rounding 3 down would give 0, the code for no time. Above
  // that the last digit decides: 33 becomes 30, 48 becomes 50 and 125 stays. An exposure of 0.0167
  // s truncates to 59 and so ends at 60.
  if (n < 5) return n;
  int32_t r = n % 10;
  if (r > 5) {
    n = n + 10 - r;
  } else if (r > 0 && r < 5) {
    n = n - r;
  }
  return n;
}

bool ParseExifText(const std::u16string& path, ExifInfo_S& info) {
  size_t nameStart = path.rfind(u'/');
  nameStart = nameStart == std::u16string::npos ? 0 : nameStart + 1;
  size_t dot = path.rfind(u'.');
  // The last dot must lie inside the file name and not start it: /a.b/photo and /a/.photo are both
  // refused.
  if (dot == std::u16string::npos || dot <= nameStart) return false;
  QFile file(QString::fromStdU16String(path.substr(0, dot) + u".exif"));
  if (!file.open(QIODevice::ReadOnly)) return false;
  while (!file.atEnd()) {
    std::string line = file.readLine().toStdString();
    std::string value;
    // When a key occurs more than once, its last line with a value wins, and a date that does not
    // parse even resets the time to none. Flash differs: its lines are combined.
    if (!(value = GetExifField(line, "Date/Time Original")).empty()) info.time = ParseExifDateTime(value);
    if (!(value = GetExifField(line, "GPS Latitude")).empty()) {
      info.latitude = Decimal(value);
      info.hasGPS = true;
    }
    if (!(value = GetExifField(line, "GPS Longitude")).empty()) {
      info.longitude = Decimal(value);
      info.hasGPS = true;
    }
    if (!(value = GetExifField(line, "Orientation")).empty())
      info.orientation = static_cast<int32_t>(Integer(value));
    if (!(value = GetExifField(line, "Make")).empty()) info.make = QString::fromUtf8(value).toStdU16String();
    if (!(value = GetExifField(line, "Camera Model Name")).empty()) {
      info.model = QString::fromUtf8(value).toStdU16String();
    }
    if (!(value = GetExifField(line, "Flash")).empty())
      info.flashFired = info.flashFired || (Integer(value) & 3) != 0;
    if (!(value = GetExifField(line, "Focal Length")).empty()) info.focalLength = Decimal(value);
    if (!(value = GetExifField(line, "Exposure Time")).empty())
      info.exposureCode = ExposureCode(Decimal(value));
    if (!(value = GetExifField(line, "F Number")).empty()) info.fNumber = Decimal(value);
    if (!(value = GetExifField(line, "ISO")).empty()) info.isoSpeed = static_cast<int32_t>(Integer(value));
    if (!(value = GetExifField(line, "Exposure Compensation")).empty()) info.exposureCompensation = Decimal(value);
  }
  return true;
}
