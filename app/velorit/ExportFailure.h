#pragma once

#include <QString>

#include <system_error>

struct MapPageFailure_S;

// One line of the message an export shows when it could not write a file: "<path>: <reason>".
// Without an error the reason is read again once the writer gave up: why the file cannot be opened
// for writing, or, when it can be now, that the file was not written completely.
QString ExportFailureLine(const QString& path);
QString ExportFailureLine(const QString& path, const std::error_code& error);
// The same for a map page that was not written; empty when nothing failed (a Cancel).
QString ExportFailureLine(const MapPageFailure_S& failure);
