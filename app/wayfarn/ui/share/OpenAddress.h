#pragma once

#include <QString>
#include <functional>

// Opens an address in the user's browser; tests replace the opener.
std::function<void(const QString& address)>& AddressOpener();
void OpenAddress(const std::u16string& address);
