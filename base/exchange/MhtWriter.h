#pragma once

#include <QString>

#include <system_error>

// Single-file web pages (MHTML, RFC 2557). A page writer puts the page and its resources into a
// private folder of their own; the converter packs the page and every file under that folder
// into one multipart/related file, each part with its Content-Location at the page's place under
// the address "http://page.invalid/".

// A new private folder (mode 0700, unguessable name) under the system's temporary folder, or an
// empty text when none can be made. The caller removes it when the page is no longer shown.
QString MakeTempHtmlFolder();

// Writes the page and every file below the page's folder as one MHT file. The file appears only
// when complete: a failure leaves an existing file at mhtFile as it was and returns false, with the
// system's reason in *error when given.
bool ConvertHtmlToMht(const QString& htmlFile, const QString& mhtFile, std::error_code* error = nullptr);
