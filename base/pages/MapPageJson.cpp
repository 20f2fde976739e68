/*
 * Builds the JSON values from which a map page's start options are put together. The value helpers
 * return newly made objects owned by the caller, and the composite ones fill theirs through the
 * simple ones. The two setters instead add members to an object the caller already has.
 */
#include "MapPageJson.h"

namespace MapPageJson {

std::unique_ptr<utJsonValue_C> Bool(bool value) {
  // A truth value is made in two steps: the literal type first, then its content as 1 or 0.
  auto literal = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeLiteral);
  literal->SetBool(value ? 1 : 0);
  return literal;
}

std::unique_ptr<utJsonValue_C> Int(int32_t value) {
  return std::make_unique<utJsonValue_C>(static_cast<int>(value));
}

std::unique_ptr<utJsonValue_C> Number(double value) { return std::make_unique<utJsonValue_C>(value); }

std::unique_ptr<utJsonValue_C> Text(const char16_t* text) { return std::make_unique<utJsonValue_C>(text); }

// Goes through the pointer overload, so text after an embedded null character is lost.
std::unique_ptr<utJsonValue_C> Text(const std::u16string& text) { return Text(text.c_str()); }

std::unique_ptr<utJsonValue_C> Text(const utWString_C& text) { return std::make_unique<utJsonValue_C>(text); }

std::unique_ptr<utJsonValue_C> Flags(std::initializer_list<std::pair<const char16_t*, bool>> flags) {
  auto object = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject);
  // Every listed switch is written, including those that are off, so the page finds false and not
  // a missing member.
  for (const auto& [key, on] : flags) object->ObjectSet(key, Bool(on));
  return object;
}

std::unique_ptr<utJsonValue_C> Icon(const std::u16string& folder, const char16_t* fileName, int32_t width,
                                    int32_t height, int32_t anchorX, int32_t anchorY) {
  auto icon = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject);
  icon->ObjectSet(u"relPath", Text(folder));
  icon->ObjectSet(u"fileName", Text(fileName));
  icon->ObjectSet(u"width", Int(width));
  icon->ObjectSet(u"height", Int(height));
  icon->ObjectSet(u"anchorX", Int(anchorX));
  icon->ObjectSet(u"anchorY", Int(anchorY));
  return icon;
}

void SetMapStart(utJsonValue_C& options, int32_t mapType) {
  options.ObjectSet(u"mapType", Int(mapType));
  options.ObjectSet(u"mapBigControl", Bool(true));
  options.ObjectSet(u"mapOverview", Bool(true));
  options.ObjectSet(u"callByReload", Bool(false));
}

void SetWorldView(utJsonValue_C& options) {
  options.ObjectSet(u"zoomLevel", Int(2));
  options.ObjectSet(u"startLat", Int(45));
  options.ObjectSet(u"startLon", Int(10));
}

}  // namespace MapPageJson
