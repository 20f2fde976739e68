#pragma once

class QWebEngineProfile;

// The page command addresses "cmd:..." and "switch:..." are no locations. Their schemes must be
// registered before the application object exists (each program's main() and the page tests call
// RegisterPageSchemes first); a profile then gets a handler that refuses every such request, without
// which the engine would never ask the page about the navigation and would replace the page.
void RegisterPageSchemes();
// Installs the refusing handler on the profile once; later calls do nothing.
void InstallPageSchemeHandler(QWebEngineProfile* profile);
// True for an address of the two schemes (the engine gives schemes in lower case).
bool IsPageCommandScheme(const class QUrl& url);
