/*
 * Resolves an object's box against the map cells and the screen edges. Edge tests sample a few
 * dots along one side of the box and keep the most solid cell they hit. They then report a kill,
 * push the object out and fire block-hit flows, land it, or count a step in the air.
 * ResolveWallHit and ResolveFloorHit pick which of two opposite sides is tested first from the
 * velocity, and a kill on the first side skips the second. The Recheck pair tests again without
 * touching the air counter.
 */
#include "play/collision.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "play/chara.h"
#include "play/dots.h"
#include "play/flow_seam.h"
#include "play/hero.h"
#include "play/map_cells.h"
#include "play/play_scene.h"
#include "project/stage_data.h"

namespace {

// These follow cGameObj::SetFlightMode: mode 1 passes through blocks, mode 2 is stopped by them
// and mode 3 dies on them; a walker has block mode 1 but is not flying, so none of the three holds
// for it.
bool PassesBlocks(const cGameObj& obj) { return obj.m_Flying != 0 && obj.m_BlockMode == 0; }
bool DiesOnBlocks(const cGameObj& obj) { return obj.m_Flying != 0 && obj.m_BlockMode == 2; }
bool FliesIntoBlocks(const cGameObj& obj) { return obj.m_Flying != 0 && obj.m_BlockMode == 1; }
// Only computer-operated objects take a deadly cell for a plain solid one.
bool IsComputer(const cGameObj& obj) { return obj.m_Operator == 1; }

// The size factor of the sampling; a scale the set-up has not raised yet counts as 1.
std::int32_t SampleFactor(const cCharaBase& obj) { return std::max<std::int32_t>(1, obj.Scale()); }

// The tile of a sample dot; samples of a huge box saturate, and the checked access reports them.
std::int32_t TileOf(std::int64_t dot) {
  // An arithmetic shift, so dot -1 gives tile -1 and dot 64 gives tile 2.
  const std::int64_t tile = dot >> kCellShift;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(tile, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t SolidityAt(std::int32_t index, std::int32_t group) { return IsSolidFor(g_MapCells.At(index), group); }

// Keeps the most solid sample; on a horizontal edge equal cells go to the sample nearest the middle.
struct EdgeBest {
  // With -1 here the first sample offered takes the slot whenever its level is 0 or more; cell 0
  // is what the finders return when nothing was offered.
  std::int32_t solidity = -1;
  std::int32_t cell = 0;
  std::int64_t distance = std::numeric_limits<std::int32_t>::max();

  void Offer(std::int32_t index, std::int32_t group) {
    const std::int32_t s = SolidityAt(index, group);
    // Strictly greater: among samples of equal level the first one offered keeps the slot.
    if (s > solidity) {
      solidity = s;
      cell = index;
    }
  }
  void OfferNearMiddle(std::int32_t index, std::int32_t group, std::int64_t d) {
    const std::int32_t s = SolidityAt(index, group);
    // Equal level and equal distance keep the earlier sample, so on an even split the leftmost one
    // wins.
    if (s > solidity || (s == solidity && d < distance)) {
      solidity = s;
      cell = index;
      distance = d;
    }
  }
};

void SetFeet(cCharaBase& obj, std::int32_t index) { obj.m_CellUnderFeet = &g_MapCells.At(index); }

// The floor cell a standing object records: a hero's is the cell under the middle of its feet.
std::int32_t StandingCell(const cCharaBase& obj, std::int32_t edgeCell) {
  // Operator 0 is the hero here, as in StepInAir; every other object keeps the cell the edge scan
  // found.
  return obj.m_Operator == 0 ? FindFootCell(obj) : edgeCell;
}

void Stand(cCharaBase& obj, std::int32_t cell) {
  SetFeet(obj, cell);
  obj.m_LastLandedCell = obj.m_CellUnderFeet;
}

std::int32_t FloorEdgeCell(const cCharaBase& obj) {
  const std::int32_t y = TruncDot(obj.m_Y2);
  return FindEdgeCell(obj, TruncDot(obj.m_X1), y, TruncDot(obj.m_X2), y);
}

// The object found no floor this step; past the grace time it falls.
void StepInAir(cCharaBase& obj) {
  obj.m_CellUnderFeet = nullptr;
  ++obj.m_J7;
  // m_J7 counts steps without floor; until it reaches the stage's kEightTimesSteps field nothing
  // changes but the cleared feet.
  if (obj.m_J7 < g_Stage.Field(kEightTimesSteps)) return;
  if (obj.m_Operator == 0) {
    // A hero carried by a block character is not falling.
    if (obj.m_OnBlockChara != 0) return;
    // The flag goes to hero 0 of the play scene, not to obj itself; the cast gives null and skips
    // it when that slot holds no cHero.
    if (auto* hero = dynamic_cast<cHero*>(g_PlayScene->Hero(0))) hero->m_JumpAllowed = 1;
  }
  obj.m_J2 = 1;
}

std::int32_t HitWall(cCharaBase& obj, bool right) {
  if (PassesBlocks(obj)) return kCellSafe;
  const std::int32_t x = TruncDot(right ? obj.m_X2 : obj.m_X1);
  const std::int32_t cell = FindEdgeCell(obj, x, TruncDot(obj.m_Y1), x, TruncDot(obj.m_Y2));
  const std::int32_t s = SolidityAt(cell, obj.m_Group);
  // A deadly cell kills anything but a computer object; for a computer it goes on to the solid
  // handling below, as every level but none does.
  if (s == kSolidDeadly && !IsComputer(obj)) return kCellKilled;
  if (s == kSolidNone) return kCellSafe;
  // Tested only once a non-none cell was found, so a block-killed flier dies on touching any
  // block, deadly or plain.
  if (DiesOnBlocks(obj)) return kCellKilled;
  if (right) {
    // Example: m_X2 at dot 100 lies 4 dots into cell 3 (96..127); m_X1 drops by 5, which puts the
    // right edge on 95, the last dot of cell 2.
    obj.m_LRUD[kContactRight] = 1;
    // The right edge comes to rest on the last dot column before the cell.
    obj.m_X1 -= (TruncDot(obj.m_X2) & 31) + 1;
  } else {
    // Example: m_X1 at 70 gives 70 & 31 = 6 and moves by 26 to 96; at 64 it moves by 32 to 96.
    obj.m_LRUD[kContactLeft] = 1;
    // A left edge exactly on a cell boundary moves a full cell, out of the cell it lies in.
    obj.m_X1 += 32 - (TruncDot(obj.m_X1) & 31);
  }
  // The driven speed along x is dropped, and OnMovedX is called because the push changed only
  // m_X1.
  obj.m_DriveX = 0.0;
  obj.OnMovedX();
  obj.m_J1 = right ? 1 : 0;
  // The flows fire in this order: any block hit, a block beside, then the side-specific one, all
  // before the caller tests the opposite side.
  RunTriggeredFlows(obj, kTriggerBlockHit);
  RunTriggeredFlows(obj, kTriggerBlockBeside);
  RunTriggeredFlows(obj, right ? kTriggerBlockRight : kTriggerBlockLeft);
  return kCellSafe;
}

// Two tests in order: a kill by the first ends it, else the second's answer.
template <class First, class Second>
std::int32_t InOrder(cCharaBase& obj, First first, Second second) {
  // The second test sees the object as the first one left it, pushed or landed.
  if (first(obj) == kCellKilled) return kCellKilled;
  return second(obj);
}

}  // namespace

std::int32_t FindEdgeCell(const cCharaBase& obj, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // One sample more than the scale: scale 1 takes two, the two ends of the edge.
  const std::int32_t samples = SampleFactor(obj) + 1;
  EdgeBest best;
  if (x1 == x2) {
    const std::int32_t column = x1 >> kCellShift;
    // Samples step from y1 by the unscaled height minus 1: base height 32 at scale 2 samples y1,
    // y1 + 31 and y1 + 62; y2 sets no sample in this branch.
    const std::int64_t step = std::int64_t{obj.m_BaseHeight} - 1;
    for (std::int32_t i = 0; i < samples; ++i)
      best.Offer(MapCellIndex(column, TileOf(y1 + i * step)), obj.m_Group);
  } else if (y1 == y2) {
    const std::int32_t row = y1 >> kCellShift;
    // The middle only ranks equal samples; x2 sets no sample position itself.
    const std::int64_t middle = (std::int64_t{x1} + x2) >> 1;
    const std::int64_t step = std::int64_t{obj.m_BaseWidth} - 1;
    for (std::int32_t i = 0; i < samples; ++i) {
      const std::int64_t x = x1 + i * step;
      best.OfferNearMiddle(MapCellIndex(TileOf(x), row), obj.m_Group, std::llabs(x - middle));
    }
  }
  // A call with neither a single column nor a single row offers nothing and returns cell 0.
  return best.cell;
}

std::int32_t FindFootCell(const cCharaBase& obj) {
  const std::int32_t factor = SampleFactor(obj);
  // The count is always odd: scale 1 or 2 gives 3 samples, scale 3 or 4 gives 5; for width 32 at
  // scale 1 the step is 16, the samples sit at left, left + 16 and left + 31, and with the middle
  // at left + 15 the centre sample wins a tie of levels.
  const std::int32_t count = factor % 2 == 0 ? factor + 1 : factor + 2;
  const std::int64_t step = obj.m_Width / (count - 1);
  const std::int32_t row = TruncDot(obj.m_Y2) >> kCellShift;
  const std::int64_t left = TruncDot(obj.m_X1);
  const std::int64_t right = TruncDot(obj.m_X2);
  const std::int64_t middle = (left + right) >> 1;
  EdgeBest best;
  for (std::int32_t i = 0; i < count; ++i) {
    // The last sample is pinned to the right edge, since the integer step can fall short of it.
    const std::int64_t x = i == count - 1 ? right : left + i * step;
    best.OfferNearMiddle(MapCellIndex(TileOf(x), row), obj.m_Group, std::llabs(x - middle));
  }
  return best.cell;
}

std::int32_t MostSolidCornerCell(std::int32_t tx1, std::int32_t ty1, std::int32_t tx2, std::int32_t ty2,
                                 std::int32_t group) {
  EdgeBest best;
  // The order decides ties: top left, top right, bottom left, bottom right.
  best.Offer(MapCellIndex(tx1, ty1), group);
  best.Offer(MapCellIndex(tx2, ty1), group);
  best.Offer(MapCellIndex(tx1, ty2), group);
  best.Offer(MapCellIndex(tx2, ty2), group);
  return best.cell;
}

std::int32_t HitLeftWall(cCharaBase& obj) { return HitWall(obj, false); }
std::int32_t HitRightWall(cCharaBase& obj) { return HitWall(obj, true); }

std::int32_t HitCeilingCells(cCharaBase& obj) {
  if (PassesBlocks(obj)) return kCellSafe;
  const std::int32_t y = TruncDot(obj.m_Y1);
  const std::int32_t cell = FindEdgeCell(obj, TruncDot(obj.m_X1), y, TruncDot(obj.m_X2), y);
  const std::int32_t s = SolidityAt(cell, obj.m_Group);
  if (s == kSolidDeadly && !IsComputer(obj)) return kCellKilled;
  if (s == kSolidNone) return kCellSafe;
  if (DiesOnBlocks(obj)) return kCellKilled;
  obj.HitCeiling();
  return kCellSafe;
}

std::int32_t HitFloorCells(cCharaBase& obj) {
  if (PassesBlocks(obj)) return kCellSafe;
  const std::int32_t cell = FloorEdgeCell(obj);
  // The edge cell is stored before the test; when no floor is found StepInAir clears it again.
  SetFeet(obj, cell);
  const std::int32_t s = SolidityAt(cell, obj.m_Group);
  if (s == kSolidDeadly) {
    // A deadly floor is recorded as the last landed cell even when it kills.
    obj.m_LastLandedCell = obj.m_CellUnderFeet;
    if (!IsComputer(obj) || DiesOnBlocks(obj)) return kCellKilled;
    // A computer object stands on a deadly cell as on a solid one.
    obj.Land();
    return kCellSafe;
  }
  if (s != kSolidNone) {
    if (DiesOnBlocks(obj)) return kCellKilled;
    // A hero's feet move to the cell under its middle, which may differ from the most solid edge
    // sample.
    if (obj.m_Operator == 0) SetFeet(obj, FindFootCell(obj));
    obj.m_LastLandedCell = obj.m_CellUnderFeet;
    obj.Land();
    return kCellSafe;
  }
  StepInAir(obj);
  return kCellSafe;
}

std::int32_t ResolveWallHit(cCharaBase& obj) {
  if (PassesBlocks(obj)) return kCellSafe;
  // Moving right, or any flier stopped by blocks whatever its speed, tests the right side first;
  // standing still or moving left tests the left side first.
  if (FliesIntoBlocks(obj) || obj.m_Vx > 0.0) return InOrder(obj, HitRightWall, HitLeftWall);
  return InOrder(obj, HitLeftWall, HitRightWall);
}

std::int32_t ResolveFloorHit(cCharaBase& obj) {
  if (PassesBlocks(obj)) return kCellSafe;
  // Cleared first, so an object killed by the first test is left with no cell under its feet.
  obj.m_CellUnderFeet = nullptr;
  // Falling, or a flier stopped by blocks, tests the floor first; rising or still, the ceiling.
  if (FliesIntoBlocks(obj) || obj.m_Vy > 0.0) return InOrder(obj, HitFloorCells, HitCeilingCells);
  return InOrder(obj, HitCeilingCells, HitFloorCells);
}

std::int32_t RecheckWallHit(cCharaBase& obj) {
  if (PassesBlocks(obj)) return kCellSafe;
  // Right before left, whatever the velocity.
  return InOrder(obj, HitRightWall, HitLeftWall);
}

std::int32_t RecheckFloorHit(cCharaBase& obj) {
  if (PassesBlocks(obj)) return kCellSafe;
  // The air counter and the cell under the feet stay as the first pass left them.
  const std::int32_t edge = FloorEdgeCell(obj);
  const std::int32_t s = SolidityAt(edge, obj.m_Group);
  // Only kSolid and kSolidDeadly count here, while HitFloorCells lands on any level but none.
  if (s == kSolid) {
    if (DiesOnBlocks(obj)) return kCellKilled;
    Stand(obj, StandingCell(obj, edge));
    obj.Land();
  } else if (s == kSolidDeadly) {
    // Stand comes before the kill test, so the deadly cell is recorded either way.
    Stand(obj, StandingCell(obj, edge));
    if (!IsComputer(obj) || DiesOnBlocks(obj)) return kCellKilled;
    obj.Land();
  }
  // The ceiling is always tested afterwards, whether or not the object landed.
  return HitCeilingCells(obj);
}

void ClampToScreenX(cCharaBase& obj) {
  const ScrollAxis& axis = g_PlayScene->m_ScrollX;
  // Nothing is held to the screen unless that axis scrolls by itself or the object flies.
  if (axis.m_AutoOn == 0 && obj.m_Flying == 0) return;
  UpdateScreenRectKeepingPixels(obj);
  if (obj.m_ScreenLeft + obj.m_DrawOffsetX < 0) {
    obj.m_LRUD[kContactLeft] = 1;
    obj.m_X1 = axis.m_Pos;
    obj.OnMovedX();
  } else if (obj.m_ScreenRight - obj.m_DrawOffsetX + 1 >= kViewWidth) {
    obj.m_LRUD[kContactRight] = 1;
    // Example: with the scroll at 0 and width 32, m_X1 becomes kViewWidth - 33, so the box ends
    // one dot short of the last view column.
    obj.m_X1 = axis.m_Pos + kViewWidth - obj.m_Width - 1;
    obj.OnMovedX();
  }
}

std::int32_t ClampToScreenY(cCharaBase& obj) {
  const ScrollAxis& axis = g_PlayScene->m_ScrollY;
  if (axis.m_AutoOn == 0 && obj.m_Flying == 0) return kCellSafe;
  UpdateScreenRectKeepingPixels(obj);
  if (obj.m_ScreenTop + obj.m_DrawOffsetY < 0) {
    obj.m_LRUD[kContactUp] = 1;
    // A push down from the top of the screen is never a kill.
    obj.m_Y1 = axis.m_Pos;
    obj.OnMovedY();
    return kCellSafe;
  }
  if (obj.m_ScreenBottom - obj.m_DrawOffsetY + 1 >= kViewHeight) {
    obj.m_LRUD[kContactDown] = 1;
    obj.m_Y1 = axis.m_Pos + kViewHeight - obj.m_Height - 1;
    obj.OnMovedY();
    // Pushed up by the bottom of the screen: a walking object is crushed there.
    return obj.m_Flying == 0 ? kCellKilled : kCellSafe;
  }
  return kCellSafe;
}

std::int32_t IsPlaceBlocked(const cCharaBase& obj) {
  if (PassesBlocks(obj)) return 0;
  // Only the four corner tiles of the stored cell bounds are looked at, and these are the bounds
  // the stage clamps of cGameObj last wrote.
  const std::int32_t cell = MostSolidCornerCell(obj.m_CellX1, obj.m_CellY1, obj.m_CellX2, obj.m_CellY2, obj.m_Group);
  // Any level but none blocks here, a deadly cell included, whatever the operator.
  if (SolidityAt(cell, obj.m_Group) != kSolidNone) return 1;
  return OverlapsBlockChara(obj, g_CharaList);
}

std::int32_t OverlapsBlockChara(const cCharaBase& obj, const cObjectList<cChara>& list) {
  if (PassesBlocks(obj)) return 0;
  for (const cChara& c : list) {
    // Skipped are characters that are not block characters, dead or absent ones, and the object
    // itself by id.
    if (c.m_Def.m_BlockChara == 0 || c.m_Dead != 0 || c.m_Present == 0 || c.m_Id == obj.m_Id) continue;
    // Inclusive on every side, since X2 and Y2 are the last dots of a box: two boxes sharing one
    // dot column overlap.
    if (c.m_X1 <= obj.m_X2 && c.m_X2 >= obj.m_X1 && c.m_Y1 <= obj.m_Y2 && c.m_Y2 >= obj.m_Y1) return 1;
  }
  return 0;
}
