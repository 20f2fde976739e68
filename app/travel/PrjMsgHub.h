#pragma once

#include "utMsgHub.h"

// The travel program's one hub, on which its views, document, frame, application and command
// objects register; made empty on first use and gone at exit.
utMsgHub_C& GetPrjMsgHub();
