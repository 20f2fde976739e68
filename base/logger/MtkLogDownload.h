#pragma once

#include <cstdint>

#include "CMtkCommandLink.h"
#include "LoggerDeviceInfo.h"
#include "LoggerProgress.h"
#include "utAString.h"
#include "utByteBuf.h"

// True for the firmware releases that download at 460800 baud: "B-core_" from 1.1 on, "M-core_"
// and "Mcore_" from 2 on.
bool IsFastFirmware(const char* firmware);

// The end address of the log memory to read for the write address and the flash size: the sector
// after the one being written, or the end of the flash.
uint32_t MtkDownloadEnd(uint32_t writeAddress, uint32_t flashSize);

// Copies the logger's log memory into the memory file in 32 KB reads, after reading its settings
// into the device record. The PMTK dialect pauses logging for the download, reads a wrapped log to
// the end of the flash and runs at 460800 baud for new firmware; the PTSI dialect reads from the
// second sector on. The name text gets the device name when the logger keeps one. 0, 12
// (cancelled) or the first failure: 2 for a command or read, 1 for a failed speed change.
int32_t DownloadMemory(utByteBuf_C& memory, utAString_C& name, LoggerDeviceInfo& info, CMtkCommandLink& link,
                       LoggerProgress& progress);

// Logging paused by a download that was cut off before it could resume it is remembered in the
// settings store, so that the next session resumes it.
bool IsLoggingPauseMarked();
void MarkLoggingPaused(bool paused);
// Resumes logging when a cut-off download left it paused; true when nothing is left paused. A
// logger that does not answer on a working port does not know the command: the mark goes.
bool ResumeLeftPausedLogging(CMtkCommandLink& link);
