/*
 * Checks how each pixel format is turned into opaque XRGB, how a frame is fitted into a window by
 * whole factors, and how screens hand frames and window changes from a drawing thread to the
 * window's thread. Each frame is built by MakeFrame with filler bytes after every row, so that
 * reading past a row shows up in the output. cHeadlessScreen keeps the last shown frame in memory
 * and can write it as a PNG. cRecordingScreen records state changes to show that changes asked
 * from another thread wait until the window's thread calls ShowPendingFrame. The SDL tests show a
 * real frame and read the window's pixels back, and they skip where no driver or read-back is
 * available.
 */
#include "platform/host/screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/host/host_window.h"
#include "tests/support/game_folder.h"
#include "tests/support/virtual_x_server.h"

namespace {

// A frame of w x h pixels in format, rows pitch bytes apart, from values of that format.
struct sFrame {
  std::vector<std::uint8_t> bytes;
  PixelView view;
};

sFrame MakeFrame(PixelFormat format, std::int32_t w, std::int32_t h, std::int32_t pitch,
                 const std::vector<std::uint32_t>& values) {
  sFrame frame;
  // Each row is pitch bytes long. Bytes past the w pixels keep the filler 0xEE, so reading them
  // would show up as a wrong colour.
  frame.bytes.assign(static_cast<std::size_t>(pitch) * h, 0xEE);
  const int size = BytesPerPixel(format);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      std::memcpy(frame.bytes.data() + y * pitch + x * size, &values[static_cast<std::size_t>(y) * w + x], size);
  // view points into bytes, so it stays valid only while this frame's vector keeps the same
  // buffer.
  frame.view = {frame.bytes.data(), w, h, pitch, format};
  return frame;
}

TEST(FrameConvertTest, EachFormatBecomesOpaqueXrgb) {
  // Only the Index8 case reads the palette, and only entries 0, 1 and 255.
  std::uint32_t palette[256] = {};
  palette[0] = 0x000000;
  palette[1] = 0x102030;
  palette[255] = 0xFFFFFF;
  struct sCase {
    PixelFormat format;
    std::vector<std::uint32_t> values;
    std::vector<std::uint32_t> expected;
  };
  const sCase cases[] = {
      {PixelFormat::Index8, {0, 1, 255, 1}, {0xFF000000, 0xFF102030, 0xFFFFFFFF, 0xFF102030}},
      // Full channels widen to 255, and 5 or 6-bit values repeat their top bits below.
      {PixelFormat::Rgb565, {0xF800, 0x07E0, 0x001F, 0x8410}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848284}},
      {PixelFormat::Argb1555, {0x7C00, 0x03E0, 0x801F, 0x4210}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848484}},
      {PixelFormat::Xrgb8888, {0x00123456, 0xAB000001, 0, 0xFFFFFF}, {0xFF123456, 0xFF000001, 0xFF000000, 0xFFFFFFFF}},
      {PixelFormat::Argb8888, {0x00123456, 0x80654321, 0, 1}, {0xFF123456, 0xFF654321, 0xFF000000, 0xFF000001}},
  };
  for (const sCase& c : cases) {
    // Rows longer than their pixels: the padding must not show.
    sFrame frame = MakeFrame(c.format, 2, 2, 16, c.values);
    std::uint32_t out[3 * 2] = {};
    ConvertFrameToXrgb(frame.view, palette, out, 3);
    EXPECT_EQ(out[0], c.expected[0]);
    EXPECT_EQ(out[1], c.expected[1]);
    EXPECT_EQ(out[2], 0u) << "past the row";
    EXPECT_EQ(out[3], c.expected[2]);
    EXPECT_EQ(out[4], c.expected[3]);
  }
}

TEST(FitFrameTest, WholeFactorsCentredAndShrinkingOnlyBelowTheFrame) {
  struct sCase {
    std::int32_t w, h;
    ScreenRect fit;
  };
  // The frame is fitted into 640x480 at the largest whole factor that fits, then centred. For
  // 1920x1080, factor 2 gives 1280x960 at ((1920-1280)/2, (1080-960)/2) = (320, 60). For 700x500,
  // factor 1 gives an offset of (30, 10). A window smaller than the frame shrinks it at 4:3. A
  // zero size gives an empty rect.
  const sCase cases[] = {
      {640, 480, {0, 0, 640, 480}},     {1920, 1080, {320, 60, 1280, 960}},  // 2x: 2.25x would make uneven pixels
      {1280, 1024, {0, 32, 1280, 960}}, {2560, 1440, {320, 0, 1920, 1440}},
      {700, 500, {30, 10, 640, 480}},   {320, 480, {0, 120, 320, 240}},  // smaller: the shape kept
      {640, 240, {160, 0, 320, 240}},   {0, 480, {}},
  };
  for (const sCase& c : cases) EXPECT_EQ(FitFrameToWindow(c.w, c.h, 640, 480), c.fit) << c.w << "x" << c.h;
}

class HeadlessScreenTest : public GameFolderTest {};

TEST_F(HeadlessScreenTest, KeepsTheLastFrameAndWritesItAsPng) {
  cHeadlessScreen screen(4, 3);
  std::vector<std::uint32_t> values(12);
  // The values are masked to 24 bits, so each converted pixel must equal that value with the alpha
  // byte set.
  for (std::uint32_t i = 0; i < 12; ++i) values[i] = (i * 0x151515u) & 0xFFFFFF;
  sFrame frame = MakeFrame(PixelFormat::Xrgb8888, 4, 3, 16, values);
  // Submitted from the drawing thread, taken by the window's.
  std::thread drawing([&] { screen.SubmitFrame(frame.view, nullptr); });
  drawing.join();
  // A submitted frame is pending until ShowPendingFrame takes it. A second call with nothing new
  // submitted returns false.
  EXPECT_TRUE(screen.ShowPendingFrame());
  EXPECT_FALSE(screen.ShowPendingFrame());
  std::vector<std::uint32_t> last = screen.LastFrame();
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(last[i], 0xFF000000u | values[i]) << i;

  ASSERT_TRUE(screen.WriteLastFramePng(m_Folder / "shot.png"));
  std::vector<std::uint32_t> read;
  std::int32_t w = 0, h = 0;
  // Reading the PNG back must give the size and pixels that LastFrame returned.
  ASSERT_TRUE(ReadXrgbPng(m_Folder / "shot.png", &read, &w, &h));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(read, last);
}

TEST_F(HeadlessScreenTest, AFrameNotYetShownCountsAndASmallerOneLeavesBlack) {
  cHeadlessScreen screen(3, 2);
  sFrame big = MakeFrame(PixelFormat::Xrgb8888, 3, 2, 12, std::vector<std::uint32_t>(6, 0x808080));
  screen.SubmitFrame(big.view, nullptr);
  std::uint32_t palette[256] = {};
  palette[7] = 0x00FF00;
  sFrame small = MakeFrame(PixelFormat::Index8, 1, 1, 4, {7});
  // The second frame replaces the first before it is shown. LastFrame still counts it, and the
  // screen's pixels outside the 1x1 frame are black rather than the first frame's grey.
  screen.SubmitFrame(small.view, palette);
  std::vector<std::uint32_t> last = screen.LastFrame();
  EXPECT_EQ(last, (std::vector<std::uint32_t>{0xFF00FF00, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}));
  // Writing into a folder that does not exist returns false.
  EXPECT_FALSE(WriteXrgbPng(m_Folder / "no" / "folder.png", last.data(), 3, 2));
}

// Records where and with what the window changes are carried out.
class cRecordingScreen : public cScreen {
 public:
  cRecordingScreen() : cScreen(2, 2) {}
  std::vector<std::pair<ScreenState, std::thread::id>> m_Applied;

 protected:
  void ShowImage(const std::uint32_t*) override {}
  // Records every applied state with the thread that applied it.
  void ApplyState(const ScreenState& state) override { m_Applied.emplace_back(state, std::this_thread::get_id()); }
};

TEST(ScreenStateTest, ChangesAskedFromAnotherThreadWaitForTheWindowsThread) {
  cRecordingScreen screen;
  // Asked on the thread that later calls ShowPendingFrame, the change is applied at once.
  screen.SetFullScreen(true);
  ASSERT_EQ(screen.m_Applied.size(), 1u);
  EXPECT_TRUE(screen.m_Applied[0].first.fullScreen);
  std::thread other([&] {
    screen.SetMinimised(true);
    screen.SetCursorVisible(false);
  });
  other.join();
  // Changes asked from another thread are held, not applied.
  EXPECT_EQ(screen.m_Applied.size(), 1u);
  screen.ShowPendingFrame();
  // The two held changes arrive as one applied state that also keeps the earlier full-screen
  // setting.
  ASSERT_EQ(screen.m_Applied.size(), 2u);
  const ScreenState& applied = screen.m_Applied[1].first;
  EXPECT_TRUE(applied.fullScreen);
  EXPECT_TRUE(applied.minimised);
  EXPECT_FALSE(applied.cursorVisible);
  EXPECT_EQ(screen.m_Applied[1].second, std::this_thread::get_id());
}

// Shows one frame in a real window and reads the window's pixels back.
void ExpectWindowShowsFrame() {
  std::unique_ptr<cSdlScreen> screen = cSdlScreen::Open("player", 640, 480, false, false);
  if (!screen) GTEST_SKIP() << "no SDL video driver: " << SDL_GetError();
  ShowHostWindow(*screen, true);
  std::vector<std::uint32_t> values(640 * 480);
  // Spreads 16-bit values over the frame so that a misplaced pixel would differ.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint32_t>((i * 2654435761u) & 0xFFFF);
  // 1280 bytes is exactly 640 two-byte pixels, so these rows have no padding.
  sFrame frame = MakeFrame(PixelFormat::Rgb565, 640, 480, 1280, values);
  screen->SubmitFrame(frame.view, nullptr);
  ASSERT_TRUE(screen->ShowPendingFrame());
  std::int32_t w = 0, h = 0;
  std::vector<std::uint32_t> shown = screen->ReadWindowPixels(&w, &h);
  // An empty result means the renderer cannot read its pixels back, which is a skip, not a
  // failure.
  if (shown.empty()) GTEST_SKIP() << "the renderer cannot read back";
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  // At 640x480 the fit is factor 1 with no offset, so the window must match LastFrame pixel for
  // pixel.
  EXPECT_EQ(shown, screen->LastFrame());
}

// SDL's dummy video driver keeps the window's pixels in memory.
TEST(SdlScreenTest, OpensA640x480WindowAndShowsTheSubmittedFrame) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ExpectWindowShowsFrame();
  // Resets the driver hint so that later tests do not inherit it.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
}

// The same on a real X server, a virtual one started for the test where Xvfb is installed.
TEST(SdlScreenTest, ShowsTheFrameInAnXWindow) {
  cVirtualXServer server;
  if (!server.Available()) GTEST_SKIP() << "no virtual X server";
  // Points SDL's x11 driver at the virtual server. It is unset again afterwards.
  setenv("DISPLAY", server.Display().c_str(), 1);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  ExpectWindowShowsFrame();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
  unsetenv("DISPLAY");
}

}  // namespace
