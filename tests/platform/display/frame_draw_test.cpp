/*
 * Checks the frame-drawing routines by drawing small pictures into blank surfaces and comparing
 * the result, row by row, with strings of characters. Each test runs twice: parameter 0 starts
 * DirectDraw and parameter 1 starts Direct3D. Blank and Picture create surfaces in m_Records, and
 * TearDown releases them. Pixel packs a character into a pixel value, and Rows reads pixels back
 * into characters, so a drawn picture can be compared as text.
 */
#include "platform/display/frame_draw.h"

#include <list>

#include "tests/platform/display/display_fixture.h"

namespace {

// Tiny pictures written as rows of characters: a pixel holds its character's code (opaque under
// Direct3D), '.' an untouched pixel. Run under both back-ends at 32 bits.
class FrameDrawTest : public DisplayTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // The parameter picks the back-end: nonzero starts Direct3D and zero starts DirectDraw. Every
    // surface below is created on whichever display started here.
    ASSERT_TRUE(GetParam() ? StartDirect3D(32) : StartDirectDraw(32));
  }
  void TearDown() override {
    // Every surface the test made is released before the display fixture shuts down, since each
    // was created on its display.
    for (DDSURFACEDATA& record : m_Records) DDReleaseSurface(&record);
    DisplayTest::TearDown();
  }

  DDSURFACEDATA* Blank(std::int32_t width, std::int32_t height) {
    // A std::list keeps each element at a fixed address as more are added, so the pointers handed
    // out earlier stay valid; a vector could move them when it grows.
    DDSURFACEDATA& record = m_Records.emplace_back();
    EXPECT_TRUE(DDCreateSurface(&record, width, height, 0, 1, 0, 0, 0));
    return &record;
  }
  DDSURFACEDATA* Picture(const std::vector<std::string>& rows) {
    // rows must be non-empty and every row as long as the first, whose length gives the width.
    DDSURFACEDATA* record = Blank(static_cast<std::int32_t>(rows[0].size()), static_cast<std::int32_t>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
      for (std::size_t x = 0; x < rows[y].size(); ++x)
        if (rows[y][x] != '.')
          PixelsOf(*record).SetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), Pixel(rows[y][x]));
    return record;
  }
  // Under Direct3D the alpha byte is set to 0xFF so the pixel is opaque: 'a' (0x61) becomes
  // 0xFF000061, and it stays 0x00000061 under DirectDraw.
  static std::uint32_t Pixel(char c) { return static_cast<std::uint8_t>(c) | (GetParam() ? 0xFF000000u : 0u); }
  static std::vector<std::string> Rows(DDSURFACEDATA* record) {
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < record->height; ++y) {
      std::string row;
      for (std::int32_t x = 0; x < record->width; ++x) {
        // The alpha byte is masked away so both back-ends read alike. A pixel whose colour bits
        // are all zero shows as '.', so a drawn black pixel reads the same as an untouched one.
        const std::uint32_t rgb = PixelsOf(*record).Pixel(x, y) & 0xFFFFFF;
        row += rgb == 0 ? '.' : static_cast<char>(rgb);
      }
      rows.push_back(row);
    }
    return rows;
  }

  std::list<DDSURFACEDATA> m_Records;
};

// Names the two instances after the back-end, so a failure reads as DirectDraw or Direct3D rather
// than 0 or 1.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, FrameDrawTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param ? "Direct3D" : "DirectDraw");
                         });

TEST_P(FrameDrawTest, DrawNumberRightAlignsOrCentresItsDigits) {
  struct sCase {
    std::int32_t value, minDigits, centre;
    std::string expected;  // digits 2 pixels wide, drawn from x = 1
  };
  // Digit slots are 2 pixels from x = 1. 7 right-aligned in 3 digits lands in the third slot, x =
  // 5 and 6, with no leading zeros drawn; centred, it lands in the second slot, x = 3 and 4.
  const sCase cases[] = {
      {7, 3, 0, ".....77..............."},   {7, 3, 1, "...77................."},
      {0, 0, 0, ".00..................."},   {-5, 2, 0, "...00................."},  // no sign to show: drawn as 0
      {120, 2, 0, ".112200..............."}, {2147483647, 0, 0, ".22114477448833664477."},
  };
  for (const sCase& c : cases) {
    // The strip holds the digits 0 to 9 in order, each 2 pixels wide, so digit d is read from x =
    // 2d. Both surfaces are made anew for each case.
    DDSURFACEDATA* strip = Picture({"00112233445566778899"});
    DDSURFACEDATA* dst = Blank(22, 1);
    DrawNumber(dst, 1, 0, 2, 1, strip, 0, 0, 0, c.value, c.minDigits, c.centre);
    EXPECT_EQ(Rows(dst)[0], c.expected) << c.value << " " << c.minDigits << " " << c.centre;
  }
}

TEST_P(FrameDrawTest, FramesAreDrawnInsideTheRectangleAndAroundTheBox) {
  // The third field of the entry is blue, which becomes the low byte Rows reads, so pixels drawn
  // with colour 3 read back as '#'.
  g_Palette[3] = {0, 0, '#', 1};
  DDSURFACEDATA* dst = Blank(6, 5);
  // A frame 2 pixels thick in a 6 x 5 rectangle leaves only the middle untouched: 6 - 2*2 = 2
  // columns by 5 - 2*2 = 1 row.
  DrawFrameRect(dst, 0, 0, 6, 5, 2, 3);
  EXPECT_EQ(Rows(dst), (std::vector<std::string>{"######", "######", "##..##", "######", "######"}));

  DDSURFACEDATA* box = Blank(6, 6);
  // The 2 x 2 box at (2, 2) gets a frame 1 pixel wide outside it, making a 4 x 4 square from (1,
  // 1). Its inside shows the first 2 x 2 of the 3 x 2 picture.
  DrawBoxWithFrame(box, 2, 2, 2, 2, Picture({"iii", "iii"}), 1, 3);
  EXPECT_EQ(Rows(box), (std::vector<std::string>{"......", ".####.", ".#ii#.", ".#ii#.", ".####.", "......"}));
}

TEST_P(FrameDrawTest, StripeBltMovesWholeStripesAndLeavesTheRemainder) {
  DDSURFACEDATA* columns = Blank(7, 3);
  // Seven columns in stripes of 2 give three whole stripes, ab, cd and ef, moved alternately down
  // and up by 1 from row 1. The last column, g, is the remainder and is not drawn.
  StripeBlt(columns, 0, 1, 7, 1, 2, 1, Picture({"abcdefg"}), 0, 0, 0, 1);
  EXPECT_EQ(Rows(columns), (std::vector<std::string>{"..cd...", ".......", "ab..ef."}));

  DDSURFACEDATA* rows = Blank(4, 5);
  // Five rows in stripes of 2: aa and bb move right by 1 from x = 1, cc and dd move left by 1, and
  // ee, the remainder, is not drawn.
  StripeBlt(rows, 1, 0, 2, 5, 2, 1, Picture({"aa", "bb", "cc", "dd", "ee"}), 0, 0, 0, 0);
  EXPECT_EQ(Rows(rows), (std::vector<std::string>{"..aa", "..bb", "cc..", "dd..", "...."}));

  DDSURFACEDATA* plain = Blank(4, 1);
  // A stripe size of 0 copies the picture unmoved to x = 1.
  StripeBlt(plain, 1, 0, 3, 1, 0, 1, Picture({"xyz"}), 0, 0, 0, 1);
  EXPECT_EQ(Rows(plain)[0], ".xyz");
}

TEST_P(FrameDrawTest, FlipBltTurnsTheCardAndShowsTheFrontOfOneTooSmallToTurn) {
  DDSURFACEDATA* front = Picture({std::string(64, 'F')});
  DDSURFACEDATA* back = Picture({std::string(64, 'B')});
  // Appended in place: GCC 12 warns falsely of array bounds on the temporaries of string + char.
  auto sliver = [](char face) { return std::string(31, '.').append(2, face).append(31, '.'); };
  struct sCase {
    std::int32_t counter;
    std::string expected;
  };
  // The front fills the width at counter 0 and narrows to a 2-pixel sliver in the middle by 31. At
  // 32 the back shows instead, and it is full width at 63. It narrows again by 95, and at 96 the
  // front returns.
  const sCase cases[] = {
      {0, std::string(64, 'F')},  {31, sliver('F')}, {32, sliver('B')},
      {63, std::string(64, 'B')}, {95, sliver('B')}, {96, sliver('F')},
  };
  for (const sCase& c : cases) {
    DDSURFACEDATA* dst = Blank(64, 1);
    FlipBlt(dst, 0, 0, 64, 1, front, 0, 0, back, 0, 0, 64, 1, 0, c.counter, 0);
    EXPECT_EQ(Rows(dst)[0], c.expected) << c.counter;
  }

  // About the horizontal axis.
  DDSURFACEDATA* tall = Blank(1, 4);
  // Mode 1 turns the card about the horizontal axis: at counter 1 the 4-row picture shrinks to the
  // middle 2 rows, leaving the top and bottom rows untouched.
  FlipBlt(tall, 0, 0, 1, 4, front, 0, 0, back, 0, 0, 1, 1, 0, 1, 1);
  EXPECT_EQ(Rows(tall), (std::vector<std::string>{".", "F", "F", "."}));

  // One pixel across the turning axis: the front as it stands, whatever the counter.
  struct sSmall {
    std::int32_t w, h, mode, counter;
    std::vector<std::string> expected;
  };
  // A 1-pixel width under mode 0, or a 1-pixel height under mode 1, is copied unturned whatever
  // the counter. A width of 0, or mode 2, draws nothing.
  const sSmall small[] = {
      {1, 2, 0, 0, {"F.", "F."}}, {1, 2, 0, 7, {"F.", "F."}}, {2, 1, 1, 5, {"FF", ".."}},
      {0, 2, 0, 3, {"..", ".."}}, {2, 2, 2, 0, {"..", ".."}},
  };
  for (const sSmall& c : small) {
    DDSURFACEDATA* dst = Blank(2, 2);
    FlipBlt(dst, 0, 0, c.w, c.h, front, 0, 0, back, 0, 0, 1, 1, 0, c.counter, c.mode);
    EXPECT_EQ(Rows(dst), c.expected) << c.w << "x" << c.h << " mode " << c.mode << " counter " << c.counter;
  }
}

TEST_P(FrameDrawTest, WaveBltStepsItsAngleInFractionsOfADegree) {
  // Strips 1 pixel wide over 400 columns turn the angle 0.9 degrees each; at frequency 100 that is
  // 90 degrees a strip: up, level, down, level.
  DDSURFACEDATA* dst = Blank(400, 3);
  WaveBlt(dst, 0, 1, 400, 1, 100, 1.5, 0, 1, Picture({std::string(400, 'w')}), 0, 0, 0, 1);
  const std::vector<std::string> rows = Rows(dst);
  // Each column lands on a row set by its strip's displacement, repeating every 4 columns: rows 2,
  // 1, 0, 1.
  EXPECT_EQ(rows[0].substr(0, 8), "..w...w.");
  EXPECT_EQ(rows[1].substr(0, 8), ".w.w.w.w");
  EXPECT_EQ(rows[2].substr(0, 8), "w...w...");
}

TEST_P(FrameDrawTest, WaveBltDisplacesRowStripsAndDrawsTheShortLastStrip) {
  // Strips of 2 rows over 5 turn 144 degrees each: displacements 1, -2 and 2 (the last strip 1 row).
  DDSURFACEDATA* src = Picture({"aaa", "bbb", "ccc", "ddd", "eee"});
  DDSURFACEDATA* dst = Blank(7, 5);
  WaveBlt(dst, 2, 0, 3, 5, 1, 2.5, 0, 2, src, 0, 0, 0, 0);
  EXPECT_EQ(Rows(dst), (std::vector<std::string>{"...aaa.", "...bbb.", "ccc....", "ddd....", "....eee"}));

  DDSURFACEDATA* none = Blank(7, 5);
  // With strips of 0 rows instead of 2, nothing is drawn, so the top row stays untouched.
  WaveBlt(none, 2, 0, 3, 5, 1, 2.5, 0, 0, src, 0, 0, 0, 0);
  EXPECT_EQ(Rows(none)[0], ".......");
}

TEST_P(FrameDrawTest, QuarterBltMovesEachQuadrantOutward) {
  DDSURFACEDATA* dst = Blank(8, 8);
  // Each 2 x 2 quadrant of the 4 x 4 picture at (2, 2) moves out by 1 along both axes, away from
  // the centre, leaving a gap of 2 between quadrants.
  QuarterBlt(dst, 2, 2, 4, 4, Picture({"aabb", "aabb", "ccdd", "ccdd"}), 0, 0, 1, 0);
  EXPECT_EQ(Rows(dst), (std::vector<std::string>{"........", ".aa..bb.", ".aa..bb.", "........", "........", ".cc..dd.",
                                                 ".cc..dd.", "........"}));
}

}  // namespace
