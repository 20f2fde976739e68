#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

#include "CWebBrowser2.h"

class CTempFolder;

// The browser view as an HTML editor: design mode on and off, the document loaded from and saved
// to HTML text, the editing commands by their numbers, the document's properties, find, print and
// save. The page answers scripts later, so every operation that asks the page returns at once
// (kOk when the page got the work, a failure when it is plain already) and hands the page's answer
// to its callback; nothing waits in a nested event loop. Before a document has loaded, every
// operation answers kFail (or false, or no flags) at once. A number without a counterpart in the
// engine (glyph table, tag display, 2D positioning, the engine's own dialogs and the like) answers
// as unsupported: kFail.
class CHtmlEditCtrl2 : public CWebBrowser2 {
  Q_OBJECT

 public:
  enum Result_E : int32_t {
    kOk = 0,
    kFail = int32_t(0x80004005),
    kInvalidArg = int32_t(0x80070057),
  };
  // The flags of QueryStatus.
  enum Flag_E : uint32_t { kSupported = 1, kEnabled = 2, kLatched = 4 };
  enum Command_E : int {
    kViewSource = 2139, kFind = 67, kPrint = 27, kPrintPreview = 2003, kFontDialog = 90, kRefresh = 2300,
    kCopy = 15, kCut = 16, kDelete = 17, kFontName = 18, kFontSize = 19, kPaste = 26, kRedo = 29,
    kSelectAll = 31, kUndo = 43, kBackColor = 51, kBold = 52, kForeColor = 55, kItalic = 56,
    kJustifyCenter = 57, kJustifyLeft = 59, kJustifyRight = 60, kUnderline = 63, kSaveAs = 71,
    kStrikeThrough = 91, kInputImage = 2114, kInputButton = 2115, kInputReset = 2116, kInputSubmit = 2117,
    kInputFileUpload = 2118, kFieldSet = 2119, kBookmark = 2123, kCreateLink = 2124, kUnlink = 2125,
    kRemoveBookmark = 2128, kHorizontalRule = 2150, kInlineFrame = 2158, kTextBox = 2161, kTextArea = 2162,
    kCheckBox = 2163, kRadioButton = 2164, kDropDownBox = 2165, kListBox = 2166, kButton = 2167,
    kImage = 2168, kParagraph = 2180, kMarquee = 2182, kOrderedList = 2184, kUnorderedList = 2185,
    kIndent = 2186, kOutdent = 2187, kClearSelection = 2007, kRemoveFormat = 2230, kBlockFormatNames = 2233,
    kBlockFormat = 2234, kSuperscript = 2247, kSubscript = 2248, kInputHidden = 2312, kInputPassword = 2313,
    kOverwrite = 2314, kHtmlEditMode = 2316, kComposeSettings = 2318, kShowMiscTags = 2320,
    kShowAlignedSiteTags = 2321, kShowScriptTags = 2322, kShowStyleTags = 2323, kShowCommentTags = 2324,
    kShowAreaTags = 2325, kShowUnknownTags = 2326, kShowAllTags = 2327, kEmptyGlyphTable = 2336,
    kAddToGlyphTable = 2337, kShowBrTags = 2340, kMultipleSelection = 2393, k2DPosition = 2394,
    kIsElement2D = 2395, kIsElement1D = 2396, kAbsolutePosition = 2397, kLiveResize = 2398,
    kAtomicSelection = 2399, kAutoUrlDetectMode = 2400, kPasteMode = 2402, kNoFocusDecoration = 2404,
    kRespectVisibility = 2405, kCssEditingLevel = 2406, kOverrideCursor = 2420,
  };
  // The document's own texts.
  enum Property_E {
    kTitle, kCharset, kBodyText, kBodyHtml, kBodyStyle, kBodyBackground, kBackgroundProperties,
    kBodyBgColor, kBodyTextColor,
  };
  // Texts longer than this (in UTF-8 bytes) are loaded through a file: the engine's direct load
  // stops at 2 MB.
  static constexpr qsizetype kDirectLoadLimit = 2 * 1024 * 1024 - 1024;
  // A colour word of no colour in the compose settings.
  static constexpr uint32_t kNoColor = 0xFF000000;

  using Done = std::function<void(int32_t result)>;

  explicit CHtmlEditCtrl2(QWidget* parent = nullptr);
  ~CHtmlEditCtrl2() override;

  // A document has loaded.
  bool HasDocument() const { return m_hasDocument; }
  int32_t SetDocumentHTML(const QString& html);
  // clearDirty: the document counts as saved afterwards.
  int32_t GetDocumentHTML(std::function<void(const QString& html)> done, bool clearDirty = false);
  // An empty document in place of the one shown.
  int32_t NewDocument();
  // The document changed since it loaded or since GetDocumentHTML cleared the mark.
  int32_t IsDirty(std::function<void(bool dirty)> done);
  int32_t SetDesignMode(bool on);
  int32_t GetDesignMode(std::function<void(bool on)> done);

  // The flags of one command; 0 for a number without an engine command or without a document.
  int32_t QueryStatus(int command, std::function<void(uint32_t flags)> done);
  // Runs the command when the page reports it able to (supported, and enabled where the command
  // needs it); done gets kOk or, when the page refused it, kFail. value is the command's argument:
  // a text, true/false or a number; a colour number holds red in its lowest byte.
  int32_t ExecCommand(int command, const QVariant& value = QVariant(), Done done = {});
  // The command's current value: a text, or a number for the colours (red in the lowest byte) and
  // the font size; an empty value reads as an empty text or 0.
  int32_t QueryValue(int command, std::function<void(int32_t result, const QVariant& value)> done);
  // The command is on where the selection is (the latched flag).
  int32_t GetCommandState(int command, std::function<void(bool on)> done);
  // queryCommandState of "Bold", "Italic", "Underline", "StrikeThrough".
  int32_t IsCommandState(const QString& name, std::function<void(bool on)> done);
  // The selection is editable and the clipboard holds something to paste.
  int32_t CanPaste(std::function<void(bool can)> done);

  // Puts the HTML in place of the selection; select: the pasted part is selected afterwards.
  int32_t PasteHTML(const QString& html, bool select, Done done = {});
  // where 0: the caret to the document's start, 1: to its end, otherwise count characters on
  // (back when negative).
  int32_t MoveCaret(int where, int count, Done done = {});

  int32_t GetProperty(Property_E property, std::function<void(int32_t result, const QString& text)> done);
  // The body background; the character set cannot be changed in this engine (kFail).
  int32_t SetProperty(Property_E property, const QString& text, Done done = {});
  // The address of every image, in document order.
  int32_t GetImages(std::function<void(const QStringList& sources)> done);
  // Every image whose address is exactly from gets to as its address.
  int32_t ReplaceImage(const QString& from, const QString& to, Done done = {});

  // Marks the next match of the text; done gets whether there is one.
  int32_t Find(const QString& text, std::function<void(bool found)> done);

  // The default font and colours of new text; colours without a colour are kNoColor.
  int32_t SetDefaultComposeSettings(const QString& fontName, int16_t size, uint32_t foreColor, uint32_t backColor,
                                    bool bold, bool italic, bool underline, Done done = {});
  static QString ComposeSettingsText(const QString& fontName, int16_t size, uint32_t foreColor,
                                     uint32_t backColor, bool bold, bool italic, bool underline);
  // kInvalidArg for a missing text or a code out of its range (tag type 0-2, alignment 0-3,
  // position rule 0-3, direction 0-4).
  int32_t AddToGlyphTable(const QString& tag, const QString& imageUrl, uint16_t tagType, uint16_t alignment,
                          uint16_t positionRule, uint16_t direction, int width, int height, Done done = {});
  static QString GlyphTableEntry(const QString& tag, const QString& imageUrl, uint16_t tagType, uint16_t alignment,
                                 uint16_t positionRule, uint16_t direction, int width, int height);
  // The block formats that kBlockFormat takes, appended to names.
  int32_t GetBlockFormatNames(QStringList& names) const;

  // Copy and cut put the selection on the clipboard as HTML and text; a cut removes it only once
  // the clipboard holds it. done gets kFail when nothing is selected.
  int32_t CopySelectionToClipboard(bool cut, Done done = {});

 signals:
  // The clipboard holds the selection (emitted before a cut removes it).
  void SelectionCopied();

 private:
  // The save-as command: the document's HTML replaces the file whole.
  int32_t SaveAs(const QString& path, Done done);
  // Runs the script and hands done kOk when it answered true, else kFail.
  void RunForResult(const QString& script, Done done);

  bool m_hasDocument = false;
  // The folder of the file a text over the direct load limit is loaded from; removed with the window.
  std::unique_ptr<CTempFolder> m_bigFile;
};

// The HTML view of the object information pages.
class CMyHtmlEditCtrl : public CHtmlEditCtrl2 {
  Q_OBJECT

 public:
  using CHtmlEditCtrl2::CHtmlEditCtrl2;
};
