#pragma once

#include <cstdint>

#include "CPhotoManager.h"
#include "PhotoRunOnProgress.h"

class CPDlgThread;

// The progress runner of the photo work: title and first line the table text of the number,
// Cancel, range 0-100.
void StartPhotoRunner(CPDlgThread& runner, uint32_t textId);
// The photo manager's reads of photo files and writes of thumbnails: each part on the worker of a
// photo runner of its own.
CPhotoManager::PhotoRun_F OnOwnPhotoRunner();
