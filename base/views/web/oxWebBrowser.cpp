/*
 * Puts one interface over two browser controls: it makes the window for engine 0 or 1 and passes
 * addresses and script calls to the one in place. Engine 0 gets a call as script text, run at once
 * or gathered in m_batch while m_batchDepth is above zero; engine 1 gets the name and arguments
 * directly. Create has to come first, since without a window addresses and calls are dropped.
 */
#include "oxWebBrowser.h"

#include <QUrl>

#include <filesystem>

#include "ScratchFile.h"
#include "XMessageBox.h"
#include "utWString.h"

namespace {

// The size of a batch at which what it holds so far goes to the page, in UTF-16 units.
constexpr size_t kBatchPartUnits = size_t{1} << 22;

// Appends the block ScriptCallText gives.
void AppendScriptCall(std::u16string& script, const QString& name, const QStringList& args) {
  // A batch's text grows by the string's own doubling.
  if (script.empty()) {
    // A guess in UTF-16 units, with an eighth of the argument spare for escapes: a 4-letter name
    // with one 80-unit argument reserves 4 + 16 + 80 + 10 + 24 = 134.
    qsizetype size = name.size() + 16;
    for (const QString& arg : args) size += arg.size() + arg.size() / 8 + 24;
    script.reserve(static_cast<size_t>(size));
  }
  script += u"{ ";
  std::u16string names;
  // Name f with a and b gives { var arg0 = 'a'; var arg1 = 'b'; f(arg0, arg1); }. JavaScript lets
  // a var be declared again, so the blocks of a batch can all start at arg0.
  for (qsizetype i = 0; i < args.size(); ++i) {
    const std::u16string var = u"arg" + QString::number(i).toStdU16String();
    script += u"var " + var + u" = '";
    AppendEscapedJs(script, std::u16string_view(reinterpret_cast<const char16_t*>(args[i].utf16()),
                                                static_cast<size_t>(args[i].size())));
    script += u"'; \n";
    if (i > 0) names += u", ";
    names += var;
  }
  script += name.toStdU16String() + u'(' + names + u"); }";
}

}  // namespace

// m_control is a QPointer, null once a Qt parent has deleted the window, so the window is not
// deleted twice.
oxWebBrowser::~oxWebBrowser() { delete m_control; }

QWidget* oxWebBrowser::Create(int32_t engine, QWidget* parent) {
  QWidget* control = nullptr;
  if (engine == 0)
    control = new CCefWebCtrl(this, parent);
  else if (engine == 1)
    control = new CIeWebCtrl(this, parent);
  if (control == nullptr) return nullptr;
  // The old window goes only once the new one exists, so an unknown engine leaves the window and
  // m_engine as they were.
  delete m_control;
  m_engine = engine;
  m_control = control;
  control->setObjectName(QStringLiteral("web%1").arg(kControlId));
  control->show();
  return control;
}

void oxWebBrowser::OnNavigateComplete(const QString&) {}

void oxWebBrowser::Navigate(const QString& address) {
  if (auto* cef = qobject_cast<CCefWebBrowser*>(m_control.data()); cef != nullptr && m_engine == 0)
    cef->Navigate(address);
  else if (auto* ie = qobject_cast<CIeWebBrowser*>(m_control.data()); ie != nullptr && m_engine == 1)
    ie->Navigate(address);
}

bool oxWebBrowser::ShowHtml(const QString& html, const QString& path) {
  const std::u16string file = path.toStdU16String();
  if (file.empty() || !WriteScratchUtf8File(std::filesystem::path(file), html.toStdU16String())) {
    XMessageBox(m_control, (u"Failed to write out the html file: " + file).c_str(), u"",
                XMB::kOk | XMB::kIconExclamation);
    return false;
  }
  Navigate(QUrl::fromLocalFile(path).toString());
  return true;
}

QString oxWebBrowser::ScriptCallText(const QString& name, const QStringList& args) {
  std::u16string script;
  AppendScriptCall(script, name, args);
  return QString::fromStdU16String(script);
}

void oxWebBrowser::CallScript(const QString& name, const QStringList& args) {
  if (auto* cef = qobject_cast<CCefWebBrowser*>(m_control.data()); cef != nullptr && m_engine == 0) {
    if (m_batchDepth == 0) {
      cef->ExecuteScript(ScriptCallText(name, args));
      return;
    }
    m_batch += u"try ";
    AppendScriptCall(m_batch, name, args);
    m_batch += u" catch (e) { console.error(e); }\n";
    // A batch of large calls goes in parts, so that no one script grows without bound.
    if (m_batch.size() >= kBatchPartUnits) RunBatch();
  } else if (auto* ie = qobject_cast<CIeWebBrowser*>(m_control.data()); ie != nullptr && m_engine == 1) {
    ie->CallScript(name, args);
  }
}

oxWebBrowser::ScriptBatch::~ScriptBatch() {
  if (--m_browser.m_batchDepth == 0) m_browser.RunBatch();
}

void oxWebBrowser::RunBatch() {
  if (m_batch.empty()) return;
  const QString script = QString::fromStdU16String(m_batch);
  // Emptied before the hand-over, so that the same calls are not sent again by a later RunBatch.
  m_batch.clear();
  if (auto* cef = qobject_cast<CCefWebBrowser*>(m_control.data()); cef != nullptr && m_engine == 0)
    cef->ExecuteScript(script);
}
