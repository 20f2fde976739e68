#include "owSys.h"

#include <atomic>
#include <string_view>

#include "ProcessInfo.h"
#include "utAssert.h"
#include "utUtf8Text.h"

namespace {

std::atomic<int> g_liveCount{0};

// __DATE__ ("Dec 15 2026") as "2026/12/15".
std::u16string BuildDate() {
  constexpr std::string_view date = __DATE__;
  constexpr std::string_view months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const int month = static_cast<int>(months.find(date.substr(0, 3))) / 3 + 1;
  std::u16string text(date.begin() + 7, date.end());
  text += u'/';
  text += static_cast<char16_t>(u'0' + month / 10);
  text += static_cast<char16_t>(u'0' + month % 10);
  text += u'/';
  text += date[4] == ' ' ? u'0' : static_cast<char16_t>(date[4]);
  text += static_cast<char16_t>(date[5]);
  return text;
}

const char16_t* TextOrNull(const std::optional<std::u16string>& text) {
  return text ? text->c_str() : nullptr;
}

}  // namespace

owSys_C::owSys_C() : m_buildDate(BuildDate()) {
  if (g_liveCount.fetch_add(1) > 0) utAssertFailed("..\\..\\owSys\\sys", 41);
  const std::u16string path = utFromUtf8(platform::programFilePath());
  const size_t separator = path.rfind(u'/');
  if (separator == std::u16string::npos) return;
  m_programFolder = path.substr(0, separator + 1);
  if (separator + 1 < path.size()) m_programFileName = path.substr(separator + 1);
}

owSys_C::~owSys_C() { g_liveCount.fetch_sub(1); }

const char16_t* owSys_C::GetProgramFileName() const { return TextOrNull(m_programFileName); }

const char16_t* owSys_C::GetProgramFolder() const { return TextOrNull(m_programFolder); }

int owSys_C::GetLiveCount() { return g_liveCount.load(); }
