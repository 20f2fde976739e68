#pragma once

class CStdioFileEx;
class utWString_C;

// Wayfarn's trace log "debug.log" (UTF-16), where the start-up and other steps write lines that
// begin with ">>". It lies in the folder given before its first use (the user's data folder) and
// is made empty there on first use, and again when another folder is given; when it cannot be
// made, every line is dropped.
void SetTraceLogFolder(const utWString_C& folder);
// The log, made and opened on first use.
CStdioFileEx& GetTraceLog();
// Writes the text as it stands (callers end it with a line feed) and flushes; errors are ignored.
void WriteTraceLine(const char16_t* text);
