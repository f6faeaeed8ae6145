// The turns that a headless run's game thread and window thread take, seen from inside: the real
// game loop and window loop, with stand-in frames. What a frame posts to the window is handled after
// that frame and before the next, while what it sends is served at once; a frame that waits inside
// itself for the focus (as the pause thread, the ranking and the extra-life wait do) lets the window
// handle what was posted meanwhile: the focus coming back, or a close.
#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/clock.h"
#include "platform/services/format.h"
#include "platform/services/thread.h"
#include "shell/game_loop.h"
#include "shell/headless.h"
#include "tests/shell/window_fixture.h"

namespace {

// What the first stand-in frame does after it has been presented.
enum class FirstFrame { kEnds, kWaitsForTheFocus };
std::atomic<FirstFrame> s_FirstFrame{FirstFrame::kEnds};

// Presented the way the scene manager presents, at the end of the frame.
int PostingFrame() {
  const std::uint32_t n = PresentedFrameCount() + 1;
  Trace(FormatString("frame %u", n));
  // Handled by the window procedure, which traces it with the frames presented by then.
  PostMainWindowMessage(WM_ACTIVATEAPP, 1, 0);
  // Served now, past the post that waits ahead of it.
  SendMainWindowMessage(WM_MOVE, 0, 0);
  Trace(FormatString("frame %u sent", n));
  OnFramePresented();
  return 1;
}

int WaitingFrame() {
  const std::uint32_t n = PresentedFrameCount() + 1;
  Trace(FormatString("frame %u", n));
  OnFramePresented();
  if (n == 1 && s_FirstFrame.load() == FirstFrame::kWaitsForTheFocus) {
    while (g_AppActive.load() == 0 && !MessageShutdownBegun()) IdleWithoutFrame(kIdleWithoutFrameMs);
    if (!MessageShutdownBegun()) Trace("frame 1 goes on");
  }
  return 1;
}

class HeadlessLockstepTest : public WindowThreadTest {
 protected:
  void SetUp() override {
    WindowThreadTest::SetUp();
    UseVirtualClock(0);
  }
  void TearDown() override {
    thGame.Quit();
    SetGameFrameFunction(nullptr);
    s_FirstFrame = FirstFrame::kEnds;
    ResetHeadless();
    UseSteadyClock();
    WindowThreadTest::TearDown();
  }

  // The program from its game thread's start to the end of the window loop, headless with options;
  // outside runs on a thread of its own meanwhile. Should the run not end within its bound, the
  // focus is given back from outside (a frame waiting for it goes on) and the test fails.
  void Run(std::uint32_t frames, std::optional<std::pair<std::uint32_t, std::uint32_t>> inactive,
           const std::function<void()>& outside = {}) {
    m_Options.headless = true;
    m_Options.frames = frames;
    m_Options.inactive = inactive;
    std::string error;
    ASSERT_TRUE(StartHeadless(m_Options, &error)) << error;
    g_AppActive = 1;
    std::atomic<bool> ended{false};
    std::thread watch([&] {
      if (outside) outside();
      if (!Within(5000, [&] { return ended.load(); }, std::chrono::milliseconds(1))) {
        ADD_FAILURE() << "the run waits for what its own turns hold";
        g_AppActive = 1;
      }
    });
    EXPECT_EQ(RunStartedGame(), 0);
    ended = true;
    watch.join();
  }

  // The trace's lines of the frames and of the window's activation, then the stop lines.
  std::vector<std::string> Turns() {
    std::vector<std::string> turns;
    for (const std::string& l : TraceLines())
      if (l.starts_with("frame") || l.starts_with("activate") || l.starts_with("stop ") || l == "window destroyed")
        turns.push_back(l);
    return turns;
  }

  RunOptions m_Options;
};

const std::vector<std::string> kStops = {"stop music",          "stop thread loader", "stop thread pause",
                                         "stop thread ranking", "stop thread game",   "window destroyed"};

std::vector<std::string> Then(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

TEST_F(HeadlessLockstepTest, WhatAFramePostsIsHandledAfterThatFrameAndBeforeTheNext) {
  SetGameFrameFunction(PostingFrame);
  Run(3, std::nullopt);
  // The last frame's post is handled with the close that the frame count posted after it.
  EXPECT_EQ(Turns(), Then({"frame 1", "frame 1 sent", "activate 1 after frame 1", "frame 2", "frame 2 sent",
                           "activate 1 after frame 2", "frame 3", "frame 3 sent", "frames 3 done",
                           "activate 1 after frame 3"},
                          kStops));
}

TEST_F(HeadlessLockstepTest, AFrameWaitingForTheFocusLetsTheWindowHandleItsReturn) {
  SetGameFrameFunction(WaitingFrame);
  s_FirstFrame = FirstFrame::kWaitsForTheFocus;
  Run(2, std::pair{1u, 20u});
  EXPECT_EQ(Turns(), Then({"frame 1", "activate 0 after frame 1", "activate 1 after frame 1", "frame 1 goes on",
                           "frame 2", "frames 2 done"},
                          kStops));
}

TEST_F(HeadlessLockstepTest, AFrameWaitingForTheFocusLetsTheWindowHandleAClose) {
  SetGameFrameFunction(WaitingFrame);
  s_FirstFrame = FirstFrame::kWaitsForTheFocus;
  // Away for far longer than the run may take; a close posted from outside meanwhile, as a stop
  // signal posts it, ends the wait and the run.
  Run(2, std::pair{1u, 600000u}, [] {
    ASSERT_TRUE(Within(5000, [] { return PresentedFrameCount() == 1 && g_AppActive.load() == 0; },
                       std::chrono::milliseconds(1)));
    PostMainWindowMessage(WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(Turns(), Then({"frame 1", "activate 0 after frame 1"}, kStops));
}

}  // namespace
