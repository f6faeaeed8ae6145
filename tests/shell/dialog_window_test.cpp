// The dialogs in a real window on a virtual X server, driven by key presses and mouse clicks sent
// through XTest: the launcher (in a window and in full screen), the name entry, the stage file
// dialog (by the mouse, and by keys alone in full screen) and the message boxes (in the game's window
// and, before it is shown, in a window of their own). A picture of each is kept in
// test_output/dialog_*.png and test_output/box_*.png.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/host/box_sink.h"
#include "platform/host/host_window.h"
#include "platform/host/input_devices.h"
#include "platform/host/message_queue.h"
#include "platform/host/screen.h"
#include "platform/host/text_codec.h"
#include "platform/host/trace.h"
#include "project/option.h"
#include "project/system_data.h"
#include "shell/app_state.h"
#include "shell/boot_settings.h"
#include "shell/main_window.h"
#include "shell/scene_manager.h"
#include "shell/window_boxes.h"
#include "shell/window_loop.h"
#include "platform/ui/file_dialogs.h"
#include "tests/support/virtual_x_server.h"
#include "tests/support/game_folder.h"

// The X client headers come last: their macros (None, Bool, Status) would bend the names above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/shell/x_session.h"

namespace {

namespace fs = std::filesystem;

const fs::path s_Output = fs::current_path() / "test_output";

constexpr unsigned long kDialogFace = 0xD4D0C8;

// A point of a dialog in the frame: its outer top-left, and an item's centre in dialog units.
struct sDialogAt {
  int x;
  int y;
  bool caption;
  // The centre of an item at (ux, uy) of size (uw, uh) dialog units, in frame pixels.
  std::pair<int, int> Centre(int ux, int uy, int uw, int uh) const {
    const int cx = x + 3 + ux * 3 / 2 + uw * 3 / 4;
    const int cy = y + 3 + (caption ? 19 : 0) + uy * 3 / 2 + uh * 3 / 4;
    return {cx, cy};
  }
  // The left end of a check box or radio button (where its box is).
  std::pair<int, int> Box(int ux, int uy, int uh) const {
    return {x + 3 + ux * 3 / 2 + 6, y + 3 + (caption ? 19 : 0) + uy * 3 / 2 + uh * 3 / 4};
  }
};

class DialogWindowTest : public XServerTest {
 protected:
  void SetUp() override {
    XServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    setenv("DISPLAY", m_Server->Display().c_str(), 1);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    ASSERT_TRUE(OpenTrace(m_Folder / "trace.txt"));
    std::unique_ptr<cSdlScreen> screen = cSdlScreen::Open("dialogs", 640, 480, false, false);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(screen->Window(), &info));
    m_Window = info.info.x11.window;
    BindWindowThread();
    g_MainWindow.Create(std::move(screen));
    SetInputSource(nullptr);
    fs::create_directories(s_Output);
  }
  void TearDown() override {
    g_MainWindow.ReleaseScreen();
    UnbindWindowThread();
    while (MainWindowQueue().TryTake()) {
    }
    CloseTrace();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    unsetenv("DISPLAY");
    XServerTest::TearDown();
  }

  cScreen& Screen() { return *g_MainWindow.Screen(); }

  // A game frame under the dialog: bands of colour, so the picture shows the dialog over the game.
  void ShowGameFrame() {
    std::vector<std::uint32_t> frame(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        frame[static_cast<std::size_t>(y * 640 + x)] = 0xFF000000u | static_cast<std::uint32_t>((y / 60) * 0x1F2F10 + x / 5);
    Screen().SubmitFrame({reinterpret_cast<const std::uint8_t*>(frame.data()), 640, 480, 640 * 4,
                          PixelFormat::Xrgb8888},
                         nullptr);
    ShowHostWindow(Screen(), true);
    Screen().ShowPendingFrame();
    std::vector<HostWindowEvent> events;
    ASSERT_TRUE(Within(5000, [&] {
      PumpHostWindowEvents(events);
      XWindowAttributes a;
      return XGetWindowAttributes(m_X, m_Window, &a) && a.map_state == IsViewable;
    }));
    // The size the program gives its window, which a full-screen window has even where no window
    // manager makes the X window that large: the frame is laid out in it.
    SDL_GetWindowSize(static_cast<cSdlScreen&>(Screen()).Window(), &m_WindowW, &m_WindowH);
  }

  // Where a frame pixel is on the X screen: the frame fills the window at its scale, centred.
  std::pair<int, int> OnScreen(int fx, int fy) {
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(m_X, m_Window, DefaultRootWindow(m_X), 0, 0, &rx, &ry, &child);
    const int scale = std::max(1, std::min(m_WindowW / 640, m_WindowH / 480));
    const int ox = (m_WindowW - 640 * scale) / 2;
    const int oy = (m_WindowH - 480 * scale) / 2;
    return {rx + ox + fx * scale + scale / 2, ry + oy + fy * scale + scale / 2};
  }

  unsigned long PixelAt(int fx, int fy) {
    auto [sx, sy] = OnScreen(fx, fy);
    return WindowPixel(m_X, DefaultRootWindow(m_X), sx, sy);
  }

  // The window (the game's unless another is named) as the X server shows it, written as a PNG file
  // for people to look at.
  void Picture(const char* name, Window window = 0) {
    if (!window) window = m_Window;
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(m_X, window, &a));
    XImage* image = XGetImage(m_X, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        pixels[static_cast<std::size_t>(y * a.width + x)] = 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    EXPECT_TRUE(WriteXrgbPng(s_Output / name, pixels.data(), a.width, a.height));
  }

  void Click(std::pair<int, int> at, bool twice = false) {
    auto [sx, sy] = OnScreen(at.first, at.second);
    XTestFakeMotionEvent(m_X, DefaultScreen(m_X), sx, sy, 0);
    for (int n = 0; n < (twice ? 2 : 1); ++n) {
      XTestFakeButtonEvent(m_X, 1, True, 0);
      XTestFakeButtonEvent(m_X, 1, False, 0);
    }
    XFlush(m_X);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }

  void Key(KeySym sym, bool shift = false) {
    const KeyCode shiftCode = XKeysymToKeycode(m_X, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(m_X, shiftCode, True, 0);
    const KeyCode code = XKeysymToKeycode(m_X, sym);
    XTestFakeKeyEvent(m_X, code, True, 0);
    XTestFakeKeyEvent(m_X, code, False, 0);
    if (shift) XTestFakeKeyEvent(m_X, shiftCode, False, 0);
    XFlush(m_X);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
  }

  // Runs dialog on this thread (the window thread) while player acts in the window once the
  // dialog's face shows at face.
  void Drive(std::pair<int, int> face, const std::function<void()>& dialog, const std::function<void()>& player) {
    Drive([&] { return PixelAt(face.first, face.second) == kDialogFace ? m_Window : 0; }, dialog, player);
  }
  // The same once shown() names the window the dialog shows in.
  void Drive(const std::function<Window()>& shown, const std::function<void()>& dialog,
             const std::function<void()>& player) {
    Window in = 0;
    std::thread driver([&] {
      Within(10000, [&] { return (in = shown()) != 0; });
      if (!in) {
        // The dialog is closed, so that the test ends and reports.
        PressCloseButton(m_X, m_Window);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return;
      }
      XSetInputFocus(m_X, in, RevertToParent, CurrentTime);
      XSync(m_X, False);
      player();
    });
    dialog();
    driver.join();
    EXPECT_NE(in, 0u) << "the dialog never showed";
  }

  // The main window's queue served as the window loop serves it, until done holds or this process has
  // done 20 s of work.
  void ServeWindowQueue(const std::atomic<bool>& done) {
    const cWorkBound bound(getpid(), 20000);
    while (!done && !bound.Over())
      if (std::optional<HostMessage> msg = MainWindowQueue().TakeWithin(10)) DispatchMainWindowMessage(*msg);
  }

  // The stage file dialog over data\stg4, as free play opens it; the choice goes into buffer.
  std::int32_t OpenStageDialog(char (&buffer)[kFileDialogBufferSize]) {
    static const char filter[] = "StageFile ( *.stg4_*;*.rpl4_* )\0*.stg4_*;*.rpl4_*\0";
    return OpenFileDialog(&Screen(), buffer, "data\\stg4\\", SJ("ステージファイルの選択").c_str(), filter,
                          "stg4_*;rpl4_*", 0, nullptr);
  }

  // The game frame shown full screen on the whole 800 x 600 screen.
  void GoFullScreen() {
    Screen().SetFullScreen(true);
    Screen().ShowPendingFrame();
    ShowGameFrame();
    // The virtual server has no window manager to give a full-screen window the whole screen: the
    // test does it.
    XMoveResizeWindow(m_X, m_Window, 0, 0, 800, 600);
    XSync(m_X, False);
    std::vector<HostWindowEvent> events;
    Within(2000, [&] {
      PumpHostWindowEvents(events);
      XWindowAttributes a;
      return XGetWindowAttributes(m_X, m_Window, &a) && a.width == 800;
    });
    SDL_GetWindowSize(static_cast<cSdlScreen&>(Screen()).Window(), &m_WindowW, &m_WindowH);
  }

  Window m_Window = 0;
  int m_WindowW = 640;
  int m_WindowH = 480;
};

// The launcher at its place: outer top-left (133, 104), with a title bar.
constexpr sDialogAt kLauncher{133, 104, true};
// The file dialog is 260 x 172 units with a title bar, centred in the frame.
constexpr sDialogAt kFileDialog{(640 - 396) / 2, (480 - 283) / 2, true};

TEST_F(DialogWindowTest, TheLauncherIsAnsweredWithTheMouse) {
  ShowGameFrame();
  g_System.m_Title = SJ("ダイアログの試験");
  fs::create_directories("user_data");
  std::int32_t renderer = -2;
  Drive(
      {kLauncher.x + 10, kLauncher.y + 200}, [&] { renderer = ChooseBootRenderer("user_data\\Boot.dat"); },
      [&] {
        Click(kLauncher.Box(80, 30, 10));   // DirectDraw
        Click(kLauncher.Box(50, 85, 10));   // don't show again
        Picture("dialog_launcher.png");
        Click(kLauncher.Centre(80, 105, 50, 25));  // start
      });
  EXPECT_EQ(renderer, 0);
  EXPECT_EQ(g_BootSettings.m_DontShow, 1);
  EXPECT_TRUE(fs::exists("user_data/Boot.dat"));
}

TEST_F(DialogWindowTest, TheLauncherWorksWithKeysInFullScreen) {
  GoFullScreen();
  ASSERT_EQ(m_WindowW, 800);
  g_System.m_Title = SJ("全画面");
  fs::create_directories("user_data");
  std::int32_t renderer = -2;
  Drive(
      {kLauncher.x + 10, kLauncher.y + 200}, [&] { renderer = ChooseBootRenderer("user_data\\Boot.dat"); },
      [&] {
        Key(XK_Tab);
        Key(XK_Tab);
        Key(XK_Right);  // DirectDraw
        Picture("dialog_launcher_fullscreen.png");
        Key(XK_Escape);  // cancelled
      });
  EXPECT_EQ(renderer, -1);
  EXPECT_FALSE(fs::exists("user_data/Boot.dat"));
}

TEST_F(DialogWindowTest, TheNameEntryTakesTypedLettersAndOk) {
  ShowGameFrame();
  const std::int32_t savedChoice = g_SceneManager.m_TitleChoice;
  g_SceneManager.m_TitleChoice = kTitleOption;
  g_Option.m_RankName = "OLD";
  const sDialogAt at{240, 220, false};
  Drive({at.x + 5, at.y + 90}, [] { HandleNameEntryRequest(); },
        [&] {
          for (KeySym k : {XK_a, XK_b, XK_c, XK_d}) Key(k);
          Picture("dialog_name_entry.png");
          Click(at.Centre(30, 35, 50, 18));  // OK
        });
  EXPECT_EQ(g_Option.m_RankName, "abc") << "typed over the selected name, the fourth letter refused";

  // The window's close button leaves the name as it was.
  Drive({at.x + 5, at.y + 90}, [] { HandleNameEntryRequest(); },
        [&] {
          Key(XK_z);
          PressCloseButton(m_X, m_Window);
        });
  EXPECT_EQ(g_Option.m_RankName, "abc");
  g_SceneManager.m_TitleChoice = savedChoice;
  g_Option.m_RankName.clear();
}

TEST_F(DialogWindowTest, TheStageDialogListsTheStagesAndADoubleClickChoosesOne) {
  WriteHostFile("data/stg4/first.stg4_1", "1");
  WriteHostFile("data/stg4/second.stg4_1", "2");
  ShowGameFrame();
  const sDialogAt& at = kFileDialog;
  char buffer[kFileDialogBufferSize] = {};
  std::int32_t chosen = -1;
  Drive({at.x + 5, at.y + 270}, [&] { chosen = OpenStageDialog(buffer); },
        [&] {
          Picture("dialog_open_stage.png");
          // Rows: [..], then the two stages by name: the third row is the second stage.
          const int rowY = at.y + 3 + 19 + 18 * 3 / 2 + 2 + 2 * 14 + 6;
          Click({at.x + 60, rowY}, true);
        });
  EXPECT_EQ(chosen, 1);
  EXPECT_STREQ(buffer, "data\\stg4\\second.stg4_1");

  // Escape cancels and changes nothing.
  std::memset(buffer, 'x', 4);
  Drive({at.x + 5, at.y + 270}, [&] { chosen = OpenStageDialog(buffer); }, [&] { Key(XK_Escape); });
  EXPECT_EQ(chosen, 0);
}

TEST_F(DialogWindowTest, TheFileListIsWorkedWithKeysAloneInFullScreen) {
  WriteHostFile("data/stg4/first.stg4_1", "1");
  WriteHostFile("data/stg4/second.stg4_1", "2");
  fs::last_write_time(m_Folder / "data/stg4/first.stg4_1", fs::file_time_type::clock::now() - std::chrono::hours(1));
  GoFullScreen();
  ASSERT_EQ(m_WindowW, 800);
  char buffer[kFileDialogBufferSize] = {};
  std::int32_t chosen = -1;
  Drive({kFileDialog.x + 5, kFileDialog.y + 270}, [&] { chosen = OpenStageDialog(buffer); },
        [&] {
          // From the name field round past the buttons to the list; down past [..] to the first
          // stage by name, the older one.
          for (int i = 0; i < 3; ++i) Key(XK_Tab);
          for (int i = 0; i < 2; ++i) Key(XK_Down);
          Picture("dialog_open_stage_keys.png");
          Key(XK_Return);
        });
  EXPECT_EQ(chosen, 1);
  EXPECT_STREQ(buffer, "data\\stg4\\first.stg4_1");
}

// The texts of the boxes below: a start-up failure and a stage that does not load.
const char* const kBoxText = "ステージファイル data\\stg4\\無い.stg4_1 が読み込めません！\n続けますか？";

TEST_F(DialogWindowTest, ABoxOfTheGameThreadIsDrawnInTheWindowAndAnsweredWithKeysOrTheMouse) {
  ShowGameFrame();
  g_hMainWnd = &Screen();
  // The box's face across the middle of the frame, where the game's bands have none.
  auto shown = [&] {
    int face = 0;
    for (int x = 0; x < 640; x += 4) face += PixelAt(x, 240) == kDialogFace;
    return face > 20 ? m_Window : 0;
  };
  // Asked on a thread of its own, as the game thread asks: the window thread draws it.
  auto ask = [&](std::uint32_t type) {
    std::atomic<bool> done{false};
    int answer = 0;
    std::thread game([&] {
      answer = ShowWindowBox(SJ(kBoxText), SJ("エラー"), type);
      done = true;
    });
    ServeWindowQueue(done);
    game.join();
    return answer;
  };
  int answer = 0;
  Drive(shown, [&] { answer = ask(MB_YESNO | MB_ICONQUESTION); },
        [&] {
          Picture("box_in_window.png");
          Key(XK_Right);
          Key(XK_Return);
        });
  EXPECT_EQ(answer, IDNO);

  // One button, in the middle of the box's foot: clicked.
  Drive(shown, [&] { answer = ask(MB_OK); },
        [&] {
          int foot = 479;
          while (foot > 240 && PixelAt(320, foot) != kDialogFace) --foot;
          Click({320, foot - 22});
        });
  EXPECT_EQ(answer, IDOK);
  g_hMainWnd = nullptr;
}

TEST_F(DialogWindowTest, ABoxBeforeTheWindowIsShownComesInAWindowOfItsOwn) {
  // The main window is still hidden, as at start-up.
  g_hMainWnd = &Screen();
  const char* const title = "エラー";
  int answer = 0;
  // Shown once the box's face is drawn in its window.
  auto shown = [&] {
    const Window w = FindTitledWindow(m_X, title);
    return w && WindowPixel(m_X, w, 5, 5) == kDialogFace ? w : 0;
  };
  Drive(shown,
        [&] { answer = ShowWindowBox(SJ("System.ini の読み込みに失敗しました！"), SJ(title), MB_OKCANCEL); },
        [&] {
          Picture("box_own_window.png", shown());
          Key(XK_Tab);
          Key(XK_space);
        });
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_TRUE(Within(2000, [&] { return FindTitledWindow(m_X, title) == 0; })) << "the box's window is gone";
  g_hMainWnd = nullptr;
}

}  // namespace
