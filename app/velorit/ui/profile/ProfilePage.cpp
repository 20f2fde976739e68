/*
 * Builds the profile page from a command panel, a user tree and a tab container, and registers the
 * factory that makes it. The tree is filled last, once the tab pages that show its selection
 * exist.
 */
#include "velorit/ui/profile/ProfilePage.h"

#include "velorit/ui/profile/CProfileCmdDlg.h"
#include "velorit/ui/profile/CProfilePageDlg.h"
#include "velorit/ui/profile/CProfileTreeCtrl.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ProfileStrings.h"

namespace {

// Height of the command panel's pane: three links.
constexpr int kCommandPaneHeight = 90;

class ProfilePage : public PageObj_V {
 public:
  ProfilePage(PageHost_V& host, QWidget* navigator, QWidget* view)
      : m_commands(new CProfileCmdDlg(navigator)), m_page(new CProfilePageDlg(m_commands, navigator)) {
    m_page->CreateTabPages(view);
    // The callback keeps a reference to the host, so the host must outlive the command panel.
    m_commands->SetAfterAdd([this, &host] {
      m_page->tree()->Rebuild();
      host.SelectPage(kPageUserProfile);
    });
    m_page->tree()->Rebuild();
  }

  QWidget* MainWindow() override { return m_page->container(); }
  std::vector<PagePane_S> Panes() override {
    return {{IDS_USER, 0, m_page}, {0, kCommandPaneHeight, m_commands}};
  }

 private:
  // Must stay declared before m_page: members are initialised in declaration order, and m_page's
  // constructor takes this pointer.
  CProfileCmdDlg* m_commands;
  CProfilePageDlg* m_page;
};

}  // namespace

std::unique_ptr<PageObj_V> MakeProfilePage(PageHost_V& host, QWidget* navigator, QWidget* view) {
  return std::make_unique<ProfilePage>(host, navigator, view);
}

void RegisterProfilePage() { SetPageFactory(kPageUserProfile, &MakeProfilePage); }
