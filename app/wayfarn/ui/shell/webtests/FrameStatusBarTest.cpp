/*
 * Builds a new frame for each test and drives its download animation through the frame's own
 * switch, reading back visibility, playing state and frame number.
 */
#include <gtest/gtest.h>

#include "wayfarn/ui/shell/CExtStatusBarAnimateCtrl.h"
#include "wayfarn/ui/shell/CMainFrame.h"
#include "wayfarn/ui/shell/tests/ShellFixture.h"

// A shown frame loads its pages, so its status bar is tested with Qt WebEngine running.
class FrameStatusBarTest : public ShellFixture {
 protected:
  void SetUp() override { frame_ = std::make_unique<CMainFrame>(document_.get()); }
  // The frame was built on the raw pointer of document_, so it goes here, while the document still
  // exists.
  void TearDown() override { frame_.reset(); }

  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(FrameStatusBarTest, TheDownloadAnimationShowsOnlyWhileStarted) {
  frame_->show();
  CExtStatusBarAnimateCtrl* animation = frame_->DownloadAnimation();
  EXPECT_FALSE(animation->isVisible());
  frame_->UpdateDownloadAnimateStatusBarCtrlStatus(false);
  EXPECT_FALSE(animation->isVisible());
  frame_->UpdateDownloadAnimateStatusBarCtrlStatus(true);
  // A repeated start must leave the animation visible and playing.
  frame_->UpdateDownloadAnimateStatusBarCtrlStatus(true);
  EXPECT_TRUE(animation->isVisible());
  EXPECT_TRUE(animation->IsPlaying());
  EXPECT_EQ(animation->width(), CExtStatusBarAnimateCtrl::kSize);
  // A frame number above 0 shows that time moves the pictures on, which IsPlaying alone would not.
  ASSERT_TRUE(waitFor([&] { return animation->Frame() > 0; })) << "it plays";
  frame_->UpdateDownloadAnimateStatusBarCtrlStatus(false);
  EXPECT_FALSE(animation->isVisible());
  EXPECT_FALSE(animation->IsPlaying());
}
