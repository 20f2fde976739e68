#pragma once

#include <functional>
#include <optional>

// Runs one request of a photo service on a worker behind a progress dialog with the title and
// Cancel, so that the window that asked stays responsive; Cancel and a quit of the program end the
// request under way. The request reads only what it was given and writes only its own results,
// which the caller reads once it returned. The request's code; none when it was cancelled.
std::optional<int> RunServiceRequest(const char16_t* title, const std::function<int()>& request);
