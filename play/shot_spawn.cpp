// The six spawn patterns of a volley, the aim at the shooter's target, and the making of one
// spawned object.
#include <algorithm>
#include <cmath>
#include <list>

#include "play/chara.h"
#include "play/chara_base.h"
#include "play/dots.h"
#include "play/firing.h"
#include "play/flow_runner.h"
#include "play/placing.h"
#include "play/play_scene.h"
#include "play/shot.h"
#include "play/spawn_layouts.h"
#include "play/steering.h"
#include "project/command_vocabulary.h"
#include "project/common_palette.h"
#include "project/stage_data.h"

namespace {

// Used to turn atan2 results into the whole-degree angles that AimAngleToTarget returns.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 3.141592653589793 / 180.0;

// Shot movement kinds that steer toward the target after they leave: the target knows of them.
constexpr std::int32_t kShotMoveAimOnce = 3;
// In the movement handler table, kinds 3 and 6 are the ones that steer toward the shot's own
// target. FireShot clears the target of every other kind.
constexpr std::int32_t kShotMoveHoming = 6;

// The spawn record is reused from shot to shot, so after a volley its position holds the last
// place fired.
void Fire(std::list<cShot>* list, cCharaBase& shooter, cCommandInstance& instance, cEdShot& shot, cShotSpawn& spawn,
          std::int32_t x, std::int32_t y) {
  spawn.m_X = x;
  spawn.m_Y = y;
  FireShot(list, spawn, shooter, instance, shot);
}

// 直進A and 直進B: a row of n objects from the start, one step apart.
void SpawnRow(std::list<cShot>* list, cCharaBase& shooter, cCommandInstance& instance, cEdShot& shot,
              cShotSpawn& spawn) {
  // ShotCount is read again on each pass, and a count of 0 or less fires nothing. For example,
  // start (10, 20) with step (16, 0) and a count of 3 fires at x = 10, 26 and 42.
  std::int32_t x = spawn.m_StartX;
  std::int32_t y = spawn.m_StartY;
  for (std::int32_t i = 0; i < ShotCount(shot); ++i) {
    Fire(list, shooter, instance, shot, spawn, x, y);
    x += spawn.m_StepX;
    y += spawn.m_StepY;
  }
}

// n shots from the start point, the first at angle, each next one gap degrees further.
void FireFan(std::list<cShot>* list, cCharaBase& shooter, cCommandInstance& instance, cEdShot& shot,
             cShotSpawn& spawn, std::int32_t n, double angle, double gap) {
  // Each shot gets its own velocity from SetSpawnVelocity before it is fired. Every shot leaves
  // from the same start point, so only the direction differs.
  for (std::int32_t i = 0; i < n; ++i) {
    SetSpawnVelocity(spawn, angle);
    Fire(list, shooter, instance, shot, spawn, spawn.m_StartX, spawn.m_StartY);
    angle += gap;
  }
}

// Only a volley with no angle offset that does not aim uses the plain start layouts. Any other
// volley takes the angled variants.
bool Straight(const cEdShot& shot, const cShotSpawn& spawn) {
  return spawn.m_AngleOffset == 0 && ShotAims(shot) == 0;
}

// The stage palette's or the common palette's list, by the record's palette source.
template <class T>
CheckedVector<T>& PaletteOf(const cEdShot& shot, CheckedVector<T>& common, CheckedVector<T>& stage) {
  // A palette source of 0 picks the common palette; any other value picks the stage palette.
  return shot.m_SummonPalette == 0 ? common : stage;
}

}  // namespace

// The index is the pattern number stored in the shot record, so this order must match the six
// patterns.
const std::array<SpawnPattern, 6> PatternSpawnTable{
    SpawnStraightA,  // 0 "直進A"
    SpawnStraightB,  // 1 "直進B"
    SpawnSpread,     // 2 "拡散"
    SpawnThunder,    // 3 "落雷"
    SpawnExplosion,  // 4 "爆発"
    SpawnSurround,   // 5 "包囲"
};

void SpawnStraightA(std::list<cShot>* list, cCharaBase& shooter, cCommandInstance& instance, cEdShot& shot,
                    cShotSpawn& spawn) {
  (Straight(shot, spawn) ? SpawnStartLayoutA : SpawnStartAngledA)(spawn, shot, shooter);
  SpawnRow(list, shooter, instance, shot, spawn);
}

void SpawnStraightB(std::list<cShot>* list, cCharaBase& shooter, cCommandInstance& instance, cEdShot& shot,
                    cShotSpawn& spawn) {
  (Straight(shot, spawn) ? SpawnStartLayoutB : SpawnStartAngledB)(spawn, shot, shooter);
  SpawnRow(list, shooter, instance, shot, spawn);
}

void SpawnSpread(std::list<cShot>* list, cCharaBase& shooter, cCommandInstance& instance, cEdShot& shot,
                 cShotSpawn& spawn) {
  const std::int32_t n = ShotCount(shot);
  // Returns before the start layout is worked out, so nothing in spawn changes for an empty
  // volley.
  if (n <= 0) return;
  if (Straight(shot, spawn))
    SpawnStartSingle(spawn, shot, shooter);
  else
    SpawnStartAngledSingle(spawn, shot, shooter);
  const double gap = shot.m_PatternParams[0];
  // The aim is taken from the centre of the first spawn box, not from its corner.
  double base = ShotAims(shot) != 0 ? AimAngleToTarget(spawn.m_StartX + spawn.m_Width / 2,
                                                       spawn.m_StartY + spawn.m_Height / 2, shooter, shot, spawn)
                                    : ShotBaseAngle(spawn.m_Direction);
  base += spawn.m_AngleOffset;
  // The fan is centred on the base angle: an even count has no shot along it.
  const double half = n % 2 != 0 ? n / 2 : n / 2 - 0.5;
  // For example, n = 3 gives half = 1, so a base of 90 with a gap of 15 fires at 75, 90 and 105.
  // With n = 4, half = 1.5, giving 67.5, 82.5, 97.5 and 112.5.
  const double angle = base - half * gap;
  FireFan(list, shooter, instance, shot, spawn, n, angle, gap);
}

void SpawnThunder(std::list<cShot>* list, cCharaBase& shooter, cCommandInstance& instance, cEdShot& shot,
                  cShotSpawn& spawn) {
  // The layout needs the target, so a shooter without one fires nothing.
  if (shooter.m_Target == nullptr) return;
  if (spawn.m_AngleOffset == 0)
    SpawnStartThunder(spawn, shot, shooter);
  else
    SpawnStartThunderAngled(spawn, shot, shooter);
  std::int32_t x = spawn.m_StartX;
  std::int32_t y = spawn.m_StartY;
  for (std::int32_t i = 0; i < ShotCount(shot); ++i) {
    // One shot per line at each position along the direction.
    cShotSpawn line = spawn;
    std::int32_t lx = x;
    std::int32_t ly = y;
    for (std::int32_t j = 0; j < shot.m_PatternParams[1]; ++j) {
      Fire(list, shooter, instance, shot, line, lx, ly);
      lx += line.m_RowStepX;
      ly += line.m_RowStepY;
    }
    x += spawn.m_StepX;
    y += spawn.m_StepY;
  }
}

void SpawnExplosion(std::list<cShot>* list, cCharaBase& shooter, cCommandInstance& instance, cEdShot& shot,
                    cShotSpawn& spawn) {
  const std::int32_t n = ShotCount(shot);
  if (n <= 0) return;
  SpawnStartCentre(spawn, shot, shooter);
  const double angle = static_cast<double>(ShotBaseAngle(spawn.m_Direction)) + spawn.m_AngleOffset;
  // The shots share the full circle evenly: n = 4 with a base of 0 fires at 0, 90, 180 and 270.
  const double gap = 360.0 / n;
  FireFan(list, shooter, instance, shot, spawn, n, angle, gap);
}

void SpawnSurround(std::list<cShot>* list, cCharaBase& shooter, cCommandInstance& instance, cEdShot& shot,
                   cShotSpawn& spawn) {
  const std::int32_t n = ShotCount(shot);
  const cCharaBase* target = shooter.m_Target;
  if (target == nullptr || n <= 0) return;
  SpawnStartCentre(spawn, shot, shooter);
  const double cx = g_PlayScene->m_ScrollX.m_Pos;
  const double cy = g_PlayScene->m_ScrollY.m_Pos;
  // The target's drawn centre in stage terms is its screen centre plus the camera. Half the spawn
  // box is taken off to centre the shot on that point, then the offset is added.
  const std::int32_t x0 = TruncDot(target->m_ScreenLeft + target->m_DrawWidth / 2 + cx - spawn.m_Width / 2 +
                                   spawn.m_OffsetX);
  const std::int32_t y0 = TruncDot(target->m_ScreenTop + target->m_DrawHeight / 2 + cy - spawn.m_Height / 2 +
                                   spawn.m_OffsetY);
  // The pattern distance is scaled by 16, the same scale StepsToCover uses for distances.
  const double d = shot.m_PatternParams[0] * 16.0;
  double angle = static_cast<double>(ShotBaseAngle(spawn.m_Direction)) + spawn.m_AngleOffset;
  const double gap = 360.0 / n;
  for (std::int32_t i = 0; i < n; ++i) {
    const double c = std::cos(angle * kRadiansPerDegree);
    const double s = std::sin(angle * kRadiansPerDegree);
    // The velocity is the outward direction reversed, so each shot flies back in toward the
    // target. For example, angle 0 with d = 32 places the shot 32 along +x with velocity (-speed,
    // 0).
    spawn.m_Vx = -c * spawn.m_Speed;
    spawn.m_Vy = -s * spawn.m_Speed;
    Fire(list, shooter, instance, shot, spawn, x0 + TruncDot(c * d + 0.5), y0 + TruncDot(s * d + 0.5));
    angle += gap;
  }
}

std::int32_t AimAngleToTarget(double x, double y, cCharaBase& shooter, cEdShot& shot, cShotSpawn& spawn) {
  const cCharaBase* target = shooter.m_Target;
  // Without a target the angle falls back to the shooter's facing: 180 for a nonzero direction, 0
  // otherwise.
  if (target == nullptr) return shooter.m_Direction != 0 ? 180 : 0;
  const double cx = g_PlayScene->m_ScrollX.m_Pos;
  const double cy = g_PlayScene->m_ScrollY.m_Pos;
  const bool scrolling = g_PlayScene->m_ScrollX.Counts() || g_PlayScene->m_ScrollY.Counts();
  if (scrolling && ShotFollowsScroll(shot) == 0 && target->m_FollowsScroll != 0) {
    // The target rides the auto-scroll and the shot will not: aim where the steering of a shot
    // that does not follow leads it, ahead of the target, at the speed that meets it.
    const double speed = (shot.m_Speed + shot.m_SpeedStep * spawn.m_Repetition) * 0.1 / g_StepsPerFrameF;
    double vx = 0.0;
    double vy = 0.0;
    std::uint8_t scratch = 0;
    // The spawn point is moved into screen terms by taking off the truncated camera. The steering
    // is then asked for the velocity of a shot that does not follow the scroll.
    MoveTowardPoint(vx, vy, scratch, target, x - TruncDot(cx), y - TruncDot(cy), target->ScreenCentreX(),
                    target->ScreenCentreY(), speed, 0, 1, 0);
    // The per-step speed found is written back per frame, so the shot is fired at the speed that
    // meets the target.
    spawn.m_Speed = std::sqrt(vx * vx + vy * vy) * g_StepsPerFrameF;
    return TruncDot(std::atan2(vy, vx) * kDegreesPerRadian + 180.0);
  }
  const double dx = TruncDot(cx) + target->ScreenCentreX() - x;
  const double dy = TruncDot(cy) + target->ScreenCentreY() - y;
  // Adding 0.5 rounds to the nearest degree for these positive values. A target straight along +x
  // gives atan2 of 0 and a result of 180.
  return TruncDot(std::atan2(dy, dx) * kDegreesPerRadian + 180.0 + 0.5);
}

void FireShot(std::list<cShot>* list, cShotSpawn& spawn, cCharaBase& shooter, cCommandInstance& instance,
              cEdShot& shot) {
  // A command instance without a command spawns nothing of any kind.
  if (instance.m_Command == nullptr) return;
  cPlayScene& scene = *g_PlayScene;
  const double x = spawn.m_X;
  const double y = spawn.m_Y;
  switch (instance.m_Command->m_CommandNumber) {
    case kCharaShot: {
      if (list == nullptr) return;
      cShot made;
      // The new shot takes the next extra id, and the counter moves on only once the shot is in
      // the list.
      made.Setup(scene.m_NextExtraId, shooter, kCharaShot, shot, spawn);
      cShot& listed = AddShot(*list, made);
      ++scene.m_NextExtraId;
      const std::int32_t kind = listed.m_Params.m_MoveKind;
      // Only aiming and homing kinds with a target register themselves with it; std::find keeps a
      // shot from being listed twice.
      if ((kind == kShotMoveAimOnce || kind == kShotMoveHoming) && listed.m_Target != nullptr) {
        CheckedVector<cGameObj*>& aimed = listed.m_Target->m_ShotsAimedHere;
        if (std::find(aimed.begin(), aimed.end(), &listed) == aimed.end()) aimed.push_back(&listed);
      } else {
        // With the target cleared, LivingTarget finds nothing for this shot.
        listed.m_Target = nullptr;
      }
      return;
    }
    case kCharaSummonBlock: {
      // The cell points to the palette entry, which lives as long as the stage.
      cBlock& block = PaletteOf(shot, g_CommonPalette.m_Blocks, g_Stage.m_PaletteBlocks).At(shot.m_SummonIndex);
      ChangeMapCellsAt(x, y, SummonOptionsOf(shot), block);
      return;
    }
    case kCharaSummonChara: {
      const SummonOptions options = SummonOptionsOf(shot);
      // Facing copies the shooter's direction unless reverseFacing is set, which flips it.
      const std::int32_t facing = options.reverseFacing != 0 ? (shooter.m_Direction != 0 ? 0 : 1)
                                                              : (shooter.m_Direction != 0 ? 1 : 0);
      const cCharaDef& def = PaletteOf(shot, g_CommonPalette.m_Charas, g_Stage.m_PaletteCharas).At(shot.m_SummonIndex);
      // The group comes from the summoned definition. Group mode 1 replaces it with the shooter's
      // group and mode 2 with the shot's group.
      std::int32_t group = def.m_SpareByte2;
      if (options.groupMode == 1) group = shooter.m_Def.m_SpareByte2;
      if (options.groupMode == 2) group = shot.m_Group;
      SpawnCharaAt(g_CharaList, x, y, group, facing, options, def, scene.m_NextCharaId);
      return;
    }
    case kCharaSummonItem: {
      const cItemDef& def = PaletteOf(shot, g_CommonPalette.m_Items, g_Stage.m_PaletteItems).At(shot.m_SummonIndex);
      SpawnItemAt(g_ItemList, x, y, SummonOptionsOf(shot), def, scene.m_NextItemId);
      return;
    }
    default:
      // The sword's swing is made by its command; other commands spawn nothing.
      return;
  }
}
