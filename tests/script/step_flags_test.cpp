// Flows start again on every logic step, not once a frame: a hero walking by a key flow whose move
// takes no time covers the same ground per frame at every speed level of the stage, and a key flow
// without key repeat still starts once per press, its key latch holding through the frame's steps.
#include "platform/host/input_devices.h"
#include "project/ed_move.h"
#include "project/key_condition.h"
#include "project/save_data.h"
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

// A flow that adds 1 to the score on every start while right is pressed, with or without key repeat.
cFlow ScoreOnRight(std::uint8_t repeat) {
  cFlow flow = WalkRight(0);
  flow.m_KeyRepeat = repeat;
  flow.m_Commands.assign(1, CommandListTest::Chara(kCharaStatus, {0, 0, 0, 2, 3, 1, 0, 1}));
  return flow;
}

TEST_F(CommandListTest, AKeyFlowWithoutRepeatStartsOncePerPressAtEverySpeedLevel) {
  constexpr int kFramesHeld = 4;
  for (const std::int32_t level : {2, 3, 10}) {
    for (const std::uint8_t repeat : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "level " << level << ", repeat " << int{repeat});
      g_Stage.SetSpeedLevel(level);
      g_Stage.m_PlacedCharas.At(g_Stage.FindHeroRecord()).m_Flows.assign(1, ScoreOnRight(repeat));
      m_Scene->SetStage(0, 1);
      m_Scene->m_State = kPlayRunning;
      g_SaveData.m_Score = 0;
      // With repeat the flow starts on every step the key is held; without, on the first of a press.
      const std::int32_t perPress = repeat != 0 ? kFramesHeld * level : 1;
      for (std::int32_t press = 1; press <= 2; ++press) {
        HoldKeys({VK_RIGHT});
        for (int frame = 0; frame < kFramesHeld; ++frame) RunFrame();
        EXPECT_EQ(g_SaveData.m_Score, press * perPress);
        HoldKeys({});
        RunFrame();
        RunFrame();
        EXPECT_EQ(g_SaveData.m_Score, press * perPress);
      }
    }
  }
}

}  // namespace
}  // namespace scripttest
