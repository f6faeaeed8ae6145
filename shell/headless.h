#pragma once
// The run's frame bookkeeping and the headless mode that tests and benchmarks drive the program
// with: exact frame counts, scripted input, screenshots, the trace and answers for dialogs and boxes.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/host/message_queue.h"
#include "shell/run_options.h"

// The scene manager calls this once after every presented frame (on the thread that presented). It
// counts the frame, writes the screenshots asked for this frame, closes the program in order after
// --frames frames, makes the program inactive for a while when --inactive asks, sets the scripted
// input for the next frame, and waits until the window thread has handled what the frame posted.
void OnFramePresented();
// A headless run's threads take turns, so that a run goes the same way however they are scheduled:
// a frame of the game thread starts only once the window thread has handled everything posted to it;
// while the frame runs, the window thread serves what the frame sends it, and what is posted to it (a
// close, a key) waits; every presented frame ends when the window thread has handled that too. A
// close posted in frame k so ends the run after frame k, every time. Windowed runs take no turns.
constexpr std::uint32_t WM_GAME_SETTLE = WM_USER + 10;
// A game-side thread, in a headless run: waits until the window thread has handled every message
// posted to it (the window loop answers WM_GAME_SETTLE once its queue is empty).
void SettleWindowThread();
// The window thread: true while posted messages must wait for the end of the frame that runs.
bool HeadlessFrameRunning();
// Every game-side loop that may show no frame now (the program is inactive, a headless run's frames
// are all shown, the close has begun) waits here a moment for its thread's next message, which it
// gets. Inside a headless frame the window thread first handles what was posted to it: the lockstep
// would keep that (the focus coming back, a close) for the end of a frame that cannot end without it.
std::optional<HostMessage> IdleWithoutFrame(std::uint32_t waitMs);
// How long those loops wait at a time, instead of spinning; the order of messages and frames is the
// same either way.
constexpr std::uint32_t kIdleWithoutFrameMs = 2;
// One frame of the game thread, for its length.
class cHeadlessFrame {
 public:
  cHeadlessFrame();
  ~cHeadlessFrame();
  cHeadlessFrame(const cHeadlessFrame&) = delete;
  cHeadlessFrame& operator=(const cHeadlessFrame&) = delete;
};

// Frames presented so far in this run.
std::uint32_t PresentedFrameCount();
// True once --frames frames were presented: the game loop runs no further frame.
bool FrameBudgetSpent();

// The window thread, before the start-up: takes the run's options. In headless mode that is the
// virtual clock, no sound device, the input script (false with the reason when it does not load),
// the boxes and file dialogs answered from --answer.
bool StartHeadless(const RunOptions& options, std::string* error);
// The end of the run with exit code code: the verdict of --verify-replay on stdout ("replay
// matches, N frames" or the first frame that differs and the areas that differ) or the list of
// --record-digests written. The program's exit code: code when not 0, else 1 on a difference or a
// list not written.
int FinishReplayCheck(int code);
// The window thread, once per pass of its loop: the sound outputs of the null device, and the end
// of an --inactive pause.
void HeadlessWindowTick();
// Forgets the run (tests).
void ResetHeadless();

// The answer key of a file dialog: "open-stage", "open-replay" or "save-replay".
struct FileDialogRequest;
std::string FileDialogAnswerKey(const FileDialogRequest& request);
