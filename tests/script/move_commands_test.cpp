// The move commands on small maps at speed level 1 (one logic step a frame, so a speed of 10 is one
// dot a step): straight moves by direction, angle and target point, the walker's patrol and its
// ledge turn, the circle, charge, homing and off-screen moves, stop, turn and jump.
#include "script/move_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "play/flow_runner.h"
#include "play/play_scene.h"
#include "tests/script/move_fixture.h"

namespace {

using scripttest::MoveTest;

// Walkers stand on map row 20: their 24-dot hit box ends on its first dot row.
constexpr double kFloorY1 = 20 * 32 - 24;

// Speed 10 is one dot a step, so x1 should read 1001, 1002 and so on up to 1006. A duration of 1
// lasts six steps, so Step must return false for steps 1 to 5 and true only on step 6. In this
// table direction code 3 moves right.
TEST_F(MoveTest, StraightMoveOfSpeedTenMovesOneDotPerStep) {
  cChara& chara = MakeChara(1000, kFloorY1);
  cFlowCommand command = MakeCommand(kCharaStraightMove, 1, [](cEdMove& m) { m.m_Direction = 3; });
  cCommandInstance instance = Prepare(command, chara);
  for (std::int32_t step = 1; step <= 6; ++step) {
    const bool ended = Step(chara, instance);
    EXPECT_EQ(chara.m_X1, 1000 + step) << step;
    EXPECT_EQ(ended, step == 6) << "a tenth of a second is six steps";
  }
  EXPECT_EQ(chara.m_Direction, 1) << "a free-facing walker turns to its move";
  EXPECT_EQ(chara.m_CommandAnimeSet, 1);
  EXPECT_EQ(chara.m_Anime.Pattern(), 1) << "the walking pattern";
}

// With inertia on, the drive grows by a sixtieth of the speed each step: 1/60, 2/60 and so on. The
// limit of 5 caps it at 0.5 from step 30, so steps 31 to 40 check that the cap holds. Each step's
// displacement must equal the drive, which it can only do if friction does not slow it.
TEST_F(MoveTest, AnAcceleratingMoveGainsASixtiethOfItsSpeedPerStepUpToTheTop) {
  cChara& chara = MakeChara(1000, kFloorY1);
  chara.m_Friction = 0.25;  // switched off for every step the move pushes
  cFlowCommand command = MakeCommand(kCharaStraightMove, 10, [](cEdMove& m) {
    m.m_Direction = 3;
    m.m_Inertia = 1;
    m.m_InertiaLimit = 5;  // half a dot a step
  });
  cCommandInstance instance = Prepare(command, chara);
  // x keeps the previous position, so each step compares one step's displacement, not the total
  // distance, with the drive.
  double x = chara.m_X1;
  for (std::int32_t step = 1; step <= 40; ++step) {
    Step(chara, instance);
    const double want = std::min(step / 60.0, 0.5);
    EXPECT_NEAR(chara.m_DriveX, want, kEps) << step;
    EXPECT_NEAR(chara.m_X1 - x, want, kEps) << step;
    x = chara.m_X1;
  }
}

// Direction 10 with a start angle of 10 is an angle move. Unmirrored or left-facing it gives 135 +
// 10 = 145 degrees; mirrored and facing right it gives 135 - 10 = 125. Speed 20 is two dots a
// step, so at 145 degrees vx = -cos(a)*2 ≈ 1.64 and vy = -sin(a)*2 ≈ -1.15.
TEST_F(MoveTest, AnAngleTurnsTheDirectionThroughUp) {
  struct Case {
    const char* name;
    std::int32_t facing;
    std::uint8_t mirror;
    double degrees;
  };
  // 右上 starts at 135 degrees; a right-facing character with the mirror flag turns the other way.
  const Case cases[] = {
      {"facing left", 0, 1, 145},
      {"facing right, no mirror", 1, 0, 145},
      {"facing right, mirrored", 1, 1, 125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // MakeChara's extra arguments are flight kind, fixed-facing flag and facing, in the order the
    // Case fields are passed.
    cChara& chara = MakeChara(1000, 500, 2, 0, c.facing);
    cFlowCommand command = MakeCommand(kCharaStraightMove, 1, [&](cEdMove& m) {
      m.m_Direction = 10;
      m.m_StartAngle = 10;
      m.m_MirrorAngle = c.mirror;
      m.m_Speed = 20;
    });
    cCommandInstance instance = Prepare(command, chara);
    Step(chara, instance);
    const double a = c.degrees * std::numbers::pi / 180;
    EXPECT_NEAR(chara.m_Vx, -std::cos(a) * 2, kEps);
    EXPECT_NEAR(chara.m_Vy, -std::sin(a) * 2, kEps);
    EXPECT_GT(chara.m_Vx, 0) << "right";
    EXPECT_LT(chara.m_Vy, 0) << "and up";
  }
}

// Each case gives a direction code, flight kind, fixed flag and start facing, then the velocity
// and facing expected after one step. d keeps a diagonal one dot long. A walker drops the vertical
// part without renormalising: up-left becomes (-d, 0), not (-1, 0). A code that is in no table
// gives no motion and leaves the facing as it was.
TEST_F(MoveTest, DirectionsByKindOfCharacter) {
  const double d = 1 / std::sqrt(2.0);
  struct Case {
    const char* name;
    std::uint8_t direction;
    std::uint8_t flight;
    std::uint8_t fixed;
    std::int32_t facing;
    double vx, vy;
    std::int32_t wantFacing;
  };
  const Case cases[] = {
      {"walker up stays", 6, 0, 0, 0, 0, 0, 0},
      {"walker up-left goes left only", 8, 0, 0, 1, -d, 0, 0},
      {"flyer up-left", 8, 2, 0, 1, -d, -d, 0},
      {"flyer down keeps the facing", 7, 2, 0, 1, 0, 1, 1},
      {"front of a right-facing walker", 0, 0, 0, 1, 1, 0, 1},
      {"back of a right-facing walker", 1, 0, 0, 1, -1, 0, 0},
      {"front Y of a right-facing flyer is down", 4, 2, 0, 1, 0, 1, 1},
      {"fixed facing moves without turning", 3, 0, 1, 0, 1, 0, 0},
      {"a direction no table has", 40, 2, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Flyers start in open air at y 500; walkers start on the floor row.
    cChara& chara = MakeChara(1000, c.flight != 0 ? 500 : kFloorY1, c.flight, c.fixed, c.facing);
    cFlowCommand command = MakeCommand(kCharaStraightMove, 1, [&](cEdMove& m) { m.m_Direction = c.direction; });
    cCommandInstance instance = Prepare(command, chara);
    Step(chara, instance);
    EXPECT_NEAR(chara.m_Vx, c.vx, kEps);
    EXPECT_NEAR(chara.m_Vy, c.vy, kEps);
    EXPECT_EQ(chara.m_Direction, c.wantFacing);
  }
}

// Code 12 takes its direction from the running flow's input. The result is a direction code in
// which 2 is left, 3 is right and 6 is up. With no key (0), facing left gives 2 and facing right
// gives 3. A walker turns inputs 5 and 7 into a sideways move, while a flyer turns them into codes
// 8 and 11. An input of 99 falls back to the facing.
TEST_F(MoveTest, TheInputDirectionComesFromTheRunningFlow) {
  struct Case {
    std::int32_t input;
    std::int32_t facing;
    std::uint8_t flight;
    std::int32_t want;
  };
  const Case cases[] = {
      {0, 0, 0, 2}, {0, 1, 0, 3},   // no key: the facing
      {5, 1, 0, 2}, {7, 0, 0, 3},   // a walker's diagonals walk sideways
      {5, 1, 2, 8}, {8, 0, 2, 11},  // a flyer keeps them
      {3, 0, 0, 6}, {99, 1, 0, 3},  // up; a value that is no direction
  };
  cFlowRunner runner;
  m_Scene->m_ExecFlow = &runner;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    runner.m_InputDirection = c.input;
    cChara& chara = MakeChara(1000, 500, c.flight, 0, c.facing);
    EXPECT_EQ(ResolveDirectionCode(chara, 12), c.want);
  }
  // Clearing the pointer keeps the scene from holding the local runner after the loop. It also
  // sets up the last check: with no flow, code 12 falls back to the facing, which is right (3).
  m_Scene->m_ExecFlow = nullptr;
  cChara& chara = MakeChara(1000, 500, 0, 0, 1);
  EXPECT_EQ(ResolveDirectionCode(chara, 12), 3) << "outside a flow there is no input";
}

// Target mode 1 moves toward a point, and the coordinate kind picks placement (0), relative (1) or
// absolute (2). A relative 40 dots at speed 10 takes 40 steps. A relative 41 dots at speed 20 (two
// dots a step) ends after 20 steps, at 40. Two cells from the placement is 64 dots, so it takes 64
// steps.
TEST_F(MoveTest, AMoveToAPointEndsOnTheStepItArrives) {
  struct Case {
    const char* name;
    std::uint8_t kind;
    std::int16_t cells, dots, speed;
    std::int32_t wantSteps;
    double wantMoved;
  };
  // The walker's centre is 8 dots right of its x1 (1008).
  const Case cases[] = {
      {"relative, one dot a step", 1, 0, 40, 10, 40, 40},
      {"relative, a step short of an odd distance", 1, 0, 41, 20, 20, 40},
      {"absolute cell 30 is stage dot 1296", 2, 30, 0, 10, 288, 288},
      {"from the placement", 0, 2, 0, 10, 64, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cChara& chara = MakeChara(1000, kFloorY1);
    // The placement origin is the walker's centre, so two cells from it put x1 64 dots right of
    // 1000.
    chara.m_HomeX = 1008;
    cFlowCommand command = MakeCommand(kCharaStraightMove, 100, [&](cEdMove& m) {
      m.m_TargetMode = 1;
      m.m_CoordinateKind = c.kind;
      m.m_TargetCellsX = c.cells;
      m.m_TargetDotsX = c.dots;
      m.m_UseTargetY = 0;
      m.m_Speed = c.speed;
    });
    cCommandInstance instance = Prepare(command, chara);
    // RunToEnd counts the steps until the command ends. Matching the count to the distance shows
    // the move neither ends early nor overshoots.
    EXPECT_EQ(RunToEnd(chara, instance), c.wantSteps);
    EXPECT_EQ(chara.m_X1 - 1000, c.wantMoved);
  }
}

// The walker has fixed facing, faces right and starts at x1 1080 over floor columns 30 to 34. It
// walks one dot a step toward column 35, which has no floor.
TEST_F(MoveTest, AWalkerTurnsAtALedgeTheStepAfterItsFrontFootLeavesIt) {
  // Solid map columns 30..34 (dots 960..1119) under the walker.
  for (std::int32_t column = 30; column <= 34; ++column) SolidCell(column, 20, -1);
  cChara& chara = MakeChara(1080, kFloorY1, 0, 1, 1);
  cFlowCommand command = MakeCommand(kCharaGroundTurnMove, 100);
  cCommandInstance instance = Prepare(command, chara);
  std::int32_t overEdge = 0;
  std::int32_t turned = 0;
  for (std::int32_t step = 1; step <= 40 && turned == 0; ++step) {
    const double before = chara.m_X1;
    Step(chara, instance);
    if (chara.m_Direction == 0) {
      turned = step;
      EXPECT_EQ(chara.m_X1 - before, 1) << "the turning step still moves the old way";
    }
    // Shifting x2 right by 5 divides it by 32, which gives the map column under the front foot.
    // overEdge records the first step on which that column is 35.
    if (overEdge == 0 && (static_cast<std::int32_t>(chara.m_X2) >> 5) == 35) overEdge = step;
  }
  EXPECT_EQ(overEdge, 25);
  // The turn comes one step after the foot leaves the floor. That step still moves +1; only the
  // step after it moves -1.
  EXPECT_EQ(turned, overEdge + 1);
  const double before = chara.m_X1;
  Step(chara, instance);
  EXPECT_EQ(chara.m_X1 - before, -1);
}

// The worked cases go like this. A walker facing right turns left and takes -1. A ride that moved
// 2 dots left adds twice: -1 - 4 = -5. A ride that moved 2 dots right adds once: -1 + 2 = 1.
// Facing left gives the mirror image: 1 + 4 = 5 and 1 - 2 = -1. With a carrier ID that matches no
// character, only the walker's own -1 remains.
TEST_F(MoveTest, AWalkerPushedByABlockCharacterTurnsAndLeavesItsRide) {
  struct Case {
    std::int32_t facing;
    double dv;
    bool riding;
    double wantVx;
  };
  // Speed one dot a step; the ride's move since it was recorded counts twice where it pushed
  // against the walker's new way.
  const Case cases[] = {
      {1, -2, true, -5}, {1, 2, true, 1}, {0, 2, true, 5}, {0, -2, true, -1}, {1, -2, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.facing << " " << c.dv << " " << c.riding);
    cChara& block = MakeChara(400, 400);
    block.m_Def.m_BlockChara = 1;
    cChara& chara = MakeChara(1000, kFloorY1, 0, 1, c.facing);
    chara.m_PushedByBlockChara = 1;
    chara.m_CarrierId = c.riding ? block.m_Id : -5;
    // The recorded carrier rect is the block's present rect shifted back by dv, so the block
    // appears to have moved dv since it was recorded.
    chara.m_CarrierRect = {block.m_X1 - c.dv, block.m_Y1, block.m_X2 - c.dv, block.m_Y2};
    cFlowCommand command = MakeCommand(kCharaGroundTurnMove, 10);
    cCommandInstance instance = Prepare(command, chara);
    // Zeroing vx before the single command run means the checked value is exactly what the command
    // sets.
    chara.m_Vx = 0;
    ExecCharaCommand(chara, instance);
    EXPECT_EQ(chara.m_Vx, c.wantVx);
    EXPECT_EQ(chara.m_Direction, 1 - c.facing) << "turned back, fixed facing or not";
    EXPECT_EQ(chara.m_PushedByBlockChara, 0);
  }
}

// The knockback points left (-3) and there is no floor, yet the walker keeps vx 1 and facing
// right. Neither the knockback nor the missing ledge turns it. The flyer below gets no patrol
// velocity at all.
TEST_F(MoveTest, AKnockedBackWalkerKeepsWalkingItsWayWithoutTurning) {
  cChara& chara = MakeChara(1000, kFloorY1, 0, 0, 1);  // over no floor at all
  chara.m_KnockVx = -3;
  cFlowCommand command = MakeCommand(kCharaGroundTurnMove, 10);
  cCommandInstance instance = Prepare(command, chara);
  chara.m_Vx = 0;
  ExecCharaCommand(chara, instance);
  EXPECT_EQ(chara.m_Vx, 1);
  EXPECT_EQ(chara.m_Direction, 1);
  cChara& flyer = MakeChara(1000, 500, 2, 0, 1);
  cFlowCommand flyerCommand = MakeCommand(kCharaGroundTurnMove, 10);
  cCommandInstance flyerInstance = Prepare(flyerCommand, flyer);
  flyer.m_Vx = 0;
  ExecCharaCommand(flyer, flyerInstance);
  EXPECT_EQ(flyer.m_Vx, 0) << "flyers do not patrol the ground";
}

// Each radius unit is 16 dots here. A quarter turn moves x1 left by radius times 16: 320 for 20
// and 160 for 10. A radius of 25 is drawn as 20, so it also expects 320.
TEST_F(MoveTest, ACircleOfRadiusAboveTwentyHblDrawsTwenty) {
  struct Case {
    std::int16_t radius;
    double wantDx;  // a quarter turn from 0 degrees moves the radius to the left
  };
  const Case cases[] = {{25, -320}, {20, -320}, {10, -160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    cChara& chara = MakeChara(1200, kFloorY1);
    cFlowCommand command = MakeCommand(kCharaCircleMove, 0, [&](cEdMove& m) {
      m.m_Radius = c.radius;
      m.m_StartAngle = 0;
      m.m_Distance = 90;  // the end angle
      m.m_TimeMode = 1;   // by speed: one degree a step
      m.m_MirrorX = 0;
    });
    cCommandInstance instance = Prepare(command, chara);
    // At one degree a step, going from 0 to 90 degrees takes exactly 90 steps.
    EXPECT_EQ(RunToEnd(chara, instance), 90);
    // The steps sample the arc, so the sum overshoots the radius by under one percent.
    EXPECT_NEAR(chara.m_X1 - 1200, c.wantDx * 1.0087, 1.0);
  }
}

// The charge fixes its way on the first step, and the second step must keep it after the target
// has jumped to x 100. The flyer's target is 300 dots right and 300 dots down, so its velocity is
// the unit diagonal. With no target, or with a dead one, the charger does not move.
TEST_F(MoveTest, AChargeHeadsForTheTargetItSawFirst) {
  struct Case {
    const char* name;
    bool target;
    bool dead;
    std::uint8_t flight;
    double tx, ty;
    double vx, vy;
  };
  // The charger's centre is (1008, 508) when flying; speed 10 is one dot a step.
  const Case cases[] = {
      {"walker toward a target on the right", true, false, 0, 1400, 0, 1, 0},
      {"walker toward a target on the left", true, false, 0, 600, 0, -1, 0},
      {"flyer along the diagonal", true, false, 2, 1300, 800, 1 / std::sqrt(2.0), 1 / std::sqrt(2.0)},
      {"no target", false, false, 0, 0, 0, 0, 0},
      {"a dead target", true, true, 0, 1400, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cChara& chara = MakeChara(1000, c.flight != 0 ? 500 : kFloorY1, c.flight);
    cChara& target = MakeChara(c.tx, c.flight != 0 ? c.ty : kFloorY1, c.flight);
    target.m_Dead = c.dead ? 1 : 0;
    if (c.target) chara.SetTarget(&target);
    cFlowCommand command = MakeCommand(kCharaChargeMove, 10, [](cEdMove& m) { m.m_MirrorX = 0; });
    cCommandInstance instance = Prepare(command, chara);
    Step(chara, instance);
    // The target moves away; the charge keeps the way it took.
    target.m_X1 = 100;
    // The rect is refreshed so the target's whole position has moved, not only x1; the charge must
    // still ignore the new place.
    target.UpdateScreenRect();
    Step(chara, instance);
    EXPECT_NEAR(chara.m_Vx, c.vx, kEps);
    EXPECT_NEAR(chara.m_Vy, c.vy, kEps);
  }
}

// The delay is passed in m_Radius. The target jumps from the right to the left after step 0. With
// no delay the walker first goes left on step 1; with a delay of 2 it waits until step 4, and with
// a delay of 3 until step 6.
TEST_F(MoveTest, AHomingMoveWithADelayAimsWhereTheTargetWasOneDelayAgo) {
  struct Case {
    std::int16_t delayFrames;
    std::int32_t firstLeftStep;  // counted from 0
  };
  const Case cases[] = {{0, 1}, {2, 4}, {3, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delayFrames);
    cChara& chara = MakeChara(1000, kFloorY1);
    cChara& target = MakeChara(1400, kFloorY1);
    chara.SetTarget(&target);
    cFlowCommand command = MakeCommand(kCharaHomingMove, 10, [&](cEdMove& m) {
      m.m_Radius = c.delayFrames;
      m.m_MirrorX = 0;
    });
    cCommandInstance instance = Prepare(command, chara);
    std::int32_t firstLeft = -1;
    // The loop stops at the first leftward step or after 10 steps. A firstLeft of -1 means the
    // walker never turned.
    for (std::int32_t step = 0; step < 10 && firstLeft < 0; ++step) {
      Step(chara, instance);
      if (step == 0) {
        // The target jumps to the walker's left after the first step.
        target.m_X1 = 600;
        target.UpdateScreenRect();
      }
      if (chara.m_Vx < 0) firstLeft = step;
    }
    EXPECT_EQ(firstLeft, c.firstLeftStep);
  }
}

TEST_F(MoveTest, AnAvoidingMoveLeavesTheEdgeItIsAbout) {
  struct Case {
    const char* name;
    std::uint8_t direction;
    double x1;         // screen left = x1 - 8 - 320
    double autoSpeed;  // horizontal auto-scroll, dots a step
    double vx;
  };
  const Case cases[] = {
      {"left, past the right edge", 2, 937, 0, -1},
      {"left, well on screen", 2, 700, 0, 0},
      {"right, past the left edge", 3, 320, 0, 1},
      {"right, on screen", 3, 700, 0, 0},
      {"left with the scroll, within its slack", 2, 935, 0.5, -0.5},
      {"left with the scroll, short of its slack", 2, 933, 0.5, 0},
      {"front of a left-facing character", 0, 937, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scroll is set in every case so no case inherits the previous one's auto-scroll.
    m_Scene->m_ScrollX.m_AutoSpeed = c.autoSpeed;
    m_Scene->m_ScrollX.m_AtLimit = 0;
    cChara& chara = MakeChara(c.x1, kFloorY1);
    cFlowCommand command = MakeCommand(kCharaAvoidScreenMove, 10, [&](cEdMove& m) { m.m_Direction = c.direction; });
    cCommandInstance instance = Prepare(command, chara);
    chara.m_Vx = 0;
    ExecCharaCommand(chara, instance);
    // With auto-scroll at 0.5, the walker leaves at -0.5 from x1 935, but stands still from 933,
    // two dots further in. Every case runs once and must advance the step counter to 1.
    EXPECT_NEAR(chara.m_Vx, c.vx, kEps);
    EXPECT_EQ(instance.m_StepCounter, 1);
  }
}

TEST_F(MoveTest, StopClearsEveryMotionAndHoldsTheCharacter) {
  cChara& chara = MakeChara(1000, 500);
  chara.m_Vx = chara.m_Vy = chara.m_DriveX = chara.m_DriveY = chara.m_KnockVx = chara.m_KnockVy = 2;
  cFlowCommand command = MakeCommand(kCharaCancelMove, 1);
  cCommandInstance instance = Prepare(command, chara);
  ExecCharaCommand(chara, instance);
  // Every motion component must be zero: the own velocity, the drive and the knockback.
  for (double v : {chara.m_Vx, chara.m_Vy, chara.m_DriveX, chara.m_DriveY, chara.m_KnockVx, chara.m_KnockVy})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(chara.m_Held, 1);
  chara.ApplyGravityStep();
  EXPECT_EQ(chara.m_Vy, 0) << "no gravity while held";
}

// Options 0 to 5 mean left, right, toward the target, away from the target, toward the last wall
// and away from the last wall. The wall comes from J1, where -1 means none and 1 means right. With
// no target, no wall hit yet, or an unknown option, the facing stays at its start.
TEST_F(MoveTest, TurningFacesBySideTargetOrLastWall) {
  struct Case {
    const char* name;
    std::int32_t option;
    std::int32_t targetSide;  // -1 left, 1 right, 0 none
    std::int32_t wall;        // J1
    std::int32_t start;
    std::int32_t want;
  };
  const Case cases[] = {
      {"left", 0, 0, -1, 1, 0},
      {"right", 1, 0, -1, 0, 1},
      {"toward a target on the right", 2, 1, -1, 0, 1},
      {"away from a target on the right", 3, 1, -1, 1, 0},
      {"toward a target on the left", 2, -1, -1, 1, 0},
      {"toward no target", 2, 0, -1, 1, 1},
      {"away from no target", 3, 0, -1, 0, 0},
      {"toward the last wall on the right", 4, 0, 1, 0, 1},
      {"away from the last wall on the right", 5, 0, 1, 1, 0},
      {"no wall hit yet", 4, 0, -1, 1, 1},
      {"an option no table has", 9, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cChara& chara = MakeChara(1000, kFloorY1, 0, 1, c.start);
    chara.m_J1 = c.wall;
    // The target stands 200 dots to the chosen side on the same floor row.
    if (c.targetSide != 0) chara.SetTarget(&MakeChara(1000 + 200 * c.targetSide, kFloorY1));
    cFlowCommand command = MakeCommand(kCharaTurn, 1);
    command.m_Params.At(0) = c.option;
    cCommandInstance instance = Prepare(command, chara);
    ExecCharaCommand(chara, instance);
    EXPECT_EQ(chara.m_Direction, c.want);
  }
}

// The turn repeats every six steps, so steps 0, 6 and 12 turn the fixed walker right. Its facing
// is reset to left before each step so that only those steps show the turn. The free walker is
// never turned.
TEST_F(MoveTest, TurningRepeatsEveryTenthOfASecondAndOnlyWithFixedFacing) {
  cChara& fixed = MakeChara(1000, kFloorY1, 0, 1, 0);
  cChara& free = MakeChara(1000, kFloorY1, 0, 0, 0);
  cFlowCommand command = MakeCommand(kCharaTurn, 10);
  command.m_Params.At(0) = 1;
  cCommandInstance fixedTurn = Prepare(command, fixed);
  cCommandInstance freeTurn = Prepare(command, free);
  for (std::int32_t step = 0; step < 13; ++step) {
    fixed.m_Direction = 0;
    ExecCharaCommand(fixed, fixedTurn);
    ExecCharaCommand(free, freeTurn);
    EXPECT_EQ(fixed.m_Direction, step % 6 == 0 ? 1 : 0) << step;
    EXPECT_EQ(free.m_Direction, 0) << "a character without fixed facing is left alone";
  }
}

TEST_F(MoveTest, AJumpCommandJumpsWithTheSpeedOfItsHeight) {
  cChara& chara = MakeChara(1000, kFloorY1);
  chara.m_J2 = 0;  // standing
  cFlowCommand command = MakeCommand(kCharaJump, 1);
  // Parameter 2 holds the height, 3, and the jump must use exactly the speed JumpSpeedForHbl
  // returns for it. That speed is negative, meaning upward.
  command.m_Params.At(2) = 3;
  cCommandInstance instance = Prepare(command, chara);
  ExecCharaCommand(chara, instance);
  EXPECT_EQ(chara.m_Vy, chara.JumpSpeedForHbl(3));
  EXPECT_LT(chara.m_Vy, 0);
  EXPECT_EQ(instance.m_StepCounter, 1);
}

// The arguments are the character, vx, vy, the facing request, the instance, the move and the
// force flag. Force overrides a fixed facing, but the move's keep-facing flag wins even over
// force.
TEST_F(MoveTest, AMoveVelocityTurnsTheCharacterOnlyWhereAllowed) {
  struct Case {
    const char* name;
    std::uint8_t fixed;
    std::int32_t force;
    std::uint8_t keepFacing;
    std::int32_t request;
    std::int32_t want;  // from facing left
  };
  const Case cases[] = {
      {"free, asked right", 0, 0, 0, kRequestRight, 1},
      {"free, kept", 0, 0, 0, kRequestKeep, 0},
      {"fixed", 1, 0, 0, kRequestRight, 0},
      {"fixed but forced", 1, 1, 0, kRequestRight, 1},
      {"the move keeps the facing", 0, 1, 1, kRequestRight, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cChara& chara = MakeChara(1000, kFloorY1, 0, c.fixed, 0);
    cEdMove move;
    move.m_KeepFacing = c.keepFacing;
    cCommandInstance instance;
    ApplyMoveVelocity(chara, 0, 0, c.request, instance, move, c.force);
    EXPECT_EQ(chara.m_Direction, c.want);
  }
}

TEST_F(MoveTest, AMoveVelocityBrakesByItsFactorAndSetsTheMovingPattern) {
  cChara& flyer = MakeChara(1000, 500, 2);
  cEdMove move;
  move.m_Inertia = 1;
  move.m_InertiaLimit = 30;
  move.m_BrakingFactor = 3.0;
  flyer.m_DriveX = -0.5;
  flyer.m_DriveY = 0.5;
  flyer.m_FrictionX = flyer.m_FrictionY = 1;
  cCommandInstance instance;
  // The drive X of -0.5 opposes the requested +1, so it brakes by 3/60 to -0.45 and friction stays
  // on. The drive Y agrees with its request, so it grows by 1/60 to about 0.517, and friction Y is
  // cleared.
  ApplyMoveVelocity(flyer, 1.0, 1.0, kRequestKeep, instance, move, 0);
  EXPECT_NEAR(flyer.m_DriveX, -0.5 + 3.0 / 60, kEps) << "braking";
  EXPECT_EQ(flyer.m_FrictionX, 1) << "friction helps a brake";
  EXPECT_NEAR(flyer.m_DriveY, 0.5 + 1.0 / 60, kEps);
  EXPECT_EQ(flyer.m_FrictionY, 0);
  EXPECT_EQ(flyer.m_Anime.Pattern(), 3) << "the flying pattern";

  cChara& walker = MakeChara(1000, kFloorY1);
  walker.m_Anime.SetPattern(0, 1);
  // With keep-animation set, the walker keeps its current pattern 0, and its command anime set
  // stays 0 instead of becoming the walking set.
  move.m_KeepAnimation = 1;
  ApplyMoveVelocity(walker, 1.0, 0, kRequestKeep, instance, move, 0);
  EXPECT_EQ(walker.m_Anime.Pattern(), 0);
  EXPECT_EQ(walker.m_CommandAnimeSet, 0);
}

}  // namespace
