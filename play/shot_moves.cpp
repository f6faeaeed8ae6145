// The ten movement kinds of shots: straight flight, a one-time turn toward the hero, the nearest
// character or the target, homing toward them between a start and an end distance, a sideways
// wave, and a switch to falling. Each changes only the shot's own velocity (falling also its flight).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "play/chara_search.h"
#include "play/dots.h"
#include "play/hero.h"
#include "play/motion.h"
#include "play/play_scene.h"
#include "play/shot.h"
#include "play/steering.h"
#include "project/stage_data.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308239;
constexpr double kRadiansPerDegree = 0.017453292519943278;
constexpr double kTwoPi = 6.283185307179586;

// The steps until a distance in hbl is covered at the shot's speed; 0 for no distance or no speed.
std::int32_t StepsToCover(std::int16_t hbl, double speed) {
  if (hbl == 0 || speed == 0.0) return 0;
  return TruncDot(hbl * 16.0 / speed);
}

// The first call of a steering or falling kind works out its speed and the steps at which it acts.
void PrepareOnFirstCall(cShot& shot, bool homing) {
  if (shot.m_StepCounter != 0) return;
  const cEdShot& p = shot.m_Params;
  shot.m_Speed = (p.m_Speed + p.m_SpeedStep * static_cast<double>(shot.m_Tag)) * 0.1 / g_StepsPerFrameF;
  if (p.m_MoveParams[0] != 0) shot.m_ChangeStep = StepsToCover(p.m_MoveParams[0], shot.m_Speed);
  if (homing && p.m_MoveParams[1] != 0) shot.m_EndStep = StepsToCover(p.m_MoveParams[1], shot.m_Speed);
}

// The velocity at the shot's speed from its drawn centre (its screen rectangle brought up to date
// by the caller) toward that of object. The scroll correction goes by whether the object rides the
// auto-scroll, the shot's own follow flag being the variant: a shot left behind by the scroll leads
// an object that rides it.
void SteerToward(const cShot& shot, const cCharaBase& object, double& vx, double& vy) {
  std::uint8_t direction = 0;
  MoveTowardPoint(vx, vy, direction, &object, shot.ScreenCentreX(), shot.ScreenCentreY(), object.ScreenCentreX(),
                  object.ScreenCentreY(), shot.m_Speed, shot.m_FollowsScroll, 1, 0);
}

void TurnToward(cShot& shot, const cCharaBase& object) {
  SteerToward(shot, object, shot.m_OwnVx, shot.m_OwnVy);
  if (shot.m_Accelerating != 0) shot.SplitAcceleration(shot.m_DriveX, shot.m_DriveY, shot.m_OwnVx, shot.m_OwnVy);
}

cCharaBase* Hero0OrNull() { return g_Heroes.empty() ? nullptr : &g_Heroes[0]; }

// While a pass of shot steps runs no character moves, so the nearest searches of the shots read
// per-group copies of what they compare, taken at the first search of the group in the pass: the
// screen centres of those that may be aimed at, sorted across, so that a search looks only at those
// no farther across than the best found so far. The candidates of the search mode's first choice
// (on screen, or all) are kept apart from its fallback (off screen). Outside a pass they search the
// lists themselves. The buffers keep their room from pass to pass.
class cAimCopies {
 public:
  void Begin() {
    m_Active = true;
    Forget();
  }
  void End() { m_Active = false; }
  void Forget() { m_Fresh.fill(false); }

  cCharaBase* Nearest(const cShot& shot, cPlayScene& scene, std::int16_t group) {
    auto& list = scene.m_GroupCharas.At(group);
    const auto index = static_cast<std::size_t>(&list - scene.m_GroupCharas.data());
    if (!m_Active || index >= kObjectGroups) return FindNearestChara(shot, list);
    const std::int32_t mode = AimSearchMode();
    cGroup& copies = m_Groups[index];
    if (!m_Fresh[index] || copies.m_Mode != mode) Take(copies, list, mode);
    m_Fresh[index] = true;
    const std::int32_t x = shot.ScreenCentreX();
    const std::int32_t y = shot.ScreenCentreY();
    return copies.m_First.empty() ? NearestOf(copies.m_Fallback, x, y) : NearestOf(copies.m_First, x, y);
  }

 private:
  struct cCopy {
    std::int32_t m_CentreX;
    std::int32_t m_CentreY;
    std::int32_t m_Order;  // in the group list
    cCharaBase* m_Chara;
  };
  struct cGroup {
    std::vector<cCopy> m_First;
    std::vector<cCopy> m_Fallback;
    std::int32_t m_Mode = -1;
  };

  static void Take(cGroup& copies, cObjectList<cCharaBase*>& list, std::int32_t mode) {
    const CharaFilter filter = AimFilter();
    copies.m_First.clear();
    copies.m_Fallback.clear();
    copies.m_Mode = mode;
    std::int32_t order = 0;
    for (cCharaBase* c : list) {
      if (!MayBeNearest(c, filter)) continue;
      const cCopy copy{c->ScreenCentreX(), c->ScreenCentreY(), order++, c};
      if (mode == kNearestAny || c->m_OnScreen != 0)
        copies.m_First.push_back(copy);
      else if (mode == kNearestPreferOnScreen)
        copies.m_Fallback.push_back(copy);
    }
    const auto across = [](const cCopy& a, const cCopy& b) {
      return a.m_CentreX != b.m_CentreX ? a.m_CentreX < b.m_CentreX : a.m_Order < b.m_Order;
    };
    std::sort(copies.m_First.begin(), copies.m_First.end(), across);
    std::sort(copies.m_Fallback.begin(), copies.m_Fallback.end(), across);
  }

  // The copy nearest to (x, y) by the distance across plus the distance up, the first in list order
  // of those equally near; as cNearestPick, in whole numbers (the sums of whole dots are exact).
  static cCharaBase* NearestOf(const std::vector<cCopy>& copies, std::int32_t x, std::int32_t y) {
    const cCopy* best = nullptr;
    std::int64_t bestDistance = 0;
    const auto offer = [&](const cCopy& c, std::int64_t across) {
      const std::int64_t d = across + std::abs(std::int64_t{c.m_CentreY} - y);
      if (best == nullptr || d < bestDistance || (d == bestDistance && c.m_Order < best->m_Order)) {
        best = &c;
        bestDistance = d;
      }
    };
    const auto right = std::lower_bound(copies.begin(), copies.end(), x,
                                        [](const cCopy& c, std::int32_t at) { return c.m_CentreX < at; });
    for (auto it = right; it != copies.end(); ++it) {
      const std::int64_t across = std::int64_t{it->m_CentreX} - x;
      if (best != nullptr && across > bestDistance) break;
      offer(*it, across);
    }
    for (auto it = right; it != copies.begin();) {
      --it;
      const std::int64_t across = x - std::int64_t{it->m_CentreX};
      if (best != nullptr && across > bestDistance) break;
      offer(*it, across);
    }
    return best != nullptr ? best->m_Chara : nullptr;
  }

  bool m_Active = false;
  std::array<bool, kObjectGroups> m_Fresh{};
  std::array<cGroup, kObjectGroups> m_Groups;
};

cAimCopies s_AimCopies;

cCharaBase* NearestInGroup(const cShot& shot, std::int16_t group) {
  if (g_PlayScene == nullptr) return nullptr;
  return s_AimCopies.Nearest(shot, *g_PlayScene, group);
}

cCharaBase* LivingTarget(const cShot& shot) {
  return shot.m_Target != nullptr && shot.m_Target->m_Dead == 0 ? shot.m_Target : nullptr;
}

// Kinds 1 to 3: one turn toward the object when the counter reaches the change step. The search
// and the steering both start from the shot's screen rectangle.
template <class Find>
void AimOnce(cShot& shot, Find&& find) {
  if (shot.m_MoveDone != 0) return;
  PrepareOnFirstCall(shot, false);
  if (shot.m_StepCounter != shot.m_ChangeStep) {
    ++shot.m_StepCounter;
    return;
  }
  shot.UpdateScreenRect();
  if (cCharaBase* object = find(); object != nullptr) TurnToward(shot, *object);
  shot.m_MoveDone = 1;
}

// The homing step: the velocity toward the object, taken at once by a shot without acceleration;
// an accelerating one takes it on the first homing step only and then turns its acceleration.
void ShotHome(cShot& shot, const cCharaBase& object) {
  double tx = shot.m_OwnVx;
  double ty = shot.m_OwnVy;
  SteerToward(shot, object, tx, ty);
  if (shot.m_Accelerating == 0 || shot.m_StepCounter == shot.m_ChangeStep) {
    shot.m_OwnVx = tx;
    shot.m_OwnVy = ty;
  }
  if (shot.m_Accelerating != 0) shot.SplitAcceleration(shot.m_DriveX, shot.m_DriveY, tx, ty);
}

// Kinds 4 to 7: homing from the change step until the end step, toward the object found anew on
// every step (from the screen rectangle, as AimOnce).
template <class Find>
void HomeBetween(cShot& shot, Find&& find) {
  if (shot.m_MoveDone != 0) return;
  PrepareOnFirstCall(shot, true);
  if (shot.m_StepCounter >= shot.m_EndStep) {
    shot.m_MoveDone = 1;
  } else if (shot.m_StepCounter >= shot.m_ChangeStep) {
    shot.UpdateScreenRect();
    if (cCharaBase* object = find(); object != nullptr) ShotHome(shot, *object);
  }
  ++shot.m_StepCounter;
}

void NoOp(cShot&) {}

void ShotAimHero(cShot& shot) { AimOnce(shot, [] { return Hero0OrNull(); }); }
void ShotAimNearest(cShot& shot) { AimOnce(shot, [&] { return NearestInGroup(shot, shot.m_Params.m_MoveParams[1]); }); }
void ShotAimTarget(cShot& shot) { AimOnce(shot, [&] { return LivingTarget(shot); }); }
void ShotHomeHero(cShot& shot) { HomeBetween(shot, [] { return Hero0OrNull(); }); }
void ShotHomeNearest(cShot& shot) {
  HomeBetween(shot, [&] { return NearestInGroup(shot, shot.m_Params.m_MoveParams[2]); });
}
void ShotHomeTarget(cShot& shot) { HomeBetween(shot, [&] { return LivingTarget(shot); }); }

// A component whose sign the wave would flip stops instead.
double AddWithoutFlip(double v, double add) {
  const double next = v + add;
  return (v < 0.0 && next > 0.0) || (v > 0.0 && next < 0.0) ? 0.0 : next;
}

// The wave swings the shot up to the amplitude to either side of its path, advancing its rate in
// degrees of phase per frame. A rate of 0 gives no wave at all.
void ShotWave(cShot& shot) {
  cEdShot& p = shot.m_Params;
  const double rate = p.m_MoveParams[1];
  if (shot.m_StepCounter == 0) {
    shot.m_StepCounter = 1;
    // From now on the amplitude is kept in dots.
    const std::int32_t amplitude = std::clamp<std::int32_t>(p.m_MoveParams[0] * 16, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max());
    p.m_MoveParams[0] = static_cast<std::int16_t>(amplitude);
    if (rate != 0.0) {
      const double start = p.m_MoveParams[2] + (shot.m_Direction == 0 ? 180.0 : 0.0);
      shot.m_WavePhase = start / rate * g_StepsPerFrameF;
      const double w = CircleMoveStepX(amplitude, rate, shot.m_WavePhase, 1.0, 0.0);
      double theta = std::atan2(shot.m_OwnVy, shot.m_OwnVx);
      if (theta < 0.0) theta += kTwoPi;
      theta = (theta * kDegreesPerRadian - 90.0) * kRadiansPerDegree;
      shot.m_WaveCosine = std::cos(theta);
      shot.m_WaveSine = std::sin(theta);
      shot.m_OwnVx += shot.m_WaveCosine * w;
      shot.m_OwnVy += shot.m_WaveSine * w;
    }
  } else if (rate != 0.0) {
    const double w = CircleMoveStepY(p.m_MoveParams[0], rate, shot.m_WavePhase, 1.0, 0.0);
    shot.m_OwnVx = AddWithoutFlip(shot.m_OwnVx, shot.m_WaveCosine * w);
    shot.m_OwnVy = AddWithoutFlip(shot.m_OwnVy, shot.m_WaveSine * w);
  }
  if (shot.m_Accelerating != 0) shot.SplitAcceleration(shot.m_DriveX, shot.m_DriveY, shot.m_OwnVx, shot.m_OwnVy);
}

// From the change step on the shot falls: gravity acts on it, its own horizontal velocity stays.
void ShotFall(cShot& shot) {
  if (shot.m_MoveDone != 0) return;
  PrepareOnFirstCall(shot, false);
  if (shot.m_StepCounter >= shot.m_ChangeStep) {
    shot.m_Vy = shot.m_OwnVy;
    shot.m_Flying = 0;
    shot.m_MoveDone = 1;
    return;
  }
  ++shot.m_StepCounter;
}

}  // namespace

// Rows 5 and 7 hold the same handler.
cShotPass::cShotPass() { s_AimCopies.Begin(); }
cShotPass::~cShotPass() { s_AimCopies.End(); }
void cShotPass::OwnerMoved() { s_AimCopies.Forget(); }

const ShotMoveHandler kShotMoveHandlers[10] = {NoOp,          ShotAimHero,     ShotAimNearest, ShotAimTarget, ShotHomeHero,
                                               ShotHomeNearest, ShotHomeTarget, ShotHomeNearest, ShotWave,     ShotFall};
