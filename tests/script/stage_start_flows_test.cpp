// Flows of the before-stage-start trigger at the stage set-up: one that starts itself, or two that
// start each other, run their commands once each instead of starting over inside themselves; many
// that start each other stop after a bounded number of walks.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/sound_effects.h"
#include "play/chara.h"
#include "project/command_vocabulary.h"
#include "project/flow.h"
#include "script/stage_commands.h"
#include "tests/script/scripted_play_fixture.h"
#include "tests/support/work_bound.h"

namespace {

constexpr std::uint8_t kIdA = 1;

cFlowCommand Parallel(std::uint8_t number, std::initializer_list<std::int32_t> params) {
  cFlowCommand c;
  c.m_CommandSet = kCharaCommandSet;
  c.m_CommandNumber = number;
  c.m_Parallel = 1;
  c.m_Params.assign(CommandParamCount(kCharaCommandSet, number), 0);
  std::int32_t i = 0;
  for (std::int32_t v : params) c.m_Params.At(i++) = v;
  return c;
}
// Heard before the presence pass has found the character on the screen.
cFlowCommand Sound(std::int32_t number) {
  cFlowCommand c = Parallel(kCharaSound, {number});
  c.m_SoundOnScreenOnly = 0;
  return c;
}
cFlowCommand Start(std::int32_t scope, std::int32_t id = 0) {
  return Parallel(kCharaFlowControl, {kFlowOpStart, scope, id});
}

cFlow BeforeStart(std::uint8_t id, std::initializer_list<cFlowCommand> commands) {
  cFlow flow;
  flow.m_Trigger = kTriggerBeforeStageStart;
  flow.m_FlowId = id;
  flow.m_Commands.assign(commands.begin(), commands.end());
  return flow;
}

class StageStartFlowsTest : public scripttest::ScriptedPlaySceneTest {
 protected:
  std::string ReportLines() const {
    std::ifstream in(m_Folder / "Report_Game.txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(StageStartFlowsTest, AFlowStartedAgainDuringItsCommandsIsLeftToFinishThem) {
  struct Case {
    const char* name;
    std::vector<cFlow> flows;
    std::vector<int> sounds;  // project sound numbers, in the order played
  };
  const Case cases[] = {
      {"itself", {BeforeStart(0, {Sound(1), Start(kFlowScopeThis), Sound(2)})}, {1, 2}},
      {"itself by its ID", {BeforeStart(kIdA, {Sound(1), Start(kFlowScopeById, kIdA), Sound(2)})}, {1, 2}},
      // The second runs inside the first and leaves the first alone; it is not started a second time.
      {"each other",
       {BeforeStart(kIdA, {Sound(1), Start(kFlowScopeOthers), Sound(2)}),
        BeforeStart(0, {Sound(3), Start(kFlowScopeOthers), Sound(4)})},
       {1, 3, 4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cCharaDef def = CharaDef();
    def.m_PosX = 8;
    def.m_PosY = kFloorRow - 1;
    def.m_Flows.assign(c.flows.begin(), c.flows.end());
    const cCharaDef hero = g_Stage.m_PlacedCharas.At(g_Stage.FindHeroRecord());
    g_Stage.m_PlacedCharas.assign(1, hero);
    g_Stage.m_PlacedCharas.push_back(def);
    m_Sounds.clear();
    m_Scene->SetStage(0, 1);
    ASSERT_EQ(g_CharaList.Size(), 1);
    std::vector<int> sounds;
    for (int sound : m_Sounds) sounds.push_back(sound - kProjectSoundOffset);
    EXPECT_EQ(sounds, c.sounds);
    for (const cFlowRunner& runner : g_CharaList.begin()->m_Runners) {
      EXPECT_EQ(runner.m_Running, 0);
      EXPECT_EQ(runner.m_RunningBeforeStart, 0);
    }
  }
  // Reported the first time only.
  const std::string lines = ReportLines();
  const std::string line = "started again while running its commands";
  const std::size_t first = lines.find(line);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(lines.find(line, first + 1), std::string::npos);
}

// Twelve flows that each start all the others would walk every order of themselves (12! walks): the
// starts from inside one outermost walk are bounded, and the stage is set up at once.
TEST_F(StageStartFlowsTest, FlowsStartingEachOtherStopAtABoundedNumberOfWalks) {
  cCharaDef def = CharaDef();
  def.m_PosX = 8;
  def.m_PosY = kFloorRow - 1;
  for (int k = 0; k < 12; ++k) def.m_Flows.push_back(BeforeStart(0, {Sound(1), Start(kFlowScopeOthers)}));
  g_Stage.m_PlacedCharas.push_back(def);
  m_Sounds.clear();
  const auto start = ThreadProcessorTime();
  m_Scene->SetStage(0, 1);
  EXPECT_LT(ThreadProcessorTime() - start, std::chrono::seconds(5));
  EXPECT_GE(m_Sounds.size(), 12u) << "every flow walked at least once";
  EXPECT_LE(m_Sounds.size(), 12u * 1000u);
  for (const cFlowRunner& runner : g_CharaList.begin()->m_Runners) EXPECT_EQ(runner.m_Running, 0);
}

}  // namespace
