#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The fields of one exiftool text output ("-n" form: one "Name  : value" line per field, numbers
// in plain decimal, GPS positions as signed degrees).
struct ExifInfo_S {
  std::optional<uint64_t> time;  // shot time as a file time; none without a valid date line
  double latitude = 0.0;
  double longitude = 0.0;
  bool hasGPS = false;
  int32_t orientation = 1;
  std::u16string make;
  std::u16string model;
  bool flashFired = false;  // fired when any flash line says so
  double focalLength = 0.0;
  int32_t exposureCode = 0;  // 1 would read as a 1/1 s exposure the photo does not have
  double fNumber = 0.0;
  int32_t isoSpeed = 0;
  double exposureCompensation = 0.0;
};

// The value of a line whose key (trimmed) equals name, case counting; empty otherwise, and when
// the line ends at or one character after the colon. The value is not trimmed.
std::string GetExifField(const std::string& line, const char* name);

// "Y:M:D h:m:s" as a file time without zone conversion; numbers the text lacks count as 0. None
// for an empty text or one that is no calendar date and time.
std::optional<uint64_t> ParseExifDateTime(const std::string& text);

// Calendar parts of a file time (no zone conversion); false for a time past year 9999.
bool FileTimeToParts(uint64_t time, int& year, int& month, int& day, int& hour, int& minute, int& second);

// The exposure code of an exposure time in seconds: minus the whole seconds from 1 s up, else the
// denominator of 1/n s rounded to a multiple of 5 or 10 as cameras show it; 0 for no time.
int32_t ExposureCode(double seconds);

// Fills info from the text file beside path that is named like it with the extension ".exif".
// False when the file name has no dot after its first character or the text cannot be read.
bool ParseExifText(const std::u16string& path, ExifInfo_S& info);
