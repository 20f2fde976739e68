#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// Of the logs chosen for one read, those that hold nothing another of them lacks: a file whose
// bytes are the start of another's, or all of it (a session copied beside itself, or a copy cut
// short), is read through the other file only, so that a session read twice gives its tracks once.
// Of the files it repeats the longest is read, the first chosen of equally long ones. An empty
// file, or one whose length cannot be told, repeats nothing and is read for what it is.
// For each file, the index of the file read instead of it, or -1 when it is read itself.
std::vector<int32_t> FindRepeatedLogs(const std::vector<std::filesystem::path>& files);
