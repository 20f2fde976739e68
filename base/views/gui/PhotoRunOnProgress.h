#pragma once

#include "CPhotoManager.h"

class CPDlgThread;

// The photo manager's parts run on the runner's worker (Run), once per runner, with the runner's
// progress and its hand-over to this thread.
CPhotoManager::PhotoRun_F OnPhotoRunner(CPDlgThread& runner);
