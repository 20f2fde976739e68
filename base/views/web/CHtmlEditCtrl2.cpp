#include "CHtmlEditCtrl2.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryFile>
#include <QUrl>
#include <QVariantList>
#include <QWebEnginePage>
#include <iterator>
#include <memory>

namespace {

struct CommandName_S {
  int command;
  const char* name;
};
constexpr CommandName_S kCommands[] = {
    {CHtmlEditCtrl2::kCopy, "copy"},
    {CHtmlEditCtrl2::kCut, "cut"},
    {CHtmlEditCtrl2::kDelete, "delete"},
    {CHtmlEditCtrl2::kFontName, "fontName"},
    {CHtmlEditCtrl2::kFontSize, "fontSize"},
    {CHtmlEditCtrl2::kPaste, "paste"},
    {CHtmlEditCtrl2::kRedo, "redo"},
    {CHtmlEditCtrl2::kSelectAll, "selectAll"},
    {CHtmlEditCtrl2::kUndo, "undo"},
    {CHtmlEditCtrl2::kBackColor, "backColor"},
    {CHtmlEditCtrl2::kBold, "bold"},
    {CHtmlEditCtrl2::kForeColor, "foreColor"},
    {CHtmlEditCtrl2::kItalic, "italic"},
    {CHtmlEditCtrl2::kJustifyCenter, "justifyCenter"},
    {CHtmlEditCtrl2::kJustifyLeft, "justifyLeft"},
    {CHtmlEditCtrl2::kJustifyRight, "justifyRight"},
    {CHtmlEditCtrl2::kUnderline, "underline"},
    {CHtmlEditCtrl2::kStrikeThrough, "strikeThrough"},
    {CHtmlEditCtrl2::kUnlink, "unlink"},
    {CHtmlEditCtrl2::kCreateLink, "createLink"},
    {CHtmlEditCtrl2::kHorizontalRule, "insertHorizontalRule"},
    {CHtmlEditCtrl2::kImage, "insertImage"},
    {CHtmlEditCtrl2::kOrderedList, "insertOrderedList"},
    {CHtmlEditCtrl2::kUnorderedList, "insertUnorderedList"},
    {CHtmlEditCtrl2::kIndent, "indent"},
    {CHtmlEditCtrl2::kOutdent, "outdent"},
    {CHtmlEditCtrl2::kRemoveFormat, "removeFormat"},
    {CHtmlEditCtrl2::kBlockFormat, "formatBlock"},
    {CHtmlEditCtrl2::kSuperscript, "superscript"},
    {CHtmlEditCtrl2::kSubscript, "subscript"},
};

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

}  // namespace

CHtmlEditCtrl2::CHtmlEditCtrl2(QWidget* parent) : CWebBrowser2(parent) {
  connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) { m_hasDocument = ok; });
}

CHtmlEditCtrl2::~CHtmlEditCtrl2() = default;

const char* CHtmlEditCtrl2::EngineCommand(int command) {
  for (const CommandName_S& row : kCommands)
    if (row.command == command) return row.name;
  return nullptr;
}

int32_t CHtmlEditCtrl2::SetDocumentHTML(const QString& html) {
  const QByteArray bytes = html.toUtf8();
  if (bytes.size() <= kDirectLoadLimit) {
    ShowOwnHtml(html, QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/")));
    return kOk;
  }
  // A file of this window's own, made anew under a name no one can guess and readable by the user
  // alone: nothing planted in the temporary folder is followed or overwritten.
  auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/htmledit-XXXXXX.htm"));
  if (!file->open() || file->write(bytes) != bytes.size() || !file->flush()) return kFail;
  file->close();
  const QUrl address = QUrl::fromLocalFile(file->fileName());
  m_bigFile = std::move(file);
  Navigate(address.toString());
  return kOk;
}

int32_t CHtmlEditCtrl2::GetDocumentHTML(std::function<void(const QString& html)> done) {
  if (!m_hasDocument) return kFail;
  RunScript(QStringLiteral("document.documentElement.outerHTML"),
            [done = std::move(done)](const QVariant& value) { done(value.toString()); });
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
  const char* name = EngineCommand(command);
  if (!m_hasDocument || name == nullptr) {
    done(0);
    return m_hasDocument ? kOk : kFail;
  }
  const QString quoted = Quoted(QString::fromLatin1(name));
  RunScript(QStringLiteral("[document.queryCommandSupported(%1), document.queryCommandEnabled(%1),"
                           " document.queryCommandState(%1)]")
                .arg(quoted),
            [done = std::move(done)](const QVariant& value) {
              const QVariantList answers = value.toList();
              uint32_t flags = 0;
              const Flag_E bits[] = {kSupported, kEnabled, kLatched};
              for (qsizetype i = 0; i < answers.size() && i < qsizetype(std::size(bits)); ++i)
                if (answers[i].toBool()) flags |= bits[i];
              done(flags);
            });
  return kOk;
}

int32_t CHtmlEditCtrl2::ExecCommand(int command, const QString& value) {
  const char* name = EngineCommand(command);
  if (!m_hasDocument || name == nullptr) return kFail;
  if (command == kCopy || command == kCut) return CopySelectionToClipboard(command == kCut);
  const QString quoted = Quoted(QString::fromLatin1(name));
  RunScript(QStringLiteral("document.queryCommandSupported(%1) && document.queryCommandEnabled(%1) &&"
                           " document.execCommand(%1, false, %2)")
                .arg(quoted, value.isNull() ? QStringLiteral("null") : Quoted(value)));
  return kOk;
}

int32_t CHtmlEditCtrl2::IsCommandState(const QString& name, std::function<void(bool on)> done) {
  if (!m_hasDocument) return kFail;
  RunScript(QStringLiteral("document.queryCommandState(%1)").arg(Quoted(name)),
            [done = std::move(done)](const QVariant& value) { done(value.toBool()); });
  return kOk;
}

int32_t CHtmlEditCtrl2::CopySelectionToClipboard(bool cut) {
  if (!m_hasDocument) return kFail;
  const QString script = QStringLiteral(
      "(function() { var s = window.getSelection(); if (!s || s.rangeCount == 0) return ['', ''];"
      " var d = document.createElement('div'); d.appendChild(s.getRangeAt(0).cloneContents());"
      " return [d.innerHTML, s.toString()]; })()");
  RunScript(script, [this, cut](const QVariant& value) {
    const QVariantList parts = value.toList();
    const QString html = parts.value(0).toString();
    const QString text = parts.value(1).toString();
    if (html.isEmpty() && text.isEmpty()) return;
    auto* data = new QMimeData;
    data->setHtml(html);
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
    emit SelectionCopied();
    if (cut) RunScript(QStringLiteral("document.execCommand('delete', false, null)"));
  });
  return kOk;
}
