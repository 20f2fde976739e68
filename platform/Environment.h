#pragma once

// Environment variables that move the platform layers to other places. Tests use them to run
// against temporary files and simulated devices; a user never needs them.
namespace platform::env {

// Path of the per-user settings store file (default: under $XDG_CONFIG_HOME).
inline constexpr const char* kSettingsFile = "KESTAV_SETTINGS_FILE";
// Path of the machine-wide, read-only settings store file.
inline constexpr const char* kMachineSettingsFile = "KESTAV_MACHINE_SETTINGS_FILE";
// Colon-separated list of extra serial devices (pseudo-terminals) offered as ports, each "path" or
// "path=description".
inline constexpr const char* kVirtualPorts = "KESTAV_VIRTUAL_PORTS";
// Folder that stands in for /sys when ports and drives are discovered.
inline constexpr const char* kSysRoot = "KESTAV_SYS_ROOT";
// File that stands in for /proc/self/mounts when removable drives are listed.
inline constexpr const char* kMountsFile = "KESTAV_MOUNTS_FILE";
// When set (to anything), written files such as spreadsheet exports are not handed to the
// desktop's default program.
inline constexpr const char* kNoDesktopOpen = "KESTAV_NO_DESKTOP_OPEN";

}  // namespace platform::env
