#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// The maker's Bundle key in the machine settings store: logo, company and the user manuals.
inline constexpr const char16_t* kBundleKey = u"Software\\Kestav Applications\\Velorit\\Bundle";

// The Bundle value that names the user manual of a display language ("VL_UsersManual_EN" for any
// language without a manual of its own).
QString UsersManualValueName(uint16_t language);

// The manual to open: the language's Bundle value when it names an existing local file, else
// "Velorit_UsersManual.pdf" in the program folder.
QString UsersManualPath(uint16_t language, const QString& programFolder,
                        const std::function<QString(const QString& valueName)>& bundleValue);

// Opens the manual of the display language with the desktop (not under KESTAV_NO_DESKTOP_OPEN);
// a manual that is not installed, or that no program opens, is told in a message.
void OpenUsersManual();
