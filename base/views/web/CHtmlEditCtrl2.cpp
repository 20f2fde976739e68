#include "CHtmlEditCtrl2.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QVariantList>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <filesystem>
#include <memory>

#include "CTempFolder.h"
#include "FileReplace.h"

namespace {

// How a command's value crosses to the page: as it is, as a colour number (red in the lowest byte)
// that the page knows as "#rrggbb", or as a number the page reads back as a text.
enum class CommandValue { kPlain, kColor, kNumber };

// One command number with its engine command. html: for the insertions, the markup put in with the
// value as the element's id. need: the flags the page must report before the command runs;
// readNeed: before its value is read.
struct CommandRow_S {
  int command;
  const char* engine;
  uint32_t need;
  uint32_t readNeed = 0;
  CommandValue value = CommandValue::kPlain;
  const char* html = nullptr;
};


constexpr uint32_t kAble = CHtmlEditCtrl2::kSupported | CHtmlEditCtrl2::kEnabled;
constexpr uint32_t kKnown = CHtmlEditCtrl2::kSupported;

// The page's helpers: flags(n) gives the flags of QueryStatus, run(n, v) runs a command and
// value(n) reads its value. The commands of "own" are ours, on the selection: "unselect" empties
// it, "bookmark" makes or renames the named anchor around it, "unbookmark" removes that anchor.
constexpr char kPageHelpers[] =
    "function anchorAt() { var s = window.getSelection();"
    " var n = s && s.rangeCount ? s.getRangeAt(0).commonAncestorContainer : null;"
    " for (; n; n = n.parentNode) if (n.nodeName == 'A' && n.name) return n; return null; }"
    " var own = {"
    " unselect: function() { var s = window.getSelection(); if (s) s.removeAllRanges(); return true; },"
    " bookmark: function(v) { var s = window.getSelection(); if (!v || !s || !s.rangeCount) return false;"
    " var a = anchorAt(); if (a) { a.name = v; return true; } var r = s.getRangeAt(0);"
    " a = document.createElement('a'); a.name = v; a.appendChild(r.extractContents()); r.insertNode(a);"
    " r = document.createRange(); r.selectNodeContents(a); s.removeAllRanges(); s.addRange(r); return true; },"
    " unbookmark: function() { var a = anchorAt(); if (!a) return false;"
    " while (a.firstChild) a.parentNode.insertBefore(a.firstChild, a); a.remove(); return true; } };"
    " function flags(n) { if (own.hasOwnProperty(n)) return 3; var f = 0; try {"
    " if (document.queryCommandSupported(n)) f |= 1; if (document.queryCommandEnabled(n)) f |= 2;"
    " if (document.queryCommandState(n)) f |= 4; } catch (e) {} return f; }"
    " function run(n, v) { return own.hasOwnProperty(n) ? own[n](v) : document.execCommand(n, false, v); }"
    " function value(n) { if (n == 'bookmark') { var a = anchorAt(); return a ? a.name : ''; }"
    " var v = document.queryCommandValue(n); return v == null ? '' : String(v); }";

// A text as a quoted script string.
QString Quoted(const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
      .replace(QLatin1Char('\''), QStringLiteral("\\'"))
      .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
      .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
      .replace(QChar(0x2028), QStringLiteral("\\u2028"))
      .replace(QChar(0x2029), QStringLiteral("\\u2029"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A value as a script literal: true/false, a number or a quoted text. No value is the empty text:
// the engine would take null as the text "null" (a link to "null", the font "null").
QString ScriptLiteral(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      return QStringLiteral("''");
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QString:
      return Quoted(value.toString());
    default:
      return value.canConvert<qlonglong>() ? QString::number(value.toLongLong()) : Quoted(value.toString());
  }
}

// "#rrggbb" of a colour word holding red in its lowest byte.
QString PageColor(uint32_t color) {
  return QStringLiteral("#%1%2%3")
      .arg(color & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((color >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// The colour word of the page's "rgb(r, g, b)"; 0 for a clear colour or none.
int PageColorWord(const QString& text) {
  static const QRegularExpression rgb(QStringLiteral("rgba?\\((\\d+),\\s*(\\d+),\\s*(\\d+)(?:,\\s*([\\d.]+))?\\)"));
  const QRegularExpressionMatch match = rgb.match(text);
  if (!match.hasMatch() || (match.hasCaptured(4) && match.captured(4).toDouble() == 0)) return 0;
  return match.captured(1).toInt() | match.captured(2).toInt() << 8 | match.captured(3).toInt() << 16;
}

// The "r.g.b" of a compose colour; empty for none.
QString ComposeColor(uint32_t color) {
  if (color == CHtmlEditCtrl2::kNoColor) return QString();
  return QStringLiteral("%1.%2.%3").arg(color & 0xFF).arg((color >> 8) & 0xFF).arg((color >> 16) & 0xFF);
}

// What the clipboard holds as HTML to paste; plain text comes escaped.
QString ClipboardHtml() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return QString();
  if (data->hasHtml() && !data->html().isEmpty()) return data->html();
  return data->text().toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// The script that reads one of the document's texts; a missing text reads as empty.
QString PropertyScript(CHtmlEditCtrl2::Property_E property) {
  static const char* const kExpressions[] = {
      "document.title",   "document.characterSet", "b && b.innerText",
      "b && b.outerHTML", "b && b.style.cssText",  "b && b.background",
      "b && b.getAttribute('bgproperties')",       "b && b.bgColor",
      "b && b.text",
  };
  return QStringLiteral("(function() { var b = document.body; var v = (%1); return v == null ? '' : String(v); })()")
      .arg(QLatin1String(kExpressions[property]));
}

// The block formats the engine's formatBlock takes.
constexpr const char* kBlockFormats[] = {"p",  "h1", "h2", "h3",      "h4",         "h5", "h6",
                                         "pre", "address", "blockquote", "div", "dd", "dt"};

// "unselect", "bookmark" and "unbookmark" are ours (kPageHelpers).
const CommandRow_S kRows[] = {
    {CHtmlEditCtrl2::kUndo, "undo", kAble},
    {CHtmlEditCtrl2::kRedo, "redo", kAble},
    {CHtmlEditCtrl2::kSuperscript, "superscript", kAble},
    {CHtmlEditCtrl2::kSubscript, "subscript", kAble},
    {CHtmlEditCtrl2::kBold, "bold", kAble},
    {CHtmlEditCtrl2::kStrikeThrough, "strikeThrough", kAble},
    {CHtmlEditCtrl2::kCopy, "copy", kAble},
    {CHtmlEditCtrl2::kCut, "cut", kAble},
    {CHtmlEditCtrl2::kDelete, "delete", kAble},
    {CHtmlEditCtrl2::kIndent, "indent", kAble},
    {CHtmlEditCtrl2::kItalic, "italic", kAble},
    {CHtmlEditCtrl2::kJustifyCenter, "justifyCenter", kAble},
    {CHtmlEditCtrl2::kJustifyLeft, "justifyLeft", kAble},
    {CHtmlEditCtrl2::kJustifyRight, "justifyRight", kAble},
    {CHtmlEditCtrl2::kOutdent, "outdent", kAble},
    // The page may not read the clipboard: the program hands it what the clipboard holds.
    {CHtmlEditCtrl2::kPaste, "insertHTML", kAble},
    {CHtmlEditCtrl2::kRemoveFormat, "removeFormat", kAble},
    {CHtmlEditCtrl2::kSelectAll, "selectAll", kAble},
    {CHtmlEditCtrl2::kUnderline, "underline", kAble},
    {CHtmlEditCtrl2::kUnlink, "unlink", kAble},
    {CHtmlEditCtrl2::kClearSelection, "unselect", kAble},
    {CHtmlEditCtrl2::kBookmark, "bookmark", kKnown, kKnown},
    {CHtmlEditCtrl2::kRemoveBookmark, "unbookmark", kAble},
    {CHtmlEditCtrl2::kForeColor, "foreColor", kAble, kAble, CommandValue::kColor},
    {CHtmlEditCtrl2::kBackColor, "backColor", kAble, kAble, CommandValue::kColor},
    {CHtmlEditCtrl2::kBlockFormat, "formatBlock", kAble, kAble},
    {CHtmlEditCtrl2::kFontName, "fontName", kAble, kAble},
    {CHtmlEditCtrl2::kFontSize, "fontSize", kAble, kKnown, CommandValue::kNumber},
    {CHtmlEditCtrl2::kOrderedList, "insertOrderedList", kAble},
    {CHtmlEditCtrl2::kUnorderedList, "insertUnorderedList", kAble},
    {CHtmlEditCtrl2::kCreateLink, "createLink", kKnown},
    {CHtmlEditCtrl2::kImage, "insertImage", kKnown},
    // The engine takes the value as the rule's id.
    {CHtmlEditCtrl2::kHorizontalRule, "insertHorizontalRule", kAble},
    {CHtmlEditCtrl2::kParagraph, "insertParagraph", kAble},
    {CHtmlEditCtrl2::kButton, "insertHTML", kAble, 0, CommandValue::kPlain, "<button id=\"%1\"></button>"},
    {CHtmlEditCtrl2::kCheckBox, "insertHTML", kAble, 0, CommandValue::kPlain, "<input type=\"checkbox\" id=\"%1\">"},
    {CHtmlEditCtrl2::kDropDownBox, "insertHTML", kAble, 0, CommandValue::kPlain, "<select id=\"%1\"></select>"},
    {CHtmlEditCtrl2::kListBox, "insertHTML", kAble, 0, CommandValue::kPlain, "<select size=\"3\" id=\"%1\"></select>"},
    {CHtmlEditCtrl2::kInlineFrame, "insertHTML", kAble, 0, CommandValue::kPlain, "<iframe id=\"%1\"></iframe>"},
    {CHtmlEditCtrl2::kFieldSet, "insertHTML", kAble, 0, CommandValue::kPlain, "<fieldset id=\"%1\"></fieldset>"},
    {CHtmlEditCtrl2::kInputButton, "insertHTML", kAble, 0, CommandValue::kPlain, "<input type=\"button\" id=\"%1\">"},
    {CHtmlEditCtrl2::kInputHidden, "insertHTML", kAble, 0, CommandValue::kPlain, "<input type=\"hidden\" id=\"%1\">"},
    {CHtmlEditCtrl2::kInputImage, "insertHTML", kAble, 0, CommandValue::kPlain, "<input type=\"image\" id=\"%1\">"},
    {CHtmlEditCtrl2::kInputPassword, "insertHTML", kAble, 0, CommandValue::kPlain, "<input type=\"password\" id=\"%1\">"},
    {CHtmlEditCtrl2::kInputReset, "insertHTML", kAble, 0, CommandValue::kPlain, "<input type=\"reset\" id=\"%1\">"},
    {CHtmlEditCtrl2::kInputSubmit, "insertHTML", kAble, 0, CommandValue::kPlain, "<input type=\"submit\" id=\"%1\">"},
    {CHtmlEditCtrl2::kInputFileUpload, "insertHTML", kAble, 0, CommandValue::kPlain, "<input type=\"file\" id=\"%1\">"},
    {CHtmlEditCtrl2::kRadioButton, "insertHTML", kAble, 0, CommandValue::kPlain, "<input type=\"radio\" id=\"%1\">"},
    {CHtmlEditCtrl2::kTextBox, "insertHTML", kAble, 0, CommandValue::kPlain, "<input type=\"text\" id=\"%1\">"},
    {CHtmlEditCtrl2::kTextArea, "insertHTML", kAble, 0, CommandValue::kPlain, "<textarea id=\"%1\"></textarea>"},
    {CHtmlEditCtrl2::kMarquee, "insertHTML", kAble, 0, CommandValue::kPlain, "<marquee id=\"%1\"></marquee>"},
};

// The mark that the document changed: set by any change of the document after it loaded.
constexpr char kDirtyWatch[] =
    "(function() { window.htmlEditDirty = false; new MutationObserver(function() { window.htmlEditDirty = true; })"
    ".observe(document, {subtree: true, childList: true, attributes: true, characterData: true}); })()";

const CommandRow_S* FindCommand(int command) {
  for (const CommandRow_S& row : kRows)
    if (row.command == command) return &row;
  return nullptr;
}

}  // namespace

CHtmlEditCtrl2::CHtmlEditCtrl2(QWidget* parent) : CWebBrowser2(parent) {
  connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
    m_hasDocument = ok;
    if (ok) RunScript(QString::fromLatin1(kDirtyWatch));
  });
}

CHtmlEditCtrl2::~CHtmlEditCtrl2() = default;

void CHtmlEditCtrl2::RunForResult(const QString& script, Done done) {
  RunScript(script, [done = std::move(done)](const QVariant& value) {
    if (done) done(value.toBool() ? kOk : kFail);
  });
}

int32_t CHtmlEditCtrl2::SetDocumentHTML(const QString& html) {
  const QByteArray bytes = html.toUtf8();
  if (bytes.size() <= kDirectLoadLimit) {
    ShowOwnHtml(html, QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/")));
    return kOk;
  }
  // A file in a folder of this window's own, made anew under a name no one can guess and open to
  // the user alone: nothing planted in the temporary folder is followed or overwritten, and a start
  // after a crash removes the folder.
  auto folder = std::make_unique<CTempFolder>();
  if (!folder->IsValid()) return kFail;
  const std::filesystem::path file = folder->path() / "page.htm";
  if (!ReplaceFileWithBytes(file, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) return kFail;
  m_bigFile = std::move(folder);
  Navigate(QUrl::fromLocalFile(QString::fromStdString(file.string())).toString());
  return kOk;
}

int32_t CHtmlEditCtrl2::GetDocumentHTML(std::function<void(const QString& html)> done, bool clearDirty) {
  if (!m_hasDocument) return kFail;
  RunScript(QStringLiteral("(function(clear) { var h = document.documentElement.outerHTML;"
                           " if (clear) window.htmlEditDirty = false; return h; })(%1)")
                .arg(clearDirty ? QStringLiteral("true") : QStringLiteral("false")),
            [done = std::move(done)](const QVariant& value) { done(value.toString()); });
  return kOk;
}

int32_t CHtmlEditCtrl2::NewDocument() {
  if (!m_hasDocument) return kFail;
  return SetDocumentHTML(QStringLiteral("<html><head></head><body></body></html>"));
}

int32_t CHtmlEditCtrl2::IsDirty(std::function<void(bool dirty)> done) {
  if (!m_hasDocument) return kFail;
  RunScript(QStringLiteral("window.htmlEditDirty === true"),
            [done = std::move(done)](const QVariant& value) { done(value.toBool()); });
  return kOk;
}

int32_t CHtmlEditCtrl2::SetDesignMode(bool on) {
  if (!m_hasDocument) return kFail;
  RunScript(on ? QStringLiteral("document.designMode = 'on'") : QStringLiteral("document.designMode = 'off'"));
  return kOk;
}

int32_t CHtmlEditCtrl2::GetDesignMode(std::function<void(bool on)> done) {
  if (!m_hasDocument) return kFail;
  RunScript(QStringLiteral("document.designMode"),
            [done = std::move(done)](const QVariant& value) { done(value.toString() == QLatin1String("on")); });
  return kOk;
}

int32_t CHtmlEditCtrl2::QueryStatus(int command, std::function<void(uint32_t flags)> done) {
  const CommandRow_S* row = FindCommand(command);
  if (!m_hasDocument || row == nullptr) {
    done(0);
    return m_hasDocument ? kOk : kFail;
  }
  RunScript(QStringLiteral("(function(n) { %1 return flags(n); })(%2)")
                .arg(QLatin1String(kPageHelpers), Quoted(QString::fromLatin1(row->engine))),
            [done = std::move(done)](const QVariant& value) { done(value.toUInt()); });
  return kOk;
}

int32_t CHtmlEditCtrl2::ExecCommand(int command, const QVariant& value, Done done) {
  if (!m_hasDocument) return kFail;
  if (command == kCopy || command == kCut) return CopySelectionToClipboard(command == kCut, std::move(done));
  if (command == kSaveAs) {
    return SaveAs(value.toString(), std::move(done));
  }
  if (command == kRefresh) {
    // The document as it was loaded, without the edits since.
    connect(
        this, &QWebEngineView::loadFinished, this,
        [done = std::move(done)](bool ok) {
          if (done) done(ok ? kOk : kFail);
        },
        Qt::SingleShotConnection);
    page()->triggerAction(QWebEnginePage::Reload);
    return kOk;
  }
  const CommandRow_S* row = FindCommand(command);
  if (row == nullptr) return kFail;
  QString argument;
  if (command == kPaste) {
    const QString html = ClipboardHtml();
    if (html.isEmpty()) return kFail;
    argument = Quoted(html);
  } else if (row->html != nullptr) {
    const QString id = value.toString().toHtmlEscaped();
    QString markup = QString::fromLatin1(row->html).arg(id);
    if (id.isEmpty()) markup.remove(QStringLiteral(" id=\"\""));
    argument = Quoted(markup);
  } else if (row->value == CommandValue::kColor && value.typeId() != QMetaType::QString && value.isValid()) {
    argument = Quoted(PageColor(value.toUInt()));
  } else {
    argument = ScriptLiteral(value);
  }
  RunForResult(QStringLiteral("(function(n, v, need) { %1 if ((flags(n) & need) != need) return false;"
                              " return run(n, v); })(%2, %3, %4)")
                   .arg(QLatin1String(kPageHelpers), Quoted(QString::fromLatin1(row->engine)), argument,
                        QString::number(row->need)),
               std::move(done));
  return kOk;
}

int32_t CHtmlEditCtrl2::QueryValue(int command, std::function<void(int32_t result, const QVariant& value)> done) {
  const CommandRow_S* row = FindCommand(command);
  if (!m_hasDocument || row == nullptr) return kFail;
  const CommandValue kind = row->value;
  RunScript(QStringLiteral("(function(n, need) { %1 if ((flags(n) & need) != need) return null;"
                           " return value(n); })(%2, %3)")
                .arg(QLatin1String(kPageHelpers), Quoted(QString::fromLatin1(row->engine)),
                     QString::number(row->readNeed)),
            [done = std::move(done), kind](const QVariant& answer) {
              if (!answer.isValid() || answer.isNull()) return done(kFail, QVariant());
              const QString text = answer.toString();
              if (kind == CommandValue::kColor) return done(kOk, PageColorWord(text));
              if (kind == CommandValue::kNumber) return done(kOk, text.toInt());
              done(kOk, text);
            });
  return kOk;
}

int32_t CHtmlEditCtrl2::GetCommandState(int command, std::function<void(bool on)> done) {
  return QueryStatus(command, [done = std::move(done)](uint32_t flags) { done((flags & kLatched) != 0); });
}

int32_t CHtmlEditCtrl2::IsCommandState(const QString& name, std::function<void(bool on)> done) {
  if (!m_hasDocument) return kFail;
  RunScript(QStringLiteral("document.queryCommandState(%1)").arg(Quoted(name)),
            [done = std::move(done)](const QVariant& value) { done(value.toBool()); });
  return kOk;
}

int32_t CHtmlEditCtrl2::CanPaste(std::function<void(bool can)> done) {
  if (!m_hasDocument) return kFail;
  const bool held = !ClipboardHtml().isEmpty();
  RunScript(QStringLiteral("document.queryCommandEnabled('insertHTML')"),
            [done = std::move(done), held](const QVariant& value) { done(held && value.toBool()); });
  return kOk;
}

int32_t CHtmlEditCtrl2::PasteHTML(const QString& html, bool select, Done done) {
  if (!m_hasDocument) return kFail;
  RunForResult(
      QStringLiteral(
          "(function(html, select) { var s = window.getSelection(); if (!s || s.rangeCount == 0) return false;"
          " var r = s.getRangeAt(0); r.deleteContents(); var f = r.createContextualFragment(html);"
          " var first = f.firstChild, last = f.lastChild; if (!first) return true; r.insertNode(f);"
          " var after = document.createRange(); if (select) { after.setStartBefore(first); after.setEndAfter(last); }"
          " else { after.setStartAfter(last); after.collapse(true); } s.removeAllRanges(); s.addRange(after);"
          " return true; })(%1, %2)")
          .arg(Quoted(html), select ? QStringLiteral("true") : QStringLiteral("false")),
      std::move(done));
  return kOk;
}

int32_t CHtmlEditCtrl2::MoveCaret(int where, int count, Done done) {
  if (!m_hasDocument) return kFail;
  RunForResult(
      QStringLiteral(
          "(function(where, count) { var s = window.getSelection(); if (!s || !document.body) return false;"
          " if (s.rangeCount == 0) { var r = document.createRange(); r.setStart(document.body, 0); s.addRange(r); }"
          " if (where == 0 || where == 1) {"
          " s.modify('move', where == 0 ? 'backward' : 'forward', 'documentboundary'); return true; }"
          " if (count < 0) s.collapseToStart(); else s.collapseToEnd();"
          " var steps = Math.min(Math.abs(count), document.body.textContent.length);"
          " for (var i = 0; i < steps; ++i) s.modify('move', count < 0 ? 'backward' : 'forward', 'character');"
          " return true; })(%1, %2)")
          .arg(where)
          .arg(count),
      std::move(done));
  return kOk;
}

int32_t CHtmlEditCtrl2::GetProperty(Property_E property, std::function<void(int32_t result, const QString& text)> done) {
  if (!m_hasDocument) return kFail;
  RunScript(PropertyScript(property),
            [done = std::move(done)](const QVariant& value) { done(kOk, value.toString()); });
  return kOk;
}

int32_t CHtmlEditCtrl2::SetProperty(Property_E property, const QString& text, Done done) {
  // The engine keeps the character set the document was read with.
  if (!m_hasDocument || property != kBodyBackground) return kFail;
  RunForResult(QStringLiteral("(function(v) { var b = document.body; if (!b) return false; b.background = v;"
                              " return true; })(%1)")
                   .arg(Quoted(text)),
               std::move(done));
  return kOk;
}

int32_t CHtmlEditCtrl2::GetImages(std::function<void(const QStringList& sources)> done) {
  if (!m_hasDocument) return kFail;
  RunScript(QStringLiteral("Array.prototype.map.call(document.images, function(i) { return i.src; })"),
            [done = std::move(done)](const QVariant& value) { done(value.toStringList()); });
  return kOk;
}

int32_t CHtmlEditCtrl2::ReplaceImage(const QString& from, const QString& to, Done done) {
  if (!m_hasDocument) return kFail;
  RunForResult(QStringLiteral("(function(from, to) { Array.prototype.forEach.call(document.images, function(i) {"
                              " if (i.src === from) i.src = to; }); return true; })(%1, %2)")
                   .arg(Quoted(from), Quoted(to)),
               std::move(done));
  return kOk;
}

int32_t CHtmlEditCtrl2::Find(const QString& text, std::function<void(bool found)> done) {
  if (!m_hasDocument) return kFail;
  // An empty text would end the search instead of making one.
  if (text.isEmpty()) return kInvalidArg;
  page()->findText(text, {}, [done = std::move(done)](const QWebEngineFindTextResult& result) {
    done(result.numberOfMatches() > 0);
  });
  return kOk;
}

int32_t CHtmlEditCtrl2::SaveAs(const QString& path, Done done) {
  if (!m_hasDocument) return kFail;
  if (path.isEmpty()) return kInvalidArg;
  return GetDocumentHTML(
      [path, done = std::move(done)](const QString& html) {
        const FileReplaceResult written =
            ReplaceFileWithBytes(std::filesystem::path(path.toStdString()), html.toUtf8().toStdString());
        if (done) done(written ? kOk : kFail);
      },
      true);
}

QString CHtmlEditCtrl2::ComposeSettingsText(const QString& fontName, int16_t size, uint32_t foreColor,
                                            uint32_t backColor, bool bold, bool italic, bool underline) {
  return QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
      .arg(int(bold))
      .arg(int(italic))
      .arg(int(underline))
      .arg(size)
      .arg(ComposeColor(foreColor), ComposeColor(backColor), fontName);
}

int32_t CHtmlEditCtrl2::SetDefaultComposeSettings(const QString& fontName, int16_t size, uint32_t foreColor,
                                                  uint32_t backColor, bool bold, bool italic, bool underline,
                                                  Done done) {
  const QString settings = ComposeSettingsText(fontName, size, foreColor, backColor, bold, italic, underline);
  QPointer<CHtmlEditCtrl2> self(this);
  return ExecCommand(kHtmlEditMode, true, [self, settings, done = std::move(done)](int32_t result) {
    if (result != kOk || !self) {
      if (done) done(result);
      return;
    }
    if (const int32_t sent = self->ExecCommand(kComposeSettings, settings, done); sent != kOk && done) done(sent);
  });
}

QString CHtmlEditCtrl2::GlyphTableEntry(const QString& tag, const QString& imageUrl, uint16_t tagType,
                                        uint16_t alignment, uint16_t positionRule, uint16_t direction, int width,
                                        int height) {
  QString entry;
  for (const QString& field : {tag, imageUrl, QString::number(tagType), QString::number(alignment),
                               QString::number(positionRule), QString::number(direction), QString::number(width),
                               QString::number(height), QString::number(width), QString::number(height)})
    entry += QStringLiteral("%%") + field + QStringLiteral("^^");
  return entry + QStringLiteral("**");
}

int32_t CHtmlEditCtrl2::AddToGlyphTable(const QString& tag, const QString& imageUrl, uint16_t tagType,
                                        uint16_t alignment, uint16_t positionRule, uint16_t direction, int width,
                                        int height, Done done) {
  if (tag.isEmpty() || imageUrl.isEmpty() || tagType > 2 || alignment > 3 || positionRule > 3 || direction > 4)
    return kInvalidArg;
  return ExecCommand(kAddToGlyphTable,
                     GlyphTableEntry(tag, imageUrl, tagType, alignment, positionRule, direction, width, height),
                     std::move(done));
}

int32_t CHtmlEditCtrl2::GetBlockFormatNames(QStringList& names) const {
  if (!m_hasDocument) return kFail;
  for (const char* name : kBlockFormats) names.append(QString::fromLatin1(name));
  return kOk;
}

int32_t CHtmlEditCtrl2::CopySelectionToClipboard(bool cut, Done done) {
  if (!m_hasDocument) return kFail;
  const QString script = QStringLiteral(
      "(function() { var s = window.getSelection(); if (!s || s.rangeCount == 0) return ['', ''];"
      " var d = document.createElement('div'); d.appendChild(s.getRangeAt(0).cloneContents());"
      " return [d.innerHTML, s.toString()]; })()");
  RunScript(script, [this, cut, done = std::move(done)](const QVariant& value) {
    const QVariantList parts = value.toList();
    const QString html = parts.value(0).toString();
    const QString text = parts.value(1).toString();
    if (html.isEmpty() && text.isEmpty()) {
      if (done) done(kFail);
      return;
    }
    auto* data = new QMimeData;
    data->setHtml(html);
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
    emit SelectionCopied();
    if (cut) RunScript(QStringLiteral("document.execCommand('delete', false, null)"));
    if (done) done(kOk);
  });
  return kOk;
}
