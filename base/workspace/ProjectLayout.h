#pragma once

// Names inside a stored project folder; every program of the suite reads and writes the same layout.
inline constexpr const char16_t* kProjectDescriptionFile = u"oxuser.oxx";
inline constexpr const char16_t* kProjectDatabaseFile = u"oxuser.poi";
inline constexpr const char16_t* kProjectImageGridFolder = u"imagegrid";
// The pictures of the older layout, before image grids.
inline constexpr const char16_t* kProjectImageFolder = u"image";
inline constexpr const char16_t* kProjectIconFolder = u"icon";
inline constexpr const char16_t* kProjectAttachFolder = u"attachfile";
