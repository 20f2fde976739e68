#pragma once

#include <filesystem>

// The entries of a project folder that never go into a project archive nor come out of one: the
// save's records and lock ("save.pending", "save.commit", "save.lock"), its number ("save.number":
// the stored project's own history; an imported project is a new one), the working copy's mark and
// lock ("unsaved", "working.lock") at the top of the folder, and anything staged or set aside at
// any depth ("*.part", "*-refused"). An archive holding one is imported without it, as archives
// exported before kept them.
// `relative` is the entry's path inside the project folder, "/" between its parts.
bool LeftOutOfProjectArchives(const std::filesystem::path& relative);
