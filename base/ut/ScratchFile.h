#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "FileReplace.h"

// Writes one of the program's own passing files at a fixed name, such as a page written to be shown
// right away, in a folder that others may write to as well. The bytes go to a new file beside the
// name ("<name>.part", never one that is there already), which then takes the name's place: a link
// found at the name is replaced, not followed, so that no file elsewhere is written, and a failure
// leaves what was there. Nothing is flushed to the disk: such a file is read at once and written
// anew for its next showing; stored files go through ReplaceFile.
FileReplaceResult WriteScratchFile(const std::filesystem::path& target, std::string_view bytes);
// The same for a text, written as UTF-8 after the mark EF BB BF.
FileReplaceResult WriteScratchUtf8File(const std::filesystem::path& target, std::u16string_view text);
// The same for a text, written as UTF-16LE after the mark FF FE.
FileReplaceResult WriteScratchUtf16File(const std::filesystem::path& target, std::u16string_view text);
