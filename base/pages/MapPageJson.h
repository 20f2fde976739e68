#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "utJsonValue.h"
#include "utWString.h"

// The values the map pages' start options ("gvoInitOption") are made of, for every program's page
// writer, and the members all of them share.
namespace MapPageJson {

std::unique_ptr<utJsonValue_C> Bool(bool value);
std::unique_ptr<utJsonValue_C> Int(int32_t value);
std::unique_ptr<utJsonValue_C> Number(double value);
std::unique_ptr<utJsonValue_C> Text(const char16_t* text);
std::unique_ptr<utJsonValue_C> Text(const std::u16string& text);
std::unique_ptr<utJsonValue_C> Text(const utWString_C& text);
// An object of switches: {key: true or false, ...}.
std::unique_ptr<utJsonValue_C> Flags(std::initializer_list<std::pair<const char16_t*, bool>> flags);
// {relPath, fileName, width, height, anchorX, anchorY}.
std::unique_ptr<utJsonValue_C> Icon(const std::u16string& folder, const char16_t* fileName, int32_t width,
                                    int32_t height, int32_t anchorX, int32_t anchorY);

// The members every page starts with: the map type, the big control and the overview map on, and no
// call by reload.
void SetMapStart(utJsonValue_C& options, int32_t mapType);
// The first view of a page without data: zoom 2 at 45 N 10 E.
void SetWorldView(utJsonValue_C& options);

}  // namespace MapPageJson
