// The box blur and the block mosaic at every depth of both back-ends: exact pixels on tiny pictures,
// keys, clipping at both surfaces' edges, and the blur's running sums against the rule sample by
// sample.
#include <algorithm>
#include <optional>
#include <random>

#include "platform/display/display.h"
#include "platform/display/display_faults.h"
#include "platform/display/palette.h"
#include "tests/platform/display/effect_fixture.h"

namespace {

class BlurMosaicTest : public EffectTest {};

struct sRgb {
  std::uint32_t r, g, b;
};

// A 3 x 2 picture and its radius-1 blur: each pixel the mean of itself and its left, upper and
// upper-left neighbours that lie in the picture.
const sRgb kBlurSource[6] = {{4, 8, 12}, {8, 0, 4}, {20, 10, 0}, {0, 4, 8}, {12, 12, 12}, {2, 3, 1}};
const sRgb kBlurred[6] = {{4, 8, 12}, {6, 4, 8}, {14, 5, 2}, {2, 6, 10}, {6, 6, 9}, {10, 6, 4}};

TEST_F(BlurMosaicTest, BlurOfRadiusOneAveragesTheWindowUpAndLeftAtEveryDepth) {
  constexpr std::uint32_t kBackground = 0x0841;
  for (const sDepth& depth : {kDD16, kDD32, kD3D16, kD3D32}) {
    ASSERT_TRUE(Start(depth));
    sOwnedRecord dst, src;
    Make(dst, 5, 3);
    Make(src, 3, 2);
    std::vector<std::uint32_t> picture;
    for (const sRgb& p : kBlurSource) picture.push_back(Colour(depth, p.r, p.g, p.b, 0x12));
    Put(src, 3, picture);
    // The fourth byte of a 32-bit destination is kept.
    PixelsOf(dst).Fill(depth.bpp == 32 ? 0x5A000000 | kBackground : kBackground);
    EXPECT_TRUE(BlurBlt(&dst, 1, 1, 3, 2, 1, 1, &src, 0, 0, 0)) << depth.name;
    std::vector<std::uint32_t> expected;
    for (const sRgb& p : kBlurred) expected.push_back(Colour(depth, p.r, p.g, p.b, 0x5A));
    EXPECT_EQ(Get(dst, 1, 1, 3, 2), expected) << depth.name;
    EXPECT_EQ(At(dst, 0, 0), depth.bpp == 32 ? 0x5A000000 | kBackground : kBackground) << depth.name;
  }
}

TEST_F(BlurMosaicTest, BlurIntoTheFullScreenBackBufferDoublesGreen) {
  ASSERT_TRUE(StartDirect3D(16, 0));
  sOwnedRecord src;
  Make(src, 3, 2);
  std::vector<std::uint32_t> picture;
  for (const sRgb& p : kBlurSource) picture.push_back(Colour(kD3D16, p.r, p.g, p.b));
  Put(src, 3, picture);
  EXPECT_TRUE(BlurBlt(&g_BackSurface, 0, 0, 3, 2, 1, 1, &src, 0, 0, 0));
  std::vector<std::uint32_t> expected;
  for (const sRgb& p : kBlurred) expected.push_back(p.r << 11 | (2 * p.g) << 5 | p.b);
  EXPECT_EQ(Get(g_BackSurface, 0, 0, 3, 2), expected);
}

TEST_F(BlurMosaicTest, BlurDrawsNothingForRadiusZeroOrAtEightBits) {
  ASSERT_TRUE(Start(kDD32));
  sOwnedRecord dst, src;
  Make(dst, 3, 2);
  Make(src, 3, 2);
  PixelsOf(src).Fill(0x00808080);
  EXPECT_TRUE(BlurBlt(&dst, 0, 0, 3, 2, 0, 4, &src, 0, 0, 0));
  EXPECT_TRUE(BlurBlt(&dst, 0, 0, 3, 2, 4, 0, &src, 0, 0, 0));
  EXPECT_TRUE(BlurBlt(&dst, 0, 0, 3, 2, -1, 2, &src, 0, 0, 0));
  EXPECT_EQ(All(dst), std::vector<std::uint32_t>(6, 0));

  ASSERT_TRUE(Start(kDD8));
  LogInit(1, "log.txt");
  Make(dst, 3, 2);
  Make(src, 3, 2);
  PixelsOf(src).Fill(9);
  EXPECT_TRUE(BlurBlt(&dst, 0, 0, 3, 2, 1, 1, &src, 0, 0, 0));
  EXPECT_EQ(All(dst), std::vector<std::uint32_t>(6, 0));
  EXPECT_NE(ReadHostFile("log.txt").find("8ビットぼかしは不可能！"), std::string::npos);
  LogInit(0, "log.txt");
}

TEST_F(BlurMosaicTest, KeyedBlurLeavesTransparentPixelsAndAveragesOnlyOpaqueOnes) {
  for (const sDepth& depth : {kDD32, kD3D32}) {
    ASSERT_TRUE(Start(depth));
    const std::uint32_t key = depth.d3d ? 0 : 0x00FF00FF;
    g_TransparentPixel = key;
    sOwnedRecord dst, src;
    Make(dst, 3, 1);
    Make(src, 3, 1);
    Put(src, 3, {Colour(depth, 10, 20, 30, depth.d3d ? 0xFF : 0), key, Colour(depth, 30, 40, 50, depth.d3d ? 0xFF : 0)});
    PixelsOf(dst).Fill(0x77);
    // Radius 2: each pixel's window holds up to two columns left of it and one right.
    EXPECT_TRUE(BlurBlt(&dst, 0, 0, 3, 1, 2, 1, &src, 0, 0, 1)) << depth.name;
    // Written pixels keep the destination's fourth byte (0 here).
    EXPECT_EQ(Get(dst, 0, 0, 3, 1),
              (std::vector<std::uint32_t>{Colour(depth, 10, 20, 30), 0x77, Colour(depth, 20, 30, 40)}))
        << depth.name;
  }
}

// A picture of one depth as the blur's rule reads and writes it.
struct sBlurTarget {
  sDepth depth;
  bool fullScreenBack;  // Direct3D 16 drawing into the full-screen back buffer
};

std::uint32_t ChannelOf(const sDepth& d, std::uint32_t p, int c) {  // c: 0 red, 1 green, 2 blue
  if (d.bpp == 32) return (p >> (16 - 8 * c)) & 0xFF;
  if (d.d3d) return (p >> (10 - 5 * c)) & 31;
  return c == 0 ? p >> 11 & 31 : c == 1 ? p >> 5 & 63 : p & 31;
}

std::uint32_t MeanPixel(const sBlurTarget& t, std::uint32_t old, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  if (t.fullScreenBack) return r << 11 | (2 * g) << 5 | b;
  if (t.depth.bpp == 32) return (old & 0xFF000000) | r << 16 | g << 8 | b;
  return t.depth.d3d ? 0x8000 | r << 10 | g << 5 | b : r << 11 | g << 5 | b;
}

struct sBlurCall {
  int x, y, w, h, rx, ry, sx, sy;
};

// The blur as its rule states it, sample by sample, over a picture of sw x sh pixels: the pixels the
// call would leave as they are keep their value in `out`.
void BlurByTheRule(const sBlurTarget& t, const std::vector<std::uint32_t>& src, int sw, int sh,
                   std::vector<std::uint32_t>& out, int dw, int dh, const sBlurCall& c, bool keyed, std::uint32_t key) {
  auto inSource = [&](int i, int j) { return c.sx + i >= 0 && c.sx + i < sw && c.sy + j >= 0 && c.sy + j < sh; };
  auto source = [&](int i, int j) { return src[static_cast<std::size_t>((c.sy + j) * sw + c.sx + i)]; };
  const std::vector<std::uint32_t> before = out;
  for (int j = 0; j < c.h; ++j) {
    for (int i = 0; i < c.w; ++i) {
      const int x = c.x + i, y = c.y + j;
      if (x < 0 || y < 0 || x >= dw || y >= dh || !inSource(i, j)) continue;
      if (keyed && source(i, j) == key) continue;
      std::uint64_t sum[3] = {0, 0, 0}, n = 0;
      for (int v = std::max(0, j - c.ry); v < std::min(c.h, j + c.ry); ++v) {
        for (int u = std::max(0, i - c.rx); u < std::min(c.w, i + c.rx); ++u) {
          if (!inSource(u, v)) continue;
          const std::uint32_t p = source(u, v);
          if (keyed && p == key) continue;
          for (int ch = 0; ch < 3; ++ch) sum[ch] += ChannelOf(t.depth, p, ch);
          ++n;
        }
      }
      if (n == 0) continue;
      std::uint32_t& o = out[static_cast<std::size_t>(y * dw + x)];
      o = MeanPixel(t, before[static_cast<std::size_t>(y * dw + x)], static_cast<std::uint32_t>(sum[0] / n),
                    static_cast<std::uint32_t>(sum[1] / n), static_cast<std::uint32_t>(sum[2] / n));
    }
  }
}

TEST_F(BlurMosaicTest, BlurGivesTheRulesMeansForAnyRadiiRectangleAndKey) {
  // Radii alike and not, windows of up to 256 samples and beyond, rectangles of widths that are no
  // multiple of four, inside the picture, and past both surfaces on every side.
  const sBlurCall calls[] = {
      {0, 0, 37, 29, 1, 1, 0, 0},  {2, 1, 37, 29, 4, 4, 0, 0},    {0, 0, 37, 29, 3, 1, 0, 0},
      {0, 0, 37, 29, 1, 5, 0, 0},  {0, 0, 37, 29, 7, 2, 0, 0},    {1, 2, 10, 8, 3, 2, 5, 4},
      {3, 5, 3, 2, 2, 1, 30, 20},  {-4, 3, 45, 35, 2, 3, -3, -2}, {0, 0, 37, 29, 100, 3, 0, 0},
      {0, 0, 37, 29, 19, 7, 0, 0}, {0, 0, 37, 29, 40, 40, 0, 0},  {6, -2, 31, 33, 9, 30, 2, -1},
  };
  const sBlurTarget targets[] = {{kDD16, false}, {kDD32, false}, {kD3D16, false}, {kD3D32, false}, {kD3D16, true}};
  constexpr int kSw = 37, kSh = 29;
  for (const sBlurTarget& t : targets) {
    ASSERT_TRUE(Start(t.depth, t.fullScreenBack ? 0 : 1));
    const std::uint32_t key = t.depth.d3d ? 0 : t.depth.bpp == 16 ? 0xF81F : 0x00FF00FF;
    g_TransparentPixel = key;
    std::mt19937 random(5);
    std::vector<std::uint32_t> picture(kSw * kSh);
    const std::uint32_t bits = t.depth.bpp == 16 ? 0xFFFF : 0xFFFFFFFF;
    for (std::uint32_t& p : picture) p = random() % 7 == 0 ? key : random() & bits;
    sOwnedRecord own, src;
    Make(src, kSw, kSh);
    Put(src, kSw, picture);
    if (!t.fullScreenBack) Make(own, 41, 31);
    DDSURFACEDATA& dst = t.fullScreenBack ? g_BackSurface : own;
    const int dw = PixelsOf(dst).Width(), dh = PixelsOf(dst).Height();
    for (const sBlurCall& c : calls) {
      for (int keyed : {0, 1}) {
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(dw * dh));
        for (std::uint32_t& p : expected) p = random() & bits;
        Put(dst, dw, expected);
        BlurByTheRule(t, picture, kSw, kSh, expected, dw, dh, c, keyed == 1, key);
        ASSERT_TRUE(BlurBlt(&dst, c.x, c.y, c.w, c.h, c.rx, c.ry, &src, c.sx, c.sy, keyed));
        ASSERT_EQ(All(dst), expected) << t.depth.name << (t.fullScreenBack ? " full screen" : "") << " at " << c.x
                                      << "," << c.y << " " << c.w << "x" << c.h << " radius " << c.rx << "x" << c.ry
                                      << " from " << c.sx << "," << c.sy << " keyed " << keyed;
      }
    }
  }
}

TEST_F(BlurMosaicTest, BlurReadsARenderTargetAsItWasAndFailsWhereItsReadBackWould) {
  const sBlurTarget t{kD3D32, false};
  ASSERT_TRUE(Start(t.depth));
  constexpr int kW = 7, kH = 5;
  std::mt19937 random(8);
  std::vector<std::uint32_t> picture(kW * kH);
  for (std::uint32_t& p : picture) p = random();
  std::vector<std::uint32_t> expected = picture;
  const sBlurCall call{0, 0, kW, kH, 2, 2, 0, 0};
  BlurByTheRule(t, picture, kW, kH, expected, kW, kH, call, false, 0);
  // A render target holding the pixels of the texture drawn into: the blur reads them as they were
  // before it drew.
  sOwnedRecord texture, alias;
  Make(texture, kW, kH, 0, 1);
  Make(alias, kW, kH);
  alias.lpDT->lpSurface = texture.lpDT->lpSurface;
  Put(texture, kW, picture);
  EXPECT_TRUE(BlurBlt(&texture, 0, 0, kW, kH, 2, 2, &alias, 0, 0, 0));
  EXPECT_EQ(All(texture), expected);

  // A lost device reads no render target back: nothing is drawn.
  sOwnedRecord src;
  Make(src, kW, kH);
  Put(src, kW, picture);
  InjectDisplayLoss(1);
  Put(texture, kW, picture);
  EXPECT_FALSE(BlurBlt(&texture, 0, 0, kW, kH, 2, 2, &src, 0, 0, 0));
  EXPECT_EQ(All(texture), picture);
}

TEST_F(BlurMosaicTest, BlurOfAWindowWhoseSumsPassFourBillion) {
  // 4200 x 4100 pixels, nearly all of full red: a window over the whole picture sums more red than
  // 32 bits hold.
  ASSERT_TRUE(Start(kDD32));
  constexpr int kW = 4200, kH = 4100;
  sOwnedRecord dst, src;
  Make(src, kW, kH);
  Make(dst, kW, kH);
  constexpr std::uint64_t kN = std::uint64_t{kW} * kH;
  cPixelBuffer& pixels = PixelsOf(src);
  pixels.Fill(0x00FF8001);
  std::uint64_t sum[3] = {255 * kN, 128 * kN, kN};
  std::mt19937 random(3);
  for (int y = 0; y < kH; y += 97) {
    for (int x = 0; x < kW; x += 13) {
      const std::uint32_t p = random() & 0x00FFFFFF;
      pixels.SetPixel(x, y, p);
      sum[0] = sum[0] - 255 + (p >> 16 & 0xFF), sum[1] = sum[1] - 128 + (p >> 8 & 0xFF),
      sum[2] = sum[2] - 1 + (p & 0xFF);
    }
  }
  ASSERT_GT(sum[0], std::uint64_t{0xFFFFFFFF});
  const std::uint32_t mean = static_cast<std::uint32_t>(sum[0] / kN << 16 | sum[1] / kN << 8 | sum[2] / kN);
  PixelsOf(dst).Fill(0x5A000000);
  ASSERT_TRUE(BlurBlt(&dst, 0, 0, kW, kH, kW, kH, &src, 0, 0, 0));
  // Every pixel's window holds the whole picture.
  for (int y = 0; y < kH; y += 41)
    for (int x = 0; x < kW; x += 7) ASSERT_EQ(At(dst, x, y), 0x5A000000 | mean) << x << "," << y;
}

TEST_F(BlurMosaicTest, RectanglesReachingPastEitherSurfaceAreCut) {
  // The source rectangle reaches past the source on every side and the destination past the
  // destination: only pixels inside both are written, and the window never reads beyond the source.
  for (const sDepth& depth : {kDD32, kD3D32}) {
    ASSERT_TRUE(Start(depth));
    sOwnedRecord dst, src;
    Make(dst, 3, 3);
    Make(src, 2, 2);
    PixelsOf(src).Fill(Colour(depth, 40, 40, 40, 0xFF));
    PixelsOf(dst).Fill(0x11);
    EXPECT_TRUE(BlurBlt(&dst, 0, 0, 4, 4, 3, 3, &src, -1, -1, 0)) << depth.name;
    // Source (sx + i, sy + j) exists for i, j in 1..2; destination (i, j) for i, j in 0..2.
    const std::uint32_t grey = Colour(depth, 40, 40, 40);
    EXPECT_EQ(All(dst), (std::vector<std::uint32_t>{0x11, 0x11, 0x11, 0x11, grey, grey, 0x11, grey, grey}))
        << depth.name;
    // The mosaic's one block with pixels in both surfaces: offsets 2 of a rectangle at (-2, -2).
    EXPECT_TRUE(MosaicBlt(&dst, -2, -2, 9, 9, 2, &src, -1, -1, 0)) << depth.name;
    EXPECT_EQ(All(dst), (std::vector<std::uint32_t>{grey, 0x11, 0x11, 0x11, grey, grey, 0x11, grey, grey}))
        << depth.name;
  }
}

TEST_F(BlurMosaicTest, EffectsOfALostSurfaceFailAndDrawNothing) {
  ASSERT_TRUE(Start(kDD32));
  sOwnedRecord dst, src;
  Make(dst, 2, 2);
  Make(src, 2, 2);
  InjectDisplayLoss();
  EXPECT_FALSE(BlurBlt(&dst, 0, 0, 2, 2, 1, 1, &src, 0, 0, 0));
  EXPECT_FALSE(MosaicBlt(&dst, 0, 0, 2, 2, 1, &src, 0, 0, 0));
  DDReleaseSurface(&dst);
  DDReleaseSurface(&src);

  ASSERT_TRUE(Start(kD3D32));
  Make(dst, 2, 2);
  Make(src, 2, 2);
  InjectDisplayLoss(1);
  EXPECT_FALSE(BlurBlt(&dst, 0, 0, 2, 2, 1, 1, &src, 0, 0, 0));
  EXPECT_FALSE(MosaicBlt(&dst, 0, 0, 2, 2, 1, &src, 0, 0, 0));
}

// ---- mosaic

TEST_F(BlurMosaicTest, MosaicBlocksStartAtTheRectanglesCornerAndAreCutAtItsEdge) {
  ASSERT_TRUE(Start(kDD8));
  sOwnedRecord dst, src;
  Make(dst, 10, 2);
  Make(src, 10, 2);
  Put(src, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  EXPECT_TRUE(MosaicBlt(&dst, 0, 0, 10, 2, 4, &src, 0, 0, 0));
  EXPECT_EQ(All(dst), (std::vector<std::uint32_t>{1, 1, 1, 1, 5, 5, 5, 5, 9, 9, 1, 1, 1, 1, 5, 5, 5, 5, 9, 9}));
  // A block larger than the rectangle paints it all with the top-left pixel.
  EXPECT_TRUE(MosaicBlt(&dst, 0, 0, 10, 2, 50, &src, 2, 0, 0));
  EXPECT_EQ(Get(dst, 0, 0, 8, 2), std::vector<std::uint32_t>(16, 3));
  // Keyed: a block whose top-left pixel is the key keeps the destination.
  g_TransparentPixel = 3;
  PixelsOf(dst).Fill(0);
  EXPECT_TRUE(MosaicBlt(&dst, 0, 0, 4, 2, 2, &src, 2, 0, 1));
  EXPECT_EQ(Get(dst, 0, 0, 4, 2), (std::vector<std::uint32_t>{0, 0, 5, 5, 0, 0, 5, 5}));
}

TEST_F(BlurMosaicTest, MosaicBlockSizeBelowOneDrawsNothing) {
  for (const sDepth& depth : {kDD8, kD3D32}) {
    ASSERT_TRUE(Start(depth));
    sOwnedRecord dst, src;
    Make(dst, 3, 1);
    Make(src, 3, 1);
    Put(src, 3, {7, 8, 9});
    for (int size : {0, -5}) {
      PixelsOf(dst).Fill(2);
      EXPECT_TRUE(MosaicBlt(&dst, 0, 0, 3, 1, size, &src, 0, 0, 0)) << depth.name << " " << size;
      EXPECT_EQ(All(dst), (std::vector<std::uint32_t>{2, 2, 2})) << depth.name << " " << size;
    }
  }
}

// One 2 x 2 block per case: the source block, the colour it gets, and with the key.
struct sMosaicCase {
  const sDepth* depth;
  int windowed;
  std::vector<std::uint32_t> block;  // four source pixels
  std::uint32_t key;
  std::uint32_t plain;  // the block's colour without the key
  std::optional<std::uint32_t> keyed;
};

TEST_F(BlurMosaicTest, MosaicBlockColourAtEachDepth) {
  const sMosaicCase cases[] = {
      // Means through the 0..255 scale: red 1 of 31 comes back as 0; green (8 + 9 + 10 + 11) / 4 of 63.
      // Keyed: the second pixel is the key, blue (255 + 0 + 0) / 3 = 85 comes back as 10.
      {&kDD16,
       1,
       {1 << 11 | 8 << 5 | 31, 1 << 11 | 9 << 5 | 31, 1 << 11 | 10 << 5, 1 << 11 | 11 << 5},
       1 << 11 | 9 << 5 | 31,
       9 << 5 | 15,
       9 << 5 | 10},
      // Bytes averaged, the destination's fourth byte kept; the keyed mean leaves the key out.
      {&kDD32,
       1,
       {0x00102030, 0x00306050, 0x00FF00FF, 0x00000000},
       0x00FF00FF,
       0x3F000000 | 0x004F205F,
       0x3F000000 | 0x00152A2A},
      // Direct3D 16: the top-left pixel as it is.
      {&kD3D16, 1, {0x8421, 0x8000, 0x8000, 0x8000}, 0, 0x8421, 0x8421},
      // Direct3D 32: pixels equal to transparent black do not count; a black mean draws nothing.
      {&kD3D32, 1, {0xFF102030, 0xFF000000, 0, 0}, 0, 0x3F000000 | 0x0004080C, 0x3F000000 | 0x00081018},
      {&kD3D32, 1, {0xFF000000, 0xFF000000, 0, 0}, 0, 0x3F000000, std::nullopt},
  };
  for (const sMosaicCase& c : cases) {
    ASSERT_TRUE(Start(*c.depth, c.windowed));
    g_TransparentPixel = c.key;
    sOwnedRecord dst, src;
    Make(dst, 2, 2);
    Make(src, 2, 2);
    Put(src, 2, c.block);
    for (int keyed : {0, 1}) {
      const std::uint32_t background = c.depth->bpp == 32 ? 0x3F000000 : 0x0001;
      PixelsOf(dst).Fill(background);
      EXPECT_TRUE(MosaicBlt(&dst, 0, 0, 2, 2, 2, &src, 0, 0, keyed));
      const std::optional<std::uint32_t> colour = keyed ? c.keyed : std::optional<std::uint32_t>(c.plain);
      EXPECT_EQ(All(dst), std::vector<std::uint32_t>(4, colour.value_or(background)))
          << c.depth->name << " keyed " << keyed;
    }
  }
}

TEST_F(BlurMosaicTest, MosaicIntoTheFullScreenBackBufferConvertsTheTopLeftPixel) {
  ASSERT_TRUE(StartDirect3D(16, 0));
  sOwnedRecord src;
  Make(src, 2, 2);
  Put(src, 2, {0x8000 | 3 << 10 | 5 << 5 | 7, 0, 0, 0});
  EXPECT_TRUE(MosaicBlt(&g_BackSurface, 0, 0, 2, 2, 2, &src, 0, 0, 0));
  EXPECT_EQ(Get(g_BackSurface, 0, 0, 2, 2), std::vector<std::uint32_t>(4, 3 << 11 | 10 << 5 | 7));
}

}  // namespace
