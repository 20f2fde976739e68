#pragma once

#include <cstdint>
#include <string>

struct FacebookWebConfig_S;

// The pages of the two social-network panes, written to files and shown in their browsers.
namespace SocialPanePages {

// The upload pane's own page: the program's web/js/facebook scripts and styles, which send
// "onInitWeb" and "userPostMessage". progDir is the program folder ending in "/"; engine 0 or 1.
std::u16string UploadPage(const std::u16string& progDir, int32_t engine);

// The page of uploaded trips: the web service's listing scripts, which may load only from the
// host of webRoot over HTTPS (the page's content policy), for the user id.
std::u16string ManagePage(const FacebookWebConfig_S& config, const std::u16string& progDir,
                          const std::u16string& userId, const std::u16string& deleteCaption, int32_t engine);

// The page a pane shows in place of the browser's own when an address of the service could not be
// loaded: the host that did not answer, why (the engine's network error code) and that Reload tries
// again. It runs no script.
std::u16string UnreachablePage(const std::u16string& address, int errorCode);

// The HTTPS origin of an address ("https://host[:port]"); empty for any other scheme.
std::u16string SecureOrigin(const std::u16string& address);

// The next of five page file names "<stem>0.htm" .. "<stem>4.htm" for the counter, which then
// advances and wraps.
std::u16string NextPageName(const char16_t* stem, int& counter);

// The folder of the pages: the open project's folder, else a private temporary folder of the
// process (empty when none can be made). Ends with "/".
std::u16string PageFolder();

}  // namespace SocialPanePages
