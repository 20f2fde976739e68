#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "CWebBrowser2.h"

class QTemporaryFile;

// The browser view as an HTML editor: design mode on and off, the document loaded from and saved
// to HTML text, and the editing commands by their numbers. The page answers scripts later, so
// every getter takes a callback; nothing waits in a nested event loop. Before a document has
// loaded, every operation answers kFail (or false, or no flags) at once. Numbers without an
// editing command of the engine (glyph table, tag display, 2D positioning and the like) answer as
// unsupported.
class CHtmlEditCtrl2 : public CWebBrowser2 {
  Q_OBJECT

 public:
  enum Result_E : int32_t { kOk = 0, kFail = -1 };
  // The flags of QueryStatus.
  enum Flag_E : uint32_t { kSupported = 1, kEnabled = 2, kLatched = 4 };
  // Command numbers with an engine command.
  enum Command_E : int {
    kCopy = 15, kCut = 16, kDelete = 17, kFontName = 18, kFontSize = 19, kPaste = 26, kRedo = 29,
    kSelectAll = 31, kUndo = 43, kBackColor = 51, kBold = 52, kForeColor = 55, kItalic = 56,
    kJustifyCenter = 57, kJustifyLeft = 59, kJustifyRight = 60, kUnderline = 63, kStrikeThrough = 91,
    kUnlink = 2125, kCreateLink = 2124, kHorizontalRule = 2150, kImage = 2168, kOrderedList = 2184,
    kUnorderedList = 2185, kIndent = 2186, kOutdent = 2187, kRemoveFormat = 2230, kBlockFormat = 2234,
    kSuperscript = 2247, kSubscript = 2248,
  };
  // Texts longer than this (in UTF-8 bytes) are loaded through a file: the engine's direct load
  // stops at 2 MB.
  static constexpr qsizetype kDirectLoadLimit = 2 * 1024 * 1024 - 1024;

  explicit CHtmlEditCtrl2(QWidget* parent = nullptr);
  ~CHtmlEditCtrl2() override;

  // A document has loaded.
  bool HasDocument() const { return m_hasDocument; }
  int32_t SetDocumentHTML(const QString& html);
  int32_t GetDocumentHTML(std::function<void(const QString& html)> done);
  int32_t SetDesignMode(bool on);
  int32_t GetDesignMode(std::function<void(bool on)> done);
  // The flags of one command; 0 for a number without an engine command or without a document.
  int32_t QueryStatus(int command, std::function<void(uint32_t flags)> done);
  // Runs the command when it is supported and enabled; value is its argument when it takes one.
  int32_t ExecCommand(int command, const QString& value = QString());
  // queryCommandState of "Bold", "Italic", "Underline", "StrikeThrough".
  int32_t IsCommandState(const QString& name, std::function<void(bool on)> done);
  // Copy and cut put the selection on the clipboard as HTML and text; a cut removes it only once
  // the clipboard holds it.
  int32_t CopySelectionToClipboard(bool cut);

 signals:
  // The clipboard holds the selection (emitted before a cut removes it).
  void SelectionCopied();

 private:
  // The engine's name of a command number; null for none.
  static const char* EngineCommand(int command);

  bool m_hasDocument = false;
  // The file a text over the direct load limit is loaded from; removed with the window.
  std::unique_ptr<QTemporaryFile> m_bigFile;
};

// The HTML view of the object information pages.
class CMyHtmlEditCtrl : public CHtmlEditCtrl2 {
  Q_OBJECT

 public:
  using CHtmlEditCtrl2::CHtmlEditCtrl2;
};
