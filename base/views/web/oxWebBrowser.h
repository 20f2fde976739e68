#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <string>

#include "CCefWebBrowser.h"
#include "CIeWebBrowser.h"

// The browser of a map page, whatever its engine: 0 the engine whose pages call jsCmd.Call, 1 the
// engine whose pages navigate to "cmd:" addresses. The owner's subclass receives the page commands
// and rebuilds the page on request. The windows it makes use the profile it was made with.
class oxWebBrowser {
 public:
  static constexpr int kControlId = 10001;

  explicit oxWebBrowser(BrowserProfile profile = BrowserProfile::kDefault) : m_profile(profile) {}
  virtual ~oxWebBrowser();
  oxWebBrowser(const oxWebBrowser&) = delete;
  oxWebBrowser& operator=(const oxWebBrowser&) = delete;

  // Makes the engine's window as a child of parent; null for an unknown engine.
  virtual QWidget* Create(int32_t engine, QWidget* parent);
  virtual void CallScript(const QString& name, const QStringList& args);
  virtual bool OnPageCommand(const QString& text, int32_t* handled) = 0;
  virtual bool OnReloadPage() = 0;
  virtual void OnNavigateComplete(const QString& address);

  void Navigate(const QString& address);
  // Writes the page as UTF-8 with a byte-order mark to path (a scratch file: a link there is
  // replaced, not written through) and shows it; when the file cannot be written a message says so
  // and the old page stays.
  bool ShowHtml(const QString& html, const QString& path);

  int32_t GetEngine() const { return m_engine; }
  BrowserProfile GetProfile() const { return m_profile; }
  QWidget* GetControl() const { return m_control; }

  // The script block engine 0 runs for a call: each argument in a variable arg0, arg1, ... as a
  // single-quoted text, then the call.
  static QString ScriptCallText(const QString& name, const QStringList& args);

  // While a batch is open, the calls engine 0 is given gather into one script that the page runs
  // when the outermost batch closes (a very large batch goes in parts of some million characters):
  // one hand-over for many calls. Each call still runs on its own, one that fails leaving the next
  // to run.
  class ScriptBatch {
   public:
    explicit ScriptBatch(oxWebBrowser& browser) : m_browser(browser) { ++browser.m_batchDepth; }
    ~ScriptBatch();
    ScriptBatch(const ScriptBatch&) = delete;
    ScriptBatch& operator=(const ScriptBatch&) = delete;

   private:
    oxWebBrowser& m_browser;
  };

  class CIeWebCtrl : public CIeWebBrowser {
   public:
    CIeWebCtrl(oxWebBrowser* owner, QWidget* parent)
        : CIeWebBrowser(parent, owner->GetProfile()), m_owner(owner) {}

   protected:
    bool OnPageCommand(const QString& text, int32_t* handled) override {
      return m_owner->OnPageCommand(text, handled);
    }
    void OnNavigateComplete(const QString& address) override { m_owner->OnNavigateComplete(address); }

   private:
    oxWebBrowser* m_owner;
  };

  class CCefWebCtrl : public CCefWebBrowser {
   public:
    CCefWebCtrl(oxWebBrowser* owner, QWidget* parent)
        : CCefWebBrowser(parent, owner->GetProfile()), m_owner(owner) {}

   protected:
    bool OnPageCommand(const QString& text, int32_t* flag) override { return m_owner->OnPageCommand(text, flag); }
    bool OnReloadPage() override { return m_owner->OnReloadPage(); }
    void OnNavigateComplete(const QString& address) override { m_owner->OnNavigateComplete(address); }

   private:
    oxWebBrowser* m_owner;
  };

 private:
  // Hands what the open batch holds to the page.
  void RunBatch();

  BrowserProfile m_profile;
  int32_t m_engine = 0;
  QPointer<QWidget> m_control;
  int m_batchDepth = 0;
  std::u16string m_batch;
};
