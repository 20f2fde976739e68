#pragma once

#include "CancelScope.h"

// The requests a thread executes inside a scope end as soon as its flag is set (an exchange that
// did not complete), and none starts after.
using HttpCancelScope = CancelScope;
