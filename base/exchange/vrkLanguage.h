#pragma once

#include <cstdint>

// The display languages that project descriptions and map pages name, by index.
constexpr int32_t kLanguageCount = 12;

// "EN", "SimplifiedChinese", ... "Korean" for 0 to 11; null for any other index.
const char16_t* LanguageName(int32_t index);
// The index of the name (exact, case-sensitive), or -1.
int32_t LanguageIndex(const char16_t* name);
