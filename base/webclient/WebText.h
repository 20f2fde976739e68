#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Texts of the web-service clients: wide (UTF-16) texts of the user interface, UTF-8 bytes on the
// wire, and the digests the requests are signed with.

// MD5 of the bytes as 32 lower-case hexadecimal digits; empty when the crypto module is missing.
std::string Md5Hex(std::string_view text);

// The result of a request that must be signed when digests cannot be made (the crypto module did
// not load); the services' clients return it before anything is sent.
inline constexpr int kSigningUnavailable = 8;
bool CanSign();
// What the user is told for kSigningUnavailable: the module's path and the loader's reason; empty
// when digests can be made.
std::u16string SigningFailureText();

// Decodes UTF-8 up to the first NUL; an ill-formed text gives "UTF Conversion Failure".
std::u16string Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::u16string_view text);
// A null text gives the empty string.
std::string WideCStrToUtf8(const char16_t* text);

// Percent-encodes a query value: letters and digits stay, a blank becomes "+", every other byte
// "%XX" with upper-case hexadecimal digits.
std::string UrlEscape(std::string_view text);

// The whole content of an open file, read from its start; false when it cannot be read.
bool ReadFileBytes(std::FILE* file, std::string& bytes);

// A decimal number as the C library's atoi reads it (leading blanks, a sign, digits up to the first
// other character; 0 without digits), held to the 32-bit or 64-bit range instead of overflowing.
int32_t ReadDecimal(std::string_view text);
int64_t ReadDecimal64(std::string_view text);
