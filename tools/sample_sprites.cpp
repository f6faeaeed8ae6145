/*
 * Draws the sample game's figures onto a canvas from flat rectangles, ellipses, triangles and
 * text, each at a caller-given top-left corner. Most figures go through Pen, which turns
 * design-cell units into canvas dots by multiplying by scale and adding the origin; the small
 * items and the ground call the canvas directly in dots. A frame number only picks small offsets
 * or colour swaps between poses, and the functions keep no state of their own, so frames may be
 * drawn in any order.
 */
#include "tools/sample_sprites.h"

#include "tools/sample_canvas.h"
#include "tools/sample_palette.h"

namespace {

// Draws in the units of a 32 x 32 design cell, scaled.
struct Pen {
  // Held by reference, so a Pen must not outlive the canvas it draws on.
  cCanvas& canvas;
  int x;
  int y;
  // Multiplies both position and size: at scale 2, Rect(10, 3, 12, 4) fills 24 x 8 dots starting
  // at (x + 20, y + 6).
  int scale;
  void Rect(int rx, int ry, int w, int h, std::uint8_t c) const {
    canvas.FillRect(x + rx * scale, y + ry * scale, w * scale, h * scale, c);
  }
  void Ellipse(int cx, int cy, int rx, int ry, std::uint8_t c) const {
    // Centre and both radii are scaled alike, so the ellipse keeps its shape at every scale.
    canvas.FillEllipse(x + cx * scale, y + cy * scale, rx * scale, ry * scale, c);
  }
};

}  // namespace

void DrawHero(cCanvas& canvas, int x, int y, int frame, int scale) {
  const Pen pen{canvas, x, y, scale};
  // In frame 3 the head, body and legs rise two units; the raised arms below take fixed rows
  // instead of adding lift.
  const int lift = frame == 3 ? -2 : 0;
  // Cap and head.
  pen.Rect(10, 3 + lift, 12, 4, kInkBlue);
  pen.Rect(20, 6 + lift, 6, 2, kInkBlue);
  pen.Rect(10, 7 + lift, 12, 8, kInkSkin);
  pen.Rect(8, 7 + lift, 3, 5, kInkBrownDark);
  pen.Rect(18, 9 + lift, 2, 3, kInkBlack);
  pen.Rect(19, 13 + lift, 4, 1, kInkRedDark);
  // Body: shirt, overalls, arms.
  pen.Rect(9, 15 + lift, 14, 6, kInkOrange);
  pen.Rect(11, 17 + lift, 10, 8, kInkGreenDark);
  pen.Rect(12, 18 + lift, 2, 2, kInkYellow);
  pen.Rect(18, 18 + lift, 2, 2, kInkYellow);
  // Frame 3 puts both arms up beside the head (rows 7 to 17); every other frame hangs them at the
  // sides (rows 16 to 24).
  if (frame == 3) {
    pen.Rect(5, 9, 4, 8, kInkOrange);
    pen.Rect(23, 9, 4, 8, kInkOrange);
    pen.Rect(5, 7, 4, 3, kInkSkin);
    pen.Rect(23, 7, 4, 3, kInkSkin);
  } else {
    pen.Rect(6, 16, 3, 6, kInkOrange);
    pen.Rect(23, 16, 3, 6, kInkOrange);
    pen.Rect(6, 22, 3, 2, kInkSkin);
    pen.Rect(23, 22, 3, 2, kInkSkin);
  }
  // Legs and shoes by frame.
  const int stride = frame == 1 ? 3 : frame == 2 ? -3 : 0;
  const int legY = 25 + lift;
  // The stride spreads the legs in frame 1 (left leg at column 8, right at 20) and crosses them in
  // frame 2 (14 and 14); frames 0 and 3 keep them at 11 and 17.
  pen.Rect(11 - stride, legY, 4, 4, kInkGreenDark);
  pen.Rect(17 + stride, legY, 4, 4, kInkGreenDark);
  pen.Rect(9 - stride, legY + 4, 7, 3, kInkBrownDark);
  pen.Rect(17 + stride, legY + 4, 7, 3, kInkBrownDark);
}

void DrawWalker(cCanvas& canvas, int x, int y, int frame, int scale) {
  const Pen pen{canvas, x, y, scale};
  // Squashing lowers the centre by 3 and shrinks the vertical radius by 3, so the body's bottom
  // stays at row 28 (17 + 11, or 20 + 8) and only its top drops.
  const int squash = frame == 3 ? 3 : 0;
  pen.Ellipse(16, 17 + squash, 13, 11 - squash, kInkGreenDark);
  pen.Ellipse(16, 16 + squash, 12, 10 - squash, kInkGreenLight);
  // Angry eyes.
  pen.Rect(9, 12 + squash, 5, 6, kInkWhite);
  pen.Rect(18, 12 + squash, 5, 6, kInkWhite);
  pen.Rect(11, 14 + squash, 2, 3, kInkBlack);
  pen.Rect(19, 14 + squash, 2, 3, kInkBlack);
  pen.Rect(8, 10 + squash, 6, 2, kInkBlack);
  pen.Rect(18, 10 + squash, 6, 2, kInkBlack);
  // Feet move 2 units apart in frame 1 and 2 units together in frame 2.
  const int step = frame == 1 ? 2 : frame == 2 ? -2 : 0;
  pen.Rect(6 + step, 27, 8, 3, kInkGreenDark);
  pen.Rect(18 - step, 27, 8, 3, kInkGreenDark);
}

void DrawFlyer(cCanvas& canvas, int x, int y, int frame) {
  // Pen has no triangle, so the beak and wing call the canvas with dot offsets; this only matches
  // because the scale is fixed at 1.
  const Pen pen{canvas, x, y, 1};
  pen.Ellipse(16, 18, 10, 8, kInkPurple);
  pen.Rect(22, 14, 3, 3, kInkWhite);
  pen.Rect(23, 15, 1, 1, kInkBlack);
  canvas.FillTriangle(x + 26, y + 17, x + 31, y + 19, x + 26, y + 21, kInkOrange);
  // Even frames raise the wing to a point at row 2, odd frames drop it to row 30.
  if (frame % 2 == 0) {
    canvas.FillTriangle(x + 8, y + 14, x + 18, y + 14, x + 10, y + 2, kInkPink);
  } else {
    canvas.FillTriangle(x + 8, y + 20, x + 18, y + 20, x + 10, y + 30, kInkPink);
  }
}

void DrawLift(cCanvas& canvas, int x, int y, int frame) {
  const Pen pen{canvas, x, y, 1};
  pen.Rect(0, 4, 32, 24, kInkGreyDark);
  pen.Rect(1, 5, 30, 22, kInkGrey);
  pen.Rect(2, 6, 28, 3, kInkGreyLight);
  // Frame 3 shrinks each eye to a one-row slit, as if blinking.
  pen.Rect(8, 12, 4, frame == 3 ? 1 : 5, kInkBlack);
  pen.Rect(20, 12, 4, frame == 3 ? 1 : 5, kInkBlack);
  pen.Rect(12, 21, 8, 2, kInkGreyDark);
}

void DrawCannon(cCanvas& canvas, int x, int y, int frame) {
  const Pen pen{canvas, x, y, 1};
  // Only the barrel and muzzle ring shift 2 units right in frames 1 and 2; carriage, wheel and
  // base stay put.
  const int recoil = frame == 1 || frame == 2 ? 2 : 0;
  // The barrel with its muzzle ring, on a carriage with one big wheel.
  pen.Rect(4 + recoil, 9, 20, 10, kInkGreyDark);
  pen.Rect(5 + recoil, 10, 18, 8, kInkBlueDark);
  pen.Rect(5 + recoil, 11, 18, 2, kInkBlue);
  pen.Rect(2 + recoil, 8, 4, 12, kInkGreyDark);
  pen.Rect(3 + recoil, 9, 2, 10, kInkGrey);
  pen.Rect(10, 17, 18, 6, kInkBrownDark);
  pen.Rect(11, 18, 16, 4, kInkBrown);
  pen.Ellipse(20, 25, 6, 6, kInkBlack);
  pen.Ellipse(20, 25, 4, 4, kInkGrey);
  pen.Rect(19, 24, 2, 2, kInkBlack);
  pen.Rect(4, 29, 26, 3, kInkGreyDark);
}

void DrawSaucer(cCanvas& canvas, int x, int y, int frame) {
  const Pen pen{canvas, x, y, 1};
  pen.Ellipse(16, 12, 8, 7, kInkSkyLight);
  pen.Rect(13, 8, 3, 2, kInkWhite);
  pen.Ellipse(16, 18, 15, 5, kInkGreyDark);
  pen.Ellipse(16, 17, 14, 4, kInkGreyLight);
  // A light is yellow when its index has the frame's parity: frame 0 lights 0 and 2, frame 1
  // lights 1 and 3.
  for (int i = 0; i < 4; ++i) pen.Rect(5 + 6 * i, 17, 3, 2, i % 2 == frame % 2 ? kInkYellow : kInkRed);
  pen.Rect(10, 22, 12, 2, kInkGrey);
}

void DrawTalker(cCanvas& canvas, int x, int y, int frame, std::uint8_t robe, std::uint8_t extra) {
  const Pen pen{canvas, x, y, 1};
  // Frames 1 and 2 nod, frame 3 raises a hand.
  const int nod = frame == 1 || frame == 2 ? 1 : 0;
  pen.Rect(9, 14, 14, 17, kInkBrownDark);
  pen.Rect(10, 15, 12, 15, robe);
  pen.Rect(11, 5 + nod, 10, 9, kInkSkin);
  pen.Rect(13, 8 + nod, 2, 2, kInkBlack);
  pen.Rect(18, 8 + nod, 2, 2, kInkBlack);
  // White and gold both get hair and beard; any other extra colour is used for a hat instead.
  if (extra == kInkWhite || extra == kInkGold) {
    pen.Rect(11, 3 + nod, 10, 3, kInkWhite);  // hair and beard
    pen.Rect(11, 11 + nod, 10, 6, kInkWhite);
  } else {
    pen.Rect(6, 3 + nod, 20, 2, extra);  // the hat's brim and crown
    pen.Rect(11, 0 + nod, 10, 3, extra);
  }
  // Drawn after the white hair, so the band at rows 2 to 4 covers the hair's top and the three
  // points sit above it.
  if (extra == kInkGold) {
    pen.Rect(11, 2 + nod, 10, 3, kInkGold);  // a king's crown with its three points and a jewel
    for (int point = 0; point < 3; ++point) pen.Rect(11 + 4 * point, nod, 2, 2, kInkGold);
    pen.Rect(15, 3 + nod, 2, 1, kInkRed);
  }
  // The raised hand ignores nod, so it stays level while the head bobs.
  if (frame == 3) {
    pen.Rect(22, 9, 3, 7, robe);
    pen.Rect(22, 7, 3, 2, kInkSkin);
  } else {
    pen.Rect(22, 17, 3, 7, robe);
    pen.Rect(22, 24, 3, 2, kInkSkin);
  }
  pen.Rect(7, 17, 3, 7, robe);
  pen.Rect(11, 30, 4, 2, kInkBrownDark);
  pen.Rect(17, 30, 4, 2, kInkBrownDark);
}

void DrawGoalFlag(cCanvas& canvas, int x, int y, int frame) {
  const Pen pen{canvas, x, y, 1};
  // The flag, four dots a square; the far half hangs a dot lower in the second frame.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 6; ++col) {
      // In frame 1 only columns 3 to 5 sag one unit; frame 0 keeps the flag flat.
      const int sag = frame == 1 && col >= 3 ? 1 : 0;
      pen.Rect(8 + 4 * col, 3 + 4 * row + sag, 4, 4, (row + col) % 2 == 0 ? kInkBlack : kInkWhite);
    }
  // The plate under it, then the post with its knob on a dark foot.
  pen.Rect(8, 17, 24, 10, kInkRedDark);
  pen.Rect(8, 18, 24, 8, kInkRed);
  // Text is placed in dots, bypassing Pen.
  canvas.Text(x + 9, y + 18, "GOAL", kInkWhite);
  pen.Rect(4, 3, 4, 29, kInkGreyDark);
  pen.Rect(5, 3, 2, 29, kInkGreyLight);
  pen.Ellipse(6, 2, 2, 2, kInkGold);
  pen.Rect(2, 29, 8, 3, kInkGreyDark);
}

void DrawSignPost(cCanvas& canvas, int x, int y, int frame) {
  const Pen pen{canvas, x, y, 1};
  pen.Rect(14, 18, 4, 14, kInkBrownDark);
  pen.Rect(2, 2, 28, 18, kInkBrownDark);
  pen.Rect(4, 4, 24, 14, kInkBrown);
  // The mark hops one dot up in frame 1.
  canvas.Text(x + 13, y + 8 - (frame == 1 ? 1 : 0), "!", kInkYellow);
}

void DrawSwitch(cCanvas& canvas, int x, int y, int frame) {
  const Pen pen{canvas, x, y, 1};
  // The button's dome, its rim and a shine, standing in a collar on the plate.
  pen.Ellipse(16, 19, 9, 8, kInkRedDark);
  pen.Ellipse(16, 18, 8, 7, kInkRed);
  // The shine is yellow in odd frames and white in even ones.
  pen.Rect(11, 14, 3, 2, frame % 2 == 1 ? kInkYellow : kInkWhite);
  pen.Rect(6, 21, 20, 4, kInkGreyDark);
  pen.Rect(7, 22, 18, 2, kInkGrey);
  // The plate, bolted at its ends.
  pen.Rect(1, 25, 30, 7, kInkGreyDark);
  pen.Rect(2, 26, 28, 4, kInkGreyLight);
  pen.Rect(4, 27, 2, 2, kInkGreyDark);
  pen.Rect(26, 27, 2, 2, kInkGreyDark);
}

void DrawCoin(cCanvas& canvas, int x, int y, int size, int frame) {
  // For size 16 the radius is 7 and the centre sits at (x + 8, y + 8).
  const int r = size / 2 - 1;
  const int cx = x + size / 2, cy = y + size / 2;
  if (frame == 0) {
    canvas.FillEllipse(cx, cy, r, r, kInkBrownDark);
    canvas.FillEllipse(cx, cy, r - 1, r - 1, kInkGold);
    // The inner radius is kept at least 1: size 8 gives r = 3 and r - 3 = 0, so 1 is used.
    canvas.FillEllipse(cx, cy, r - 3 > 0 ? r - 3 : 1, r - 3 > 0 ? r - 3 : 1, kInkYellow);
    canvas.FillRect(cx - 1, cy - r / 2, 2, r, kInkGold);
  } else {
    // The edge view narrows the horizontal radius: size 16 gives 7 / 3 + 1 = 3 dots against a
    // vertical radius of 7.
    canvas.FillEllipse(cx, cy, r / 3 + 1, r, kInkBrownDark);
    canvas.FillEllipse(cx, cy, r / 3, r - 1, kInkGold);
  }
}

void DrawHeart(cCanvas& canvas, int x, int y, int size, std::uint8_t colour) {
  // Two lobes of radius q sit a quarter in from each side, and the triangle below them runs to the
  // bottom point; size 16 gives lobes centred at (x + 5, y + 5) and (x + 11, y + 5).
  const int q = size / 4;
  canvas.FillCircle(x + q + 1, y + q + 1, q, colour);
  canvas.FillCircle(x + 3 * q - 1, y + q + 1, q, colour);
  canvas.FillTriangle(x + 1, y + q + 2, x + size - 2, y + q + 2, x + size / 2, y + size - 2, colour);
}

void DrawStar(cCanvas& canvas, int x, int y, int size, std::uint8_t colour) {
  const int cx = x + size / 2, s = size;
  // An upward triangle with its base at 20% and 80% of the width, crossed by a downward one
  // spanning the full width at 37% height with its tip at 75%; size 20 gives a base from x + 4 to
  // x + 16 and a crossbar at y + 7 with its tip at y + 15.
  canvas.FillTriangle(cx, y, x + s * 2 / 10, y + s - 1, x + s * 8 / 10, y + s - 1, colour);
  canvas.FillTriangle(x, y + s * 37 / 100, x + s - 1, y + s * 37 / 100, cx, y + s * 75 / 100, colour);
}

// Drawn in dots with no scale, for a small icon.
void DrawHeroHead(cCanvas& canvas, int x, int y) {
  canvas.FillRect(x + 3, y + 1, 10, 4, kInkBlue);
  canvas.FillRect(x + 3, y + 5, 10, 8, kInkSkin);
  canvas.FillRect(x + 9, y + 7, 2, 2, kInkBlack);
  canvas.FillRect(x + 5, y + 7, 2, 2, kInkBlack);
  canvas.FillRect(x + 6, y + 11, 4, 1, kInkRedDark);
}

void DrawMapHero(cCanvas& canvas, int x, int y, int facing, int frame) {
  const Pen pen{canvas, x, y, 1};
  // Frame 1 moves head and body down a unit while the feet keep row 25, giving a bob.
  const int bob = frame;
  pen.Rect(9, 4 + bob, 14, 5, kInkBlue);
  // Facing up shows the back of the head in brown and no eyes; left and right show one eye at the
  // near side.
  pen.Rect(9, 9 + bob, 14, 9, facing == 1 ? kInkBrownDark : kInkSkin);
  if (facing == 0) {
    pen.Rect(12, 12 + bob, 2, 3, kInkBlack);
    pen.Rect(18, 12 + bob, 2, 3, kInkBlack);
  } else if (facing == 2) {
    pen.Rect(11, 12 + bob, 2, 3, kInkBlack);
  } else if (facing == 3) {
    pen.Rect(19, 12 + bob, 2, 3, kInkBlack);
  }
  pen.Rect(10, 18 + bob, 12, 7, kInkOrange);
  // Each frame darkens the opposite foot, so alternating frames read as steps.
  pen.Rect(10, 25, 5, 4, frame == 0 ? kInkBrownDark : kInkBlue);
  pen.Rect(17, 25, 5, 4, frame == 1 ? kInkBrownDark : kInkBlue);
}

void DrawCloud(cCanvas& canvas, int x, int y, int scale) {
  // At scale 1 the three ellipses and the joining bar span about design columns 6 to 60 and rows 0
  // to 23.
  const Pen pen{canvas, x, y, scale};
  pen.Ellipse(20, 14, 14, 9, kInkWhite);
  pen.Ellipse(36, 10, 14, 10, kInkWhite);
  pen.Ellipse(48, 15, 12, 8, kInkWhite);
  pen.Rect(10, 17, 46, 6, kInkWhite);
}

void DrawGroundTop(cCanvas& canvas, int x, int y) {
  // Order matters: the brown fill and its specks come first, then the grass strip covers the top 8
  // rows, with its light edge and the tufts hanging below it painted over that.
  canvas.FillRect(x, y, 32, 32, kInkBrown);
  for (int i = 0; i < 4; ++i) canvas.FillRect(x + 4 + 8 * i, y + 14 + (i % 2) * 8, 3, 3, kInkBrownDark);
  canvas.FillRect(x, y, 32, 8, kInkGreen);
  canvas.FillRect(x, y, 32, 2, kInkGreenLight);
  for (int i = 0; i < 32; i += 6) canvas.FillRect(x + i, y + 8, 3, 2, kInkGreen);
}
