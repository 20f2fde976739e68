#pragma once

#include "utMsgHub.h"

// The hubs of the running program: the application hub (frame, views and settings) and the
// project hub (the open project, its document and the views that show it). Each program is a
// process of its own and so has one of each; a program that needs only one uses that one. Made
// empty on first use and gone at exit.
utMsgHub_C& GetAppMsgHub();
utMsgHub_C& GetPrjMsgHub();
