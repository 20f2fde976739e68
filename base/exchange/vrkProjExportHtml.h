#pragma once

#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "utJsonValue.h"
#include "utList.h"
#include "utWString.h"
#include "vrkProjExport.h"

struct ProjExportOption_S;

// One style sheet or script of a page: linked by its path, or copied into the page.
struct HtmlFileItem_S {
  utWString_C path;
  bool embed = false;
};

// One script statement: with a value the assignment "text = <JSON>;", without one the text itself.
// The item owns its value.
struct HtmlScriptItem_S {
  HtmlScriptItem_S() = default;
  // Keeps a deep copy of the value (none for null); the caller keeps its own.
  HtmlScriptItem_S(const char16_t* statement, const utJsonValue_C* source);

  utWString_C text;
  std::unique_ptr<utJsonValue_C> value;
};

// What a caller puts into the head or the body of a generated page.
struct HtmlPageParts_S {
  std::vector<HtmlFileItem_S> styleSheets;
  std::vector<HtmlFileItem_S> scripts;
  std::vector<HtmlScriptItem_S> statements;
  // Raw markup at the end of the body (body part only).
  utWString_C extraText;
  // The page's Content-Security-Policy, written before anything it governs (head part only);
  // none when empty.
  utWString_C contentPolicy;
  // The page's title, as text (head part only).
  utWString_C title;

  // Each appends a new item at the tail of its list; a statement keeps its own copy of the value.
  void AddStyleSheet(const utWString_C& path, bool embed) { styleSheets.push_back({path, embed}); }
  void AddScriptFile(const utWString_C& path, bool embed) { scripts.push_back({path, embed}); }
  void AddStatement(const utWString_C& text, const utJsonValue_C* value = nullptr) {
    statements.emplace_back(text.GetStr(), value);
  }
  void SetHtml(const utWString_C& text) { extraText = text; }
};

// Writes one XHTML map page: the POIs and lines as the script arrays gvoaMarkers and gvoaLines,
// with the style sheets, scripts and statements of its two parts, saved as UTF-8 with a mark to
// the options' output path. The lists, options and photo list are not owned.
class vrkProjExportHtml_C : public vrkProjExport_C {
 public:
  vrkProjExportHtml_C(const ProjExportOption_S* options, utList_C<vrkLine_C*>* lines, utList_C<vrkPOI_C*>* pois,
                      utListBase_C* photos);

  bool Export() override;

  HtmlPageParts_S head;
  HtmlPageParts_S body;
  // A page that is shown once and written anew for the next showing (the programs' live map pages
  // in their page folders) is written as a scratch file (WriteScratchFile: a link at its name is
  // replaced, not followed), not flushed to the disk; otherwise the file is replaced whole and flushed.
  bool flushToDisk = true;
  // Why the last Export could not replace the file (flushed form); none when it could.
  std::error_code writeError;

  HtmlPageParts_S& GetHeadParts() { return head; }
  HtmlPageParts_S& GetBodyParts() { return body; }

  static void EmbedCSS(std::u16string& text, const std::vector<HtmlFileItem_S>& styleSheets);
  static void EmbedScripts(std::u16string& text, const std::vector<HtmlFileItem_S>& scripts);
  static void WriteJsVars(std::u16string& text, const std::vector<HtmlScriptItem_S>& statements);
  // The whole file, line ends and all; a comment in its place when it cannot be read.
  static void CopyFileText(std::u16string& text, const char16_t* path);

 private:
  void WriteLineObject(std::u16string& text, vrkLine_C* line) const;
};
