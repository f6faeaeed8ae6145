// The movement kinds of shots: when the aiming kinds turn, when homing starts and ends, that both
// rows of homing on the nearest character behave alike, the wave and the fall.
#include <cmath>
#include <vector>

#include "play/shot.h"
#include "project/database_resources.h"
#include "project/stage_data.h"
#include "tests/play/shot_fixture.h"

namespace {

using playtest::ShotTest;

class ShotMovesTest : public ShotTest {
 protected:
  void SetUp() override {
    ShotTest::SetUp();
    Hero().UpdateScreenRect();
  }

  // A shot of kind fired rightward at 4 dots a step from a point right of and below the hero, so
  // that any turn toward the hero makes its own vx negative.
  cShot& FireRight(std::uint8_t kind, std::int16_t p1, std::int16_t p2, std::int16_t p3 = 0) {
    cEdShot params = Params(40, kind);
    params.m_MoveParams[0] = p1;
    params.m_MoveParams[1] = p2;
    params.m_MoveParams[2] = p3;
    cChara& owner = Enemy(1);
    owner.SetTarget(nullptr);  // no target: kind 3 has nothing to aim at
    return Fire(owner, params, Spawn(Hero().m_X1 + 200, Hero().m_Y1 + 100, 4.0, 0.0));
  }

  // The first UpdateShot call after which the shot's own vx has turned negative (0 within limit).
  static int TurnsOnCall(cShot& shot, int limit) {
    for (int call = 1; call <= limit; ++call) {
      UpdateShot(shot);
      if (shot.m_OwnVx < 0.0) return call;
    }
    return 0;
  }
};

TEST_F(ShotMovesTest, AimingAndHomingTurnOnTheirStep) {
  struct Case {
    const char* what;
    std::uint8_t kind;
    std::int16_t p1, p2;
    int turnsOn;
  };
  const Case cases[] = {
      {"aim at the hero at once", 1, 0, 0, 1},
      {"aim after 2 hbl at 4 a step: counter 8", 1, 2, 0, 9},
      {"home from the start", 4, 0, 999, 1},
      {"home after 1 hbl", 4, 1, 999, 5},
      {"homing that ends at 0 never homes", 4, 0, 0, 0},
      {"aim at a target there is none of", 3, 0, 0, 0},
      {"straight", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    cShot& shot = FireRight(c.kind, c.p1, c.p2);
    EXPECT_EQ(TurnsOnCall(shot, 30), c.turnsOn) << c.what;
  }
}

// Under an auto-scroll of 2 dots a step the scroll correction follows the object aimed at (does it
// ride the scroll?) and the shot's own follow flag (the variant): a shot that stays behind leads a
// riding hero, one that rides too flies straight at it, and any shot makes up for the scroll that a
// hero left behind does not share. The hero is 200 dots straight above the shot; speed 5 a step.
TEST_F(ShotMovesTest, SteeringUnderAutoScrollAllowsForTheObjectAimedAt) {
  m_Scene->m_ScrollX.m_AutoSpeed = 2.0;
  m_Scene->m_ScrollX.m_AtLimit = 0;
  struct Case {
    std::uint8_t shotFollows;
    std::int32_t heroFollows;
    double wantVx, wantVy;
  };
  const Case cases[] = {
      {0, 1, 2.0, -std::sqrt(21.0)},  // intercept: keep pace along x, close at sqrt(5^2 - 2^2)
      {0, 0, -2.0, -5.0},             // subtract
      {1, 1, 0.0, -5.0},              // none
      {1, 0, -2.0, -5.0},             // subtract
  };
  cChara& shooter = Enemy(1);
  shooter.SetTarget(&Hero());
  for (const Case& c : cases) {
    Hero().m_FollowsScroll = c.heroFollows;
    for (std::uint8_t kind : {std::uint8_t{1}, std::uint8_t{3}, std::uint8_t{4}, std::uint8_t{6}}) {
      SCOPED_TRACE(::testing::Message() << "kind " << int{kind} << ", shot follows " << int{c.shotFollows}
                                        << ", hero follows " << c.heroFollows);
      cEdShot params = Params(50, kind);
      params.m_MoveParams[1] = 999;
      params.m_HomingFlag = c.shotFollows;
      cShot& shot = Fire(shooter, params, Spawn(Hero().m_X1, Hero().m_Y1 + 200, 0.0, -5.0));
      shot.UpdateScreenRect();
      const double dx = Hero().ScreenCentreX() - shot.ScreenCentreX();
      shot.m_X1 += dx;
      shot.m_X2 += dx;
      UpdateShot(shot);
      EXPECT_DOUBLE_EQ(shot.m_OwnVx, c.wantVx);
      EXPECT_DOUBLE_EQ(shot.m_OwnVy, c.wantVy);
    }
  }
  shooter.SetTarget(nullptr);
}

TEST_F(ShotMovesTest, AimAtTargetDeadBeforeTheChangeStepFliesStraight) {
  cChara& shooter = Enemy(1);
  cChara& target = Enemy(2);
  shooter.SetTarget(&target);
  cEdShot params = Params(40, 3);
  params.m_MoveParams[0] = 1;  // turns at counter 4
  cShot& shot = Fire(shooter, params, Spawn(target.m_X1 + 200, target.m_Y1 + 100, 4.0, 0.0));
  target.UpdateScreenRect();
  UpdateShot(shot);
  target.m_Dead = 1;
  for (int call = 0; call < 10; ++call) UpdateShot(shot);
  EXPECT_EQ(shot.m_OwnVx, 4.0);
  EXPECT_EQ(shot.m_OwnVy, 0.0);
  EXPECT_EQ(shot.m_MoveDone, 1);
}

TEST_F(ShotMovesTest, AimAtNearestWithNobodyInTheGroupNeverTurns) {
  cShot& shot = FireRight(2, 0, 3);
  UpdateShot(shot);
  cChara& late = Enemy(3);
  late.UpdateScreenRect();
  EXPECT_EQ(TurnsOnCall(shot, 20), 0);
  EXPECT_EQ(shot.m_MoveDone, 1);
}

// Both rows follow whichever character of the group is nearest on each step.
TEST_F(ShotMovesTest, BothRowsOfHomingOnTheNearestSwitchToTheNearest) {
  for (std::uint8_t kind : {std::uint8_t{5}, std::uint8_t{7}}) {
    cShot& shot = FireRight(kind, 0, 999, 2);
    shot.UpdateScreenRect();
    cChara& above = Enemy(2);
    cChara& below = Enemy(2);
    const auto put = [&shot](cChara& c, double dy) {
      c.m_X1 = shot.m_X1;
      c.m_Y1 = shot.m_Y1 + dy;
      c.ClampToStageY(2);
      c.UpdateScreenRect();
    };
    put(above, -40);
    put(below, 200);
    UpdateShot(shot);
    EXPECT_LT(shot.m_OwnVy, 0.0) << "kind " << int{kind} << " heads for the one above";
    put(above, -300);
    UpdateShot(shot);
    EXPECT_GT(shot.m_OwnVy, 0.0) << "kind " << int{kind} << " heads for the one below now";
    g_CharaList.Remove(&above);
    g_CharaList.Remove(&below);
  }
}

// In a pass of shot steps the nearest searches read copies of the group taken once: the shots aim
// as searches of the lists would, past those that may not be aimed at, and a sword swing that brings
// its owner's screen box up to date is seen by the shots after it.
TEST_F(ShotMovesTest, HomingShotsOfAPassAimAsSearchesOfTheListsWould) {
  g_Database.m_SwordTypes.assign(1, cSwordTypeDef());
  cSwordPartDef part;
  part.m_Values[7] = part.m_Values[8] = part.m_Values[9] = 10;
  g_Database.m_SwordTypes.At(0).m_Parts.assign(1, part);
  const auto put = [](cChara& c, double x, double y) {
    c.m_X1 = x;
    c.m_Y1 = y;
    c.UpdateScreenRect();
  };
  put(Enemy(2), 300, 200);
  put(Enemy(2), 600, 300);
  cChara& dead = Enemy(2);
  put(dead, 820, 220);
  dead.m_Dead = 1;
  cChara& passedThrough = Enemy(2);
  put(passedThrough, 500, 390);
  passedThrough.m_Def.m_Invincible = 2;
  cChara& absent = Enemy(2);
  put(absent, 110, 110);
  absent.m_Present = 0;
  cChara& swinger = Enemy(2);
  put(swinger, 800, 200);
  swinger.m_ScreenLeft -= 600;  // drawn where it was before it moved, until its swing looks again
  const double spots[][2] = {{100, 100}, {830, 210}, {500, 400}, {700, 150}};
  const auto fireHoming = [&] {
    for (const auto& spot : spots)
      for (std::uint8_t kind : {std::uint8_t{5}, std::uint8_t{7}}) {
        cEdShot params = Params(40, kind);
        params.m_MoveParams[1] = 999;
        params.m_MoveParams[2] = 2;
        Fire(Hero(), params, Spawn(spot[0], spot[1], 4.0, 0.0));
      }
  };
  fireHoming();
  const std::size_t beforeSwing = m_Scene->m_ShotList.size();
  Fire(swinger, Params(), Spawn(800, 200, 0.0, 0.0), kSwordCommand);
  fireHoming();
  std::vector<cShot> expected(m_Scene->m_ShotList.begin(), m_Scene->m_ShotList.end());
  for (std::size_t i = 0; i < beforeSwing; ++i) UpdateShot(expected[i]);
  StepShots(2);
  for (std::size_t i = beforeSwing + 1; i < expected.size(); ++i) UpdateShot(expected[i]);
  ASSERT_EQ(m_Scene->m_ShotList.size(), expected.size());
  std::size_t i = 0;
  for (const cShot& shot : m_Scene->m_ShotList) {
    if (shot.m_RealShot != 0) {
      EXPECT_EQ(shot.m_OwnVx, expected[i].m_OwnVx) << "shot " << i;
      EXPECT_EQ(shot.m_OwnVy, expected[i].m_OwnVy) << "shot " << i;
    }
    ++i;
  }
  EXPECT_NE(expected[1].m_OwnVy, expected[beforeSwing + 2].m_OwnVy) << "the swing moved what the shots aim at";
}

// The nearest search of a pass looks only at the characters no farther across than the best found
// so far: on a coarse grid, where many are equally near and several share a place, every shot still
// aims at the one the list search picks (the first in list order of the nearest), in both aiming
// modes, with some or none of the group on screen.
TEST_F(ShotMovesTest, HomingInAPassPicksTheNearestAsTheListSearchDoesInEveryMode) {
  std::vector<cChara*> crowd;
  for (int i = 0; i < 40; ++i) {
    cChara& c = Enemy(3);
    c.m_X1 = 96 + (i * 7 % 10) * 48;
    c.m_Y1 = 64 + (i * 3 % 6) * 48;
    c.UpdateScreenRect();
    crowd.push_back(&c);
  }
  struct Case {
    const char* what;
    std::int32_t onlyOnScreen;
    int offScreenEvery;  // every n-th of the crowd is off screen
  };
  const Case cases[] = {{"prefer on screen, some off", 0, 3},
                        {"only on screen, some off", 1, 3},
                        {"prefer on screen, none on", 0, 1},
                        {"only on screen, none on", 1, 1}};
  for (const Case& c : cases) {
    g_Stage.SetField(kAimOnlyOnScreen, c.onlyOnScreen);
    for (std::size_t i = 0; i < crowd.size(); ++i) crowd[i]->m_OnScreen = i % c.offScreenEvery == 0 ? 0 : 1;
    // Shots over a grid, and shots centred halfway between two of the crowd (as near to each).
    const auto fireAt = [&](int centreX, int centreY) {
      cEdShot params = Params(40, 5);
      params.m_MoveParams[1] = 999;
      params.m_MoveParams[2] = 3;
      cShot& shot = Fire(Hero(), params, Spawn(centreX, centreY, 4.0, 0.0));
      shot.UpdateScreenRect();
      shot.m_X1 += centreX - shot.ScreenCentreX();
      shot.m_Y1 += centreY - shot.ScreenCentreY();
      shot.ClampX();
      shot.ClampToStageY(2);
    };
    for (int x = 0; x < 12; ++x)
      for (int y = 0; y < 8; ++y) fireAt(40 + x * 48, 40 + y * 40);
    for (std::size_t i = 0; i + 7 < crowd.size(); ++i)
      for (std::size_t j : {i + 1, i + 2, i + 7}) {
        const cChara& a = *crowd[i];
        const cChara& b = *crowd[j];
        fireAt((a.ScreenCentreX() + b.ScreenCentreX()) / 2, (a.ScreenCentreY() + b.ScreenCentreY()) / 2);
      }
    std::vector<cShot> expected(m_Scene->m_ShotList.begin(), m_Scene->m_ShotList.end());
    for (cShot& shot : expected) UpdateShot(shot);
    StepShots(2);
    ASSERT_EQ(m_Scene->m_ShotList.size(), expected.size()) << c.what;
    std::size_t i = 0;
    int turned = 0;
    for (const cShot& shot : m_Scene->m_ShotList) {
      EXPECT_EQ(shot.m_OwnVx, expected[i].m_OwnVx) << c.what << ", shot " << i;
      EXPECT_EQ(shot.m_OwnVy, expected[i].m_OwnVy) << c.what << ", shot " << i;
      turned += shot.m_OwnVy != 0.0 ? 1 : 0;
      ++i;
    }
    EXPECT_EQ(turned > 0, !(c.onlyOnScreen != 0 && c.offScreenEvery == 1)) << c.what;
    ClearShots();
  }
  g_Stage.SetField(kAimOnlyOnScreen, 0);
}

TEST_F(ShotMovesTest, FallStartsOnItsStepKeepingItsOwnHorizontalSpeed) {
  cEdShot params = Params(20, 9);
  params.m_MoveParams[0] = 4;  // 4 hbl at 2 dots a step: counter 32
  cShot& shot = Fire(Enemy(1), params, Spawn(Hero().m_X1, Hero().m_Y1, 2.0, 0.0));
  for (int call = 1; call <= 32; ++call) UpdateShot(shot);
  EXPECT_EQ(shot.m_Flying, 1);
  UpdateShot(shot);
  EXPECT_EQ(shot.m_Flying, 0);
  EXPECT_EQ(shot.m_OwnVx, 2.0);
}

// The first swing of a wave fired sideways reaches the amplitude (hbl, kept in dots from the first
// step on) and turns after a quarter of its period, the rate being degrees of phase per frame
// whatever the steps per frame. A shot facing left starts half a period on: both rise first.
TEST_F(ShotMovesTest, AWavesFirstSwingReachesItsAmplitudeInAQuarterPeriod) {
  struct Case {
    std::int32_t level;
    std::int16_t amplitude, rate;
    double vx;
  };
  // Levels 11 and 13: one and three steps a frame.
  const Case cases[] = {{11, 4, 4, 2.0}, {11, 2, 10, 2.0}, {13, 4, 4, 2.0}, {13, 4, 10, -2.0}, {11, 4, 10, -2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " amplitude " << c.amplitude << " rate " << c.rate
                                    << " vx " << c.vx);
    SetSpeedLevel(c.level);
    ClearShots();
    cEdShot params = Params(20, 8);
    params.m_MoveParams[0] = c.amplitude;
    params.m_MoveParams[1] = c.rate;
    cShot& shot = Fire(Enemy(1), params, Spawn(Hero().m_X1 + 150, Hero().m_Y1 + 200, c.vx, 0.0));
    const double y0 = shot.m_Y1;
    // The step after which the sideways velocity has turned (or stopped).
    int turned = 0;
    for (int step = 1; step <= 1000 && turned == 0; ++step) {
      StepShots(step);
      ASSERT_EQ(m_Scene->m_ShotList.size(), 1u) << "still in view";
      if (step > 1 && shot.m_OwnVy >= 0.0) turned = step;
    }
    const double amplitude = c.amplitude * 16.0;
    EXPECT_EQ(shot.m_Params.m_MoveParams[0], amplitude);
    EXPECT_NEAR(y0 - shot.m_Y1, amplitude, amplitude * 0.01);
    const double quarter = 90.0 / c.rate * g_StepsPerFrameF;
    EXPECT_GE(turned, quarter);
    EXPECT_LE(turned, quarter + 2);
  }
}

TEST_F(ShotMovesTest, AWaveFiredRightSwingsVerticallyAndNeverTurnsBack) {
  struct Case {
    std::int16_t rate;
    bool swings;
  };
  for (const Case& c : {Case{4, true}, Case{0, false}}) {
    cEdShot params = Params(20, 8);
    params.m_MoveParams[0] = 4;
    params.m_MoveParams[1] = c.rate;
    cShot& shot = Fire(Enemy(1), params, Spawn(Hero().m_X1, Hero().m_Y1, 2.0, 0.0));
    bool up = false, down = false, backward = false, broken = false;
    for (int call = 0; call < 400; ++call) {
      UpdateShot(shot);
      up = up || shot.m_OwnVy < 0.0;
      down = down || shot.m_OwnVy > 0.0;
      backward = backward || shot.m_OwnVx < 0.0;
      broken = broken || std::isnan(shot.m_OwnVx) || std::isnan(shot.m_OwnVy);
    }
    EXPECT_EQ(up && down, c.swings) << "rate " << c.rate;
    EXPECT_FALSE(backward);
    EXPECT_FALSE(broken);
    if (!c.swings) {
      EXPECT_EQ(shot.m_OwnVx, 2.0);
    }
  }
}

}  // namespace
