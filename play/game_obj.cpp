/*
 * Holds an object's box on the stage: base sizes from Init, scaled copies from SetScale, and a
 * position moved by MoveX and MoveY. Every change of m_X1 or m_Y1 here ends in ClampToStageX or
 * ClampToStageY. These clamp by the given mode, then rebuild m_X2 or m_Y2, the sub boxes and the
 * cell bounds that collision and screen tests read. The screen and stage queries compare that box
 * with the play scene's scroll positions and extents.
 */
#include "play/game_obj.h"

#include "play/dots.h"
#include "play/flow_runner.h"
#include "play/map_cells.h"
#include "play/play_scene.h"
#include "project/ed_move.h"
#include "project/stage_data.h"

namespace {

// The codes a clamp reports on one axis, by what it found: the low or the high side of the scroll
// range, of the stage, of the map.
struct ClampCodes {
  // X reports both sides alike, while Y gives its high side codes of its own.
  std::int32_t scrollLow, scrollHigh, stageLow, stageHigh, mapLow, mapHigh;
};
constexpr ClampCodes kCodesX{kClampOutsideScroll, kClampOutsideScroll, kClampOutsideStage,
                             kClampOutsideStage,  kClampMapEdge,       kClampMapEdge};
constexpr ClampCodes kCodesY{kClampOutsideScroll, kClampBelowScroll, kClampOutsideStage,
                             kClampBelowStage,    kClampMapEdge,     kClampFellOutOfMap};

// Clamps the low edge lo of a box of size dots on one axis; the code as ClampToStageX/Y give it.
std::int32_t ClampAxis(double& lo, std::int32_t size, const ScrollAxis& axis, std::int32_t mode,
                       const ClampCodes& codes) {
  // hi is the last dot of the box: lo 620 with size 32 gives 651.
  const double hi = lo + size - 1;
  switch (mode) {
    // Mode 0 holds the box inside the scroll range and always reports inside; with m_Max 640 and
    // lo 620, hi 651 is past it, so lo becomes 608 and the box ends on 639.
    case 0:
      if (lo < axis.m_Min)
        lo = axis.m_Min;
      else if (hi >= axis.m_Max)
        lo = axis.m_Max - static_cast<double>(size);
      return kClampInside;
    // Mode 1 holds the box inside the stage and only reports, without moving it, a box that leaves
    // the scroll range.
    case 1:
      if (lo < axis.m_StageBase) {
        lo = axis.m_StageBase;
        return kClampInside;
      }
      if (hi >= axis.m_StageEnd) {
        lo = axis.m_StageEnd - static_cast<double>(size);
        return kClampInside;
      }
      if (lo < axis.m_Min) return codes.scrollLow;
      if (hi >= axis.m_Max) return codes.scrollHigh;
      return kClampInside;
    // Mode 2 holds the box inside the map only; leaving the stage or the scroll range is reported,
    // the stage first and each low side before its high side.
    case 2:
      if (lo < 0) {
        lo = 0;
        return codes.mapLow;
      }
      if (hi >= axis.MapExtent()) {
        lo = axis.MapExtent() - static_cast<double>(size);
        return codes.mapHigh;
      }
      if (lo < axis.m_StageBase) return codes.stageLow;
      if (hi >= axis.m_StageEnd) return codes.stageHigh;
      if (lo < axis.m_Min) return codes.scrollLow;
      if (hi >= axis.m_Max) return codes.scrollHigh;
      return kClampInside;
    // Any other mode neither moves the box nor reports anything.
    default:
      return kClampInside;
  }
}

// The velocity one step may use: within the maximum speed, and never a NaN (a broken steering result
// must not carry into the position).
double LimitSpeed(double v) {
  // v != v is true only for a NaN.
  if (v != v) return 0.0;
  if (v > g_MaxSpeed) return g_MaxSpeed;
  if (v < -g_MaxSpeed) return -g_MaxSpeed;
  return v;
}

}  // namespace

cGameObj::cGameObj() = default;

void cGameObj::Init(std::int32_t id, std::int32_t op, std::int32_t player, std::int32_t group, std::int32_t graphic,
                    AnimeSourceTable table, std::int32_t startPattern, std::int32_t drawOffsetX,
                    std::int32_t drawOffsetY, std::int32_t width, std::int32_t height, std::int32_t drawWidth,
                    std::int32_t drawHeight, std::int32_t direction, std::int32_t flightMode, std::uint16_t tag) {
  m_Id = id;
  m_Operator = op;
  m_Player = player;
  m_Group = group;
  m_Graphic = graphic;
  m_Life = kEndlessLife;
  // Without a table the animation is left as it was.
  if (table != nullptr) {
    m_Anime.SetTable(table);
    m_Anime.SetPattern(startPattern, 1);
  }
  // Each size is stored twice: SetScale multiplies the base copy, so a rescale never compounds on
  // a size that is already scaled.
  m_DrawOffsetX = m_BaseDrawOffsetX = drawOffsetX;
  m_DrawOffsetY = m_BaseDrawOffsetY = drawOffsetY;
  m_DrawWidth = m_BaseDrawWidth = drawWidth;
  m_DrawHeight = m_BaseDrawHeight = drawHeight;
  m_Width = m_BaseWidth = width;
  m_Height = m_BaseHeight = height;
  m_Vx = m_Vy = 0.0;
  m_DriveX = m_DriveY = 0.0;
  m_Direction = direction;
  // The object starts not present and off screen.
  m_Present = 0;
  m_AppearanceLatched = 0;
  m_OnScreen = 0;
  m_ScreenOverride = 0;
  m_Tag = tag;
  SetFlightMode(flightMode);
}

void cGameObj::SetFlightMode(std::int32_t mode) {
  // {flying, block mode} by flight mode.
  static constexpr std::int32_t kModes[4][2] = {
      {0, 1},  // walks; blocks stop it
      {1, 0},  // flies through blocks
      {1, 1},  // flies; blocks stop it
      {1, 2},  // flies; blocks kill it
  };
  // A mode outside 0..3 leaves both flight fields as they were.
  if (mode < 0 || mode > 3) return;
  m_Flying = kModes[mode][0];
  m_BlockMode = static_cast<std::uint8_t>(kModes[mode][1]);
}

void cGameObj::SetScale(std::int32_t newScale, std::int32_t oldScale) {
  if (newScale == oldScale) return;
  // Sizes come from the base values times the new scale, held to ±2^30 by ScaledDots; the width
  // must be the new one before RescaleX clamps with it.
  m_Width = ScaledDots(m_BaseWidth, newScale);
  m_Height = ScaledDots(m_BaseHeight, newScale);
  m_DrawOffsetX = ScaledDots(m_BaseDrawOffsetX, newScale);
  m_DrawOffsetY = ScaledDots(m_BaseDrawOffsetY, newScale);
  m_DrawWidth = ScaledDots(m_BaseDrawWidth, newScale);
  m_DrawHeight = ScaledDots(m_BaseDrawHeight, newScale);
  RescaleX(newScale, oldScale);
  ScaleSubBoxes(newScale);
}

void cGameObj::RescaleX(std::int32_t newScale, std::int32_t oldScale) {
  if (newScale == oldScale) return;
  RecentreX(newScale, oldScale);
  AnchorAfterScale(newScale, oldScale);
}

void cGameObj::RecentreX(std::int32_t newScale, std::int32_t oldScale) {
  if (newScale == oldScale) return;
  // Shifts left by half the base width per step of scale, keeping the centre: base 32 going from
  // scale 1 to 2 moves m_X1 back 16 as the width grows from 32 to 64.
  m_X1 -= std::int64_t{m_BaseWidth / 2} * (newScale - oldScale);
  // Mode 2 keeps the grown box inside the map; the code it reports is dropped.
  ClampToStageX(2);
}

std::int32_t cGameObj::ClampToStageX(std::int32_t mode) {
  const std::int32_t code = ClampAxis(m_X1, m_Width, g_PlayScene->m_ScrollX, mode, kCodesX);
  // Rebuilt after every clamp, so m_X2, the sub boxes and the cell columns follow m_X1.
  m_X2 = m_X1 + m_Width - 1;
  UpdateSubBoxesX();
  m_CellX1 = DotToTile(m_X1);
  m_CellX2 = DotToTile(m_X2);
  return code;
}

std::int32_t cGameObj::ClampToStageY(std::int32_t mode) {
  const std::int32_t code = ClampAxis(m_Y1, m_Height, g_PlayScene->m_ScrollY, mode, kCodesY);
  m_Y2 = m_Y1 + m_Height - 1;
  UpdateSubBoxesY();
  m_CellY1 = DotToTile(m_Y1);
  m_CellY2 = DotToTile(m_Y2);
  return code;
}

std::int32_t cGameObj::MoveX(std::int32_t mode) {
  // The capped speed is stored back, so the object keeps no velocity beyond g_MaxSpeed.
  m_Vx = LimitSpeed(m_Vx);
  m_X1 += m_Vx;
  return ClampToStageX(mode);
}

std::int32_t cGameObj::MoveY(std::int32_t mode) {
  m_Vy = LimitSpeed(m_Vy);
  m_Y1 += m_Vy;
  return ClampToStageY(mode);
}

void cGameObj::ApplyGravity() {
  // Only walkers get gravity; fliers keep their vertical speed.
  if (m_Flying == 0) m_Vy += g_Gravity;
}

void cGameObj::DampDrive(double& value, std::int32_t enabled) const {
  if (enabled == 0) return;
  // Friction moves the value toward 0 without crossing it: 0.3 with friction 0.5 becomes 0, not
  // -0.2.
  if (value > 0.0) {
    value -= m_Friction;
    if (value < 0.0) value = 0.0;
  } else if (value < 0.0) {
    value += m_Friction;
    if (value > 0.0) value = 0.0;
  }
}

void cGameObj::UpdateScreenRect() {
  const ScrollAxis& sx = g_PlayScene->m_ScrollX;
  const ScrollAxis& sy = g_PlayScene->m_ScrollY;
  // The scroll position is truncated on its own before the subtraction, and the draw offset then
  // places the picture's edge; right and bottom are the last drawn dots.
  m_ScreenLeft = TruncDot(m_X1 - m_DrawOffsetX - TruncDot(sx.m_Pos));
  m_ScreenRight = m_ScreenLeft + m_DrawWidth - 1;
  m_ScreenTop = TruncDot(m_Y1 - m_DrawOffsetY - TruncDot(sy.m_Pos));
  m_ScreenBottom = m_ScreenTop + m_DrawHeight - 1;
}

bool cGameObj::IsOnScreenAxis(bool skipX, bool skipY) const {
  const double cx = g_PlayScene->m_ScrollX.m_Pos;
  const double cy = g_PlayScene->m_ScrollY.m_Pos;
  // Out when the box ends left of the view or starts at or past its right end; a skipped axis
  // always counts as on screen.
  if (!skipX && (m_X2 < cx || m_X1 >= cx + kViewWidth)) return false;
  if (!skipY && (m_Y2 < cy || m_Y1 >= cy + kViewHeight)) return false;
  return true;
}

bool cGameObj::IsInsideStage(bool wholeMap) const {
  const ScrollAxis& sx = g_PlayScene->m_ScrollX;
  const ScrollAxis& sy = g_PlayScene->m_ScrollY;
  // Low bounds are inclusive and high bounds exclusive, for the whole map as for the stage range.
  if (wholeMap) return m_X1 >= 0 && m_X2 < sx.MapExtent() && m_Y1 >= 0 && m_Y2 < sy.MapExtent();
  return m_X1 >= sx.m_StageBase && m_X2 < sx.m_StageEnd && m_Y1 >= sy.m_StageBase && m_Y2 < sy.m_StageEnd;
}

bool cGameObj::OverlapsSolidCell() const {
  const std::int32_t corners[4][2] = {
      {m_CellX1, m_CellY1}, {m_CellX1, m_CellY2}, {m_CellX2, m_CellY1}, {m_CellX2, m_CellY2}};
  for (const auto& corner : corners)
    if (IsSolidFor(MapCellAt(corner[0], corner[1]), m_Group) != kSolidNone) return true;
  return false;
}

bool cGameObj::IsBeyondScreenOutRule(const cScreenOutRule& rule) const {
  // An object marked on screen is never out, whatever its box.
  if (m_OnScreen != 0) return false;
  const double cx = g_PlayScene->m_ScrollX.m_Pos;
  const double cy = g_PlayScene->m_ScrollY.m_Pos;
  enum { kLeft, kRight, kTop, kBottom };
  // Margins are in cells of 32 dots, added outside the view on that side.
  const auto margin = [&rule](int side) { return rule.m_Margins[side] * 32.0; };
  if (rule.m_Sides[kLeft] != 0 && m_X2 <= TruncDot(cx - margin(kLeft))) return true;
  if (rule.m_Sides[kRight] != 0 && m_X1 >= TruncDot(cx + kViewWidth + margin(kRight))) return true;
  if (rule.m_Sides[kBottom] != 0 && m_Y1 >= TruncDot(cy + kViewHeight + margin(kBottom))) return true;
  if (rule.m_Sides[kTop] != 0 && m_Y2 <= TruncDot(cy - margin(kTop))) return true;
  // An object touching the edge of the map goes too, whatever the rule.
  const std::int32_t width = g_PlayScene->m_ScrollX.MapExtent();
  const std::int32_t height = g_PlayScene->m_ScrollY.MapExtent();
  // Example: m_X1 at 0, or m_Y2 at the map height minus 1, is touching the edge and returns true
  // even when the rule sets no side.
  return !(m_X1 > 0 && m_X2 < width - 1 && m_Y1 > 0 && m_Y2 < height - 1);
}

void cGameObj::TargetPointOf(double& x, double& y, const cCommandInstance& instance) const {
  const cEdMove* move = instance.m_Command != nullptr ? instance.m_Command->m_Move.get() : nullptr;
  // With no command or no move, both offsets are applied.
  const bool keepX = move != nullptr && move->m_UseTargetX == 0;
  const bool keepY = move != nullptr && move->m_UseTargetY == 0;
  // Keeping both still aims along x.
  const bool giveX = !keepX || keepY;
  const bool giveY = !keepY;
  if (giveX) x = ScreenCentreX() + instance.m_TargetOffsetX;
  if (giveY) y = ScreenCentreY() + instance.m_TargetOffsetY;
}
