// Flows start again on every logic step, not once a frame: a hero walking by a key flow whose move
// takes no time covers the same ground per frame at every speed level of the stage.
#include "platform/host/input_devices.h"
#include "project/ed_move.h"
#include "project/key_condition.h"
#include "tests/script/command_list_fixture.h"

namespace scripttest {
namespace {

constexpr int kSlotRight = 2;
constexpr std::uint8_t kMoveRight = 3;

// 直線移動 to the right at speed tenths of a dot per frame, taking no time, while right is held.
cFlow WalkRight(std::int16_t speed) {
  cFlowCommand move = CommandListTest::Chara(kCharaStraightMove);
  move.m_UseTime = 0;
  NewEdMove(move.m_Move);
  move.m_Move->m_Direction = kMoveRight;
  move.m_Move->m_Speed = speed;
  cKeyCondition keys;
  keys.m_KeyStates[kSlotRight] = kKeyHeld;
  keys.m_AnyHold = 1;
  keys.m_Combination = kKeysAll;
  cFlow flow;
  flow.m_Trigger = kTriggerAlways;
  flow.m_KeyRepeat = 1;
  flow.m_KeyConditions.assign(1, keys);
  flow.m_Commands.assign(1, move);
  return flow;
}

TEST_F(CommandListTest, AMoveTakingNoTimeWalksAsFarPerFrameAtEverySpeedLevel) {
  for (const std::int32_t level : {1, 2, 10}) {
    SCOPED_TRACE(level);
    g_Stage.SetSpeedLevel(level);
    g_Stage.m_PlacedCharas.At(g_Stage.FindHeroRecord()).m_Flows.assign(1, WalkRight(30));
    m_Scene->SetStage(0, 1);
    m_Scene->m_State = kPlayRunning;
    HoldKeys({VK_RIGHT});
    RunFrame();  // the first frame of the press
    const double before = Hero().m_X1;
    for (int frame = 0; frame < 10; ++frame) RunFrame();
    EXPECT_NEAR(Hero().m_X1 - before, 30.0, 1e-9);
  }
}

}  // namespace
}  // namespace scripttest
