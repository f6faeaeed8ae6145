// The real window on a virtual X server: the player opens it and shows the game in it, the close
// button ends the program in order, a stage named on the command line plays in it as it does
// headless, a box of the start-up comes in a window of its own, the window is seen only once it is
// shown, and a key pressed in the window reaches the game's input.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/host/host_window.h"
#include "platform/host/input_devices.h"
#include "platform/host/screen.h"
#include "platform/input/input.h"
#include "tests/shell/headless_run_fixture.h"
#include "tests/shell/player_process.h"
#include "tests/support/virtual_x_server.h"
#include "tests/support/game_folder.h"

// The X client headers come last: their macros (None, Bool, Status) would bend the names above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/extensions/XTest.h>

#include "tests/shell/player_window.h"
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;

// The window's picture as a PNG file.
bool SaveWindow(::Display* x, Window w, const fs::path& file) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(x, w, &a)) return false;
  XImage* image = XGetImage(x, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
  if (!image) return false;
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
  for (int y = 0; y < a.height; ++y)
    for (int px = 0; px < a.width; ++px)
      pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(XGetPixel(image, px, y) & 0xFFFFFFu));
  XDestroyImage(image);
  fs::create_directories(file.parent_path());
  return WriteXrgbPng(file, pixels.data(), a.width, a.height);
}

class WindowTest : public PlayerWindowTest {};

TEST_F(WindowTest, ThePlayersWindowShowsTheGameAndItsCloseButtonEndsTheProgramInOrder) {
  if (!UseSampleGame()) GTEST_SKIP() << "no sample game to play";
  const std::string trace = (m_Folder / "trace.txt").string();
  // No audio driver is named: a machine without sound starts quietly (its one line goes to the report
  // log).
  const fs::path errors = m_Folder / "stderr.txt";
  cPlayerProcess player(m_Folder / "game", {"--trace", trace}, WindowEnv(), {}, errors);
  ASSERT_TRUE(player.Started());
  Window w = 0;
  ASSERT_TRUE(Within(player.Work(kStartWorkMs), [&] { return (w = FindGameWindow(m_X)) != 0; })) << "no window came up";
  EXPECT_TRUE(Within(player.Work(kStartWorkMs), [&] { return WindowColours(m_X, w) > 4; }))
      << "the window shows no game frame";
  EXPECT_FALSE(player.Poll().has_value());

  PressCloseButton(m_X, w);
  EXPECT_EQ(player.Wait(30), 0);
  headless_run::ExpectStopOrder(headless_run::Lines(trace));
  const std::string written = headless_run::FileBytes(errors);
  EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
}

TEST_F(WindowTest, AStageNamedOnTheCommandLinePlaysInTheWindowAsItDoesHeadless) {
  if (!UseSampleGame()) GTEST_SKIP() << "no sample game to play";
  const std::string trace = (m_Folder / "trace.txt").string();
  cPlayerProcess player(m_Folder / "game", {"data\\stg4\\showcase.stg4", "--trace", trace, "--trace-state"},
                        WindowEnv());
  ASSERT_TRUE(player.Started());
  Window w = 0;
  ASSERT_TRUE(Within(player.Work(kStartWorkMs), [&] { return (w = FindGameWindow(m_X)) != 0; })) << "no window came up";
  // Well into play: the fade-in and the banners are over.
  EXPECT_TRUE(Within(player.Work(kStartWorkMs + FramesWorkMs(240)), [&] {
    return headless_run::StateLines(headless_run::Lines(trace)).size() >= 240;
  })) << "the stage does not run";
  const fs::path shot = headless_run::s_OutputFolder / "play_window.png";
  EXPECT_TRUE(SaveWindow(m_X, w, shot)) << "kept for people to look at: " << shot;
  EXPECT_GT(WindowColours(m_X, w), 8u) << "the window shows no stage";
  PressCloseButton(m_X, w);
  EXPECT_EQ(player.Wait(30), 0);

  const std::vector<std::string> lines = headless_run::Lines(trace);
  headless_run::ExpectStopOrder(lines);
  EXPECT_GE(headless_run::Find(lines, "play state 2 play"), 0);
  const std::vector<headless_run::StateLine> states = headless_run::StateLines(lines);
  ASSERT_GE(states.size(), 240u);
  // The sample's stages stand on row 11: the hero's feet stay in the row of dots above it.
  constexpr double kFloorTop = (11 + 10) * 32.0;
  for (const headless_run::StateLine& l : states) {
    ASSERT_EQ(l.scene, 4);
    ASSERT_GE(l.y2, kFloorTop - 1) << "frame " << l.frame;
    ASSERT_LE(l.y2, kFloorTop) << "frame " << l.frame;
  }
}

void ClickAt(::Display* x, Window w, int px, int py) {
  int rx = 0, ry = 0;
  Window child = 0;
  XTranslateCoordinates(x, w, DefaultRootWindow(x), px, py, &rx, &ry, &child);
  XTestFakeMotionEvent(x, DefaultScreen(x), rx, ry, 0);
  XTestFakeButtonEvent(x, 1, True, 0);
  XTestFakeButtonEvent(x, 1, False, 0);
  XFlush(x);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

TEST_F(WindowTest, ThePlayersLauncherComesUpInItsWindowAndStartsTheGame) {
  if (!UseSampleGame()) GTEST_SKIP() << "no sample game to play";
  // The renderer left to the player.
  const fs::path ini = m_Folder / "game" / "System.ini";
  std::ifstream in(ini, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  ASSERT_NE(text.find("Direct3D=1"), std::string::npos);
  text.replace(text.find("Direct3D=1"), 10, "Direct3D=2");
  std::ofstream(ini, std::ios::binary) << text;
  cPlayerProcess player(m_Folder / "game", {},
                        WindowEnv());
  ASSERT_TRUE(player.Started());
  Window w = 0;
  ASSERT_TRUE(Within(player.Work(kStartWorkMs), [&] { return (w = FindGameWindow(m_X)) != 0; })) << "no window came up";
  // The launcher's face, left of its buttons (outer top-left 133, 104 in the frame, one unit 1.5 pixels).
  ASSERT_TRUE(Within(player.Work(kStartWorkMs), [&] { return WindowPixel(m_X, w, 143, 304) == 0xD4D0C8; }))
      << "no launcher";
  EXPECT_EQ(WindowTitle(m_X, w), "ドットの大冒険") << "the window the launcher shows in has the game's title";
  EXPECT_FALSE(player.Poll().has_value());
  const int clientX = 133 + 3;
  const int clientY = 104 + 3 + 19;
  // The click that comes with the focus presses what it lands on too.
  XSetInputFocus(m_X, None, RevertToNone, CurrentTime);
  XSetInputFocus(m_X, w, RevertToParent, CurrentTime);
  ClickAt(m_X, w, clientX + 80 * 3 / 2 + 6, clientY + 30 * 3 / 2 + 7);   // DirectDraw
  ClickAt(m_X, w, clientX + 50 * 3 / 2 + 6, clientY + 85 * 3 / 2 + 7);   // don't show again
  ClickAt(m_X, w, clientX + 105 * 3 / 2, clientY + 117 * 3 / 2);          // start
  // The game runs in DirectDraw and remembers it.
  EXPECT_TRUE(
      Within(player.Work(kAnswerWorkMs), [&] { return fs::exists(m_Folder / "game" / "user_data" / "Boot.dat"); }));
  EXPECT_TRUE(
      Within(player.Work(kStartWorkMs), [&] { return (w = FindGameWindow(m_X)) != 0 && WindowColours(m_X, w) > 4; }));
  EXPECT_FALSE(player.Poll().has_value());
  PressCloseButton(m_X, w);
  EXPECT_EQ(player.Wait(30), 0);
  std::ifstream boot(m_Folder / "game" / "user_data" / "Boot.dat", std::ios::binary);
  const std::string stored((std::istreambuf_iterator<char>(boot)), std::istreambuf_iterator<char>());
  ASSERT_EQ(stored.size(), 20u);
  EXPECT_EQ(stored[8], 0) << "DirectDraw";
  EXPECT_EQ(stored[12], 1) << "the launcher is not shown again";
}

TEST_F(WindowTest, AStartUpBoxComesInAWindowOfItsOwnBeforeTheLauncher) {
  if (!UseSampleGame()) GTEST_SKIP() << "no sample game to play";
  // Without System.ini the start-up says so, and goes on with the defaults: the launcher asks for
  // the renderer.
  fs::remove(m_Folder / "game" / "System.ini");
  cPlayerProcess player(m_Folder / "game", {}, WindowEnv());
  ASSERT_TRUE(player.Started());
  Window box = 0;
  ASSERT_TRUE(Within(player.Work(kStartWorkMs), [&] { return (box = FindTitledWindow(m_X, "エラー")) != 0; }))
      << "no box came up";
  const fs::path shot = headless_run::s_OutputFolder / "box_startup.png";
  EXPECT_TRUE(Within(player.Work(kAnswerWorkMs), [&] { return WindowColours(m_X, box) > 3; }))
      << "the box shows nothing";
  EXPECT_TRUE(SaveWindow(m_X, box, shot)) << "kept for people to look at: " << shot;
  PressKey(m_X, box, XK_Return);
  Window w = 0;
  ASSERT_TRUE(Within(player.Work(kStartWorkMs), [&] {
    return (w = FindGameWindow(m_X)) != 0 && WindowPixel(m_X, w, 143, 304) == 0xD4D0C8;
  })) << "no launcher after the box";
  PressKey(m_X, w, XK_Escape);
  EXPECT_EQ(player.Wait(30), 0);
  std::ifstream in(m_Folder / "game" / "Report_Game.txt", std::ios::binary);
  const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(report.find("System.ini の読み込みに失敗しました！"), std::string::npos) << report;
}

TEST_F(WindowTest, AReplayPlaysInTheWindowWithTheDigestsItHasHeadless) {
  if (!UseSampleGame()) GTEST_SKIP() << "no sample game to play";
  const fs::path suite = PLAYER_REPLAY_SUITE;
  fs::create_directories(m_Folder / "game" / "user_data" / "rpl4");
  fs::copy_file(suite / "fall.rpl4_556", m_Folder / "game" / "user_data" / "rpl4" / "fall.rpl4_556");
  const fs::path list = m_Folder / "window.digests";
  // The play-back ends itself when its round is over.
  cPlayerProcess player(m_Folder / "game",
                        {"--replay", "user_data\\rpl4\\fall.rpl4_556", "--record-digests", list.string()},
                        WindowEnv());
  ASSERT_TRUE(player.Started());
  ASSERT_EQ(player.Wait(120), 0);
  auto lines = [](const fs::path& file) {
    std::vector<std::string> kept;
    for (const std::string& l : headless_run::Lines(file))
      if (!l.starts_with("#")) kept.push_back(l);
    return kept;
  };
  const std::vector<std::string> headless = lines(suite / "fall.digests");
  ASSERT_FALSE(headless.empty());
  EXPECT_EQ(lines(list), headless);
}

// A hash of the window's picture; 0 when it cannot be read.
std::uint64_t PictureHash(::Display* x, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(x, w, &a)) return 0;
  XImage* image = XGetImage(x, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
  if (!image) return 0;
  std::uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < a.height; ++y)
    for (int px = 0; px < a.width; ++px) hash = (hash ^ (XGetPixel(image, px, y) & 0xFFFFFF)) * 1099511628211ull;
  XDestroyImage(image);
  return hash;
}

// True when the window shows the same picture twice a fifth of a second apart: a fade has ended.
bool Settled(::Display* x, Window w) {
  const std::uint64_t before = PictureHash(x, w);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return before != 0 && PictureHash(x, w) == before;
}

void HoldKey(::Display* x, Window w, KeySym sym, bool down) {
  XSetInputFocus(x, w, RevertToParent, CurrentTime);
  XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), down ? True : False, 0);
  XFlush(x);
}

TEST_F(WindowTest, TheSamplesTitleAndSlotListShowWholeInTheWindow) {
  if (!UseSampleGame()) GTEST_SKIP() << "no sample game to play";
  const std::string trace = (m_Folder / "trace.txt").string();
  cPlayerProcess player(m_Folder / "game", {"--trace", trace}, WindowEnv());
  ASSERT_TRUE(player.Started());
  Window w = 0;
  ASSERT_TRUE(Within(player.Work(kStartWorkMs), [&] {
    return (w = FindGameWindow(m_X)) != 0 && WindowColours(m_X, w) > 8;
  })) << "no title came up";
  ASSERT_TRUE(Within(player.Work(kStartWorkMs), [&] { return Settled(m_X, w); })) << "the title never stood still";
  EXPECT_TRUE(SaveWindow(m_X, w, headless_run::s_OutputFolder / "sample_title_window.png"));
  const std::uint64_t title = PictureHash(m_X, w);
  // つづきから: the list of save slots over the title. The game reads its keys once a frame: each is
  // held for a few frames, and tapped again should the game have run no frame meanwhile (it answers a
  // tap it saw with the cursor's or the choice's sound).
  auto sounds = [&] { return headless_run::Count(headless_run::Lines(trace), "sound play "); };
  for (KeySym key : {XK_Down, XK_z}) {
    const int heard = sounds();
    EXPECT_TRUE(Within(player.Work(kAnswerWorkMs), [&] {
      HoldKey(m_X, w, key, true);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      HoldKey(m_X, w, key, false);
      return Within(player.Work(500), [&] { return sounds() > heard; });
    })) << "the game never heard key " << key;
  }
  ASSERT_TRUE(Within(player.Work(kAnswerWorkMs), [&] { return PictureHash(m_X, w) != title && Settled(m_X, w); }))
      << "no slot list";
  EXPECT_TRUE(SaveWindow(m_X, w, headless_run::s_OutputFolder / "sample_slot_list_window.png"));
  PressCloseButton(m_X, w);
  EXPECT_EQ(player.Wait(30), 0);
}

TEST_F(WindowTest, TheFirstStagesSignShowsItsWindowWholeInTheWindow) {
  if (!UseSampleGame()) GTEST_SKIP() << "no sample game to play";
  const std::string trace = (m_Folder / "trace.txt").string();
  cPlayerProcess player(m_Folder / "game", {"data\\stg4\\w01-1.stg4", "--trace", trace, "--trace-state"},
                        WindowEnv());
  ASSERT_TRUE(player.Started());
  Window w = 0;
  ASSERT_TRUE(Within(player.Work(kStartWorkMs), [&] { return (w = FindGameWindow(m_X)) != 0; })) << "no window came up";
  auto lines = [&] { return headless_run::StateLines(headless_run::Lines(trace)); };
  auto playing = [&] { return headless_run::Find(headless_run::Lines(trace), "play state 2 play") >= 0; };
  ASSERT_TRUE(Within(player.Work(kStartWorkMs + FramesWorkMs(200)), playing)) << "the stage does not start";
  // The screen's left edge where the sign's window stood when it was pushed against it, and a point
  // the window covers, before the sign is touched.
  const unsigned long edge = WindowPixel(m_X, w, 2, 300);
  const unsigned long inside = WindowPixel(m_X, w, 150, 300);
  // Right to the sign, which stands between the hero and the stone that keeps the walkers off.
  HoldKey(m_X, w, XK_Right, true);
  const bool reached = Within(player.Work(FramesWorkMs(100)), [&] {
    const std::vector<headless_run::StateLine> l = lines();
    return !l.empty() && l.back().x1 >= 490;
  });
  HoldKey(m_X, w, XK_Right, false);
  ASSERT_TRUE(reached) << "the hero did not walk";
  const std::size_t touched = lines().size();
  ASSERT_TRUE(Within(player.Work(FramesWorkMs(30)), [&] { return lines().size() >= touched + 30; }));
  EXPECT_TRUE(SaveWindow(m_X, w, headless_run::s_OutputFolder / "sample_first_sign_window.png"));
  EXPECT_NE(WindowPixel(m_X, w, 150, 300), inside) << "the sign's window shows";
  EXPECT_EQ(WindowPixel(m_X, w, 2, 300), edge) << "the sign's window keeps off the screen's edge";
  PressCloseButton(m_X, w);
  EXPECT_EQ(player.Wait(30), 0);
  for (const headless_run::StateLine& l : lines()) ASSERT_EQ(l.hp, 3) << "frame " << l.frame;
}

// The windows mapped on the screen, in order, from the root's structure events read so far.
std::vector<Window> MappedWindows(::Display* x) {
  std::vector<Window> mapped;
  XSync(x, False);
  while (XPending(x)) {
    XEvent e;
    XNextEvent(x, &e);
    if (e.type == MapNotify) mapped.push_back(e.xmap.window);
  }
  return mapped;
}

TEST_F(WindowTest, TheWindowOpensHiddenAndTheOneShownIsTheOneThatStays) {
  XSelectInput(m_X, DefaultRootWindow(m_X), SubstructureNotifyMask);
  XSync(m_X, False);
  setenv("DISPLAY", m_Server->Display().c_str(), 1);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  std::unique_ptr<cSdlScreen> screen = cSdlScreen::Open("hidden", 640, 480, false, false);
  ASSERT_NE(screen, nullptr) << SDL_GetError();
  // A renderer that draws through OpenGL makes the window again: nothing may be seen of the first.
  EXPECT_TRUE(MappedWindows(m_X).empty()) << "a window came on the screen before it was shown";
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(screen->Window(), &info));
  ShowHostWindow(*screen, true);
  std::vector<Window> mapped;
  EXPECT_TRUE(Within(5000, [&] {
    for (Window w : MappedWindows(m_X)) mapped.push_back(w);
    return !mapped.empty();
  }));
  EXPECT_EQ(mapped, std::vector<Window>{info.info.x11.window});

  screen.reset();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
  unsetenv("DISPLAY");
}

TEST_F(WindowTest, AKeyPressedInTheWindowReachesThePlayersInput) {
  setenv("DISPLAY", m_Server->Display().c_str(), 1);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  std::unique_ptr<cSdlScreen> screen = cSdlScreen::Open("keys", 640, 480, false, false);
  ASSERT_NE(screen, nullptr) << SDL_GetError();
  ShowHostWindow(*screen, true);
  SetInputSource(nullptr);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(screen->Window(), &info));
  const Window w = info.info.x11.window;
  std::vector<HostWindowEvent> events;
  ASSERT_TRUE(Within(5000, [&] {
    XWindowAttributes a;
    PumpHostWindowEvents(events);
    return XGetWindowAttributes(m_X, w, &a) && a.map_state == IsViewable;
  }));
  XSetInputFocus(m_X, w, RevertToParent, CurrentTime);
  XSync(m_X, False);

  const KeyCode z = XKeysymToKeycode(m_X, XK_z);
  cInput input;
  auto press = [&](bool down) {
    XTestFakeKeyEvent(m_X, z, down ? True : False, 0);
    XFlush(m_X);
    return Within(5000, [&] {
      PumpHostWindowEvents(events);
      return (GetAsyncKeyState('Z') < 0) == down;
    });
  };
  ASSERT_TRUE(press(true)) << "the key did not reach the window";
  bool windowHeardIt = false;
  for (const HostWindowEvent& e : events) windowHeardIt |= e.kind == HostWindowEventKind::KeyDown && e.virtualKey == 'Z';
  EXPECT_TRUE(windowHeardIt) << "the window procedure hears the key too";
  input.Poll(0, kPollKeyboard, kPollRetryFrames);
  EXPECT_EQ(input.m_Buttons & 1, 1) << "Z is button 1";
  ASSERT_TRUE(press(false));
  input.Poll(0, kPollKeyboard, kPollRetryFrames);
  EXPECT_EQ(input.m_Buttons & 1, 0);

  screen.reset();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
  unsetenv("DISPLAY");
}

}  // namespace
