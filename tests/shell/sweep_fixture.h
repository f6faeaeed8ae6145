#pragma once
// The sweeps of hostile numbers through stage play: the program started once in this process on the
// sample game, headless, up to its play scene with the stage pictures loaded; then each case in a
// child process of its own that starts the case's stage as the program starts a stage named on its
// command line (the play scene entered again, as after a stage played to its end), plays a few
// frames through the game thread and the window loop, and closes in order. A child that a sanitizer
// stops, that a signal ends, that does not end within the time bound (a hang) or whose stage never
// ran the markers its flows start with, is a failure of its case, written with what stopped it; the
// sweep goes on with the next case.
#include <gtest/gtest.h>
#include <malloc.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/message_queue.h"
#include "platform/host/clock.h"
#include "platform/host/screen.h"
#include "platform/host/text_codec.h"
#include "platform/host/trace.h"
#include "platform/services/log.h"
#include "platform/services/record.h"
#include "play/map_cells.h"
#include "play/play_scene.h"
#include "project/command_vocabulary.h"
#include "project/common_palette.h"
#include "project/flow.h"
#include "project/flow_command.h"
#include "project/load_context.h"
#include "project/stage_data.h"
#include "script/event_scripts.h"
#include "shell/app_state.h"
#include "shell/game_loop.h"
#include "shell/headless.h"
#include "shell/main_window.h"
#include "shell/run_options.h"
#include "shell/scene_manager.h"
#include "shell/startup.h"
#include "shell/startup_steps.h"
#include "shell/system_ini.h"
#include "shell/window_loop.h"
#include "tests/shell/stall_report.h"
#include "tests/support/child_process.h"
#include "tests/support/game_folder.h"
#include "tools/sample_game.h"
#include "tools/sample_parts.h"
#include "tools/sample_records.h"

namespace sweep {

namespace fs = std::filesystem;

// The values every number is tried at, by the width it has in its record: the smallest, -1 and the
// largest it holds, and for 32-bit numbers 10^9 too (large, yet far from overflowing by itself).
inline std::vector<std::int64_t> ValuesOfWidth(int bytes) {
  if (bytes == 1) return {INT8_MIN, -1, INT8_MAX};
  if (bytes == 2) return {INT16_MIN, -1, INT16_MAX};
  return {INT_MIN, -1, INT_MAX, 1000000000};
}

// A floating-point member (a move's braking factor) is tried at these.
inline std::vector<double> FloatValues() {
  return {std::numeric_limits<double>::lowest(), -1.0, std::numeric_limits<double>::max(), 1e9,
          std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
}

// value written into an integer of bytes bytes at at, as the file would hold it (low bytes kept).
inline void PokeInteger(void* at, int bytes, std::int64_t value) {
  auto* out = static_cast<unsigned char*>(at);
  const auto bits = static_cast<std::uint64_t>(value);
  for (int b = 0; b < bytes; ++b) out[b] = static_cast<unsigned char>(bits >> (8 * b));
}

// One number of a registered record: its position in the record's field list and its width.
struct sNumber {
  int field;
  std::uint32_t element;
  int bytes;
};

// Every registered number of record (each element of an array field), in registration order.
inline std::vector<sNumber> NumbersOf(cDataRecord& record) {
  std::vector<sNumber> numbers;
  for (int f = 0; f < record.Fields().Size(); ++f) {
    const FieldDesc& desc = record.Fields().At(f);
    for (std::uint32_t e = 0; e < desc.count; ++e) numbers.push_back({f, e, desc.elemSize});
  }
  return numbers;
}

inline void* NumberAddress(cDataRecord& record, const sNumber& number) {
  const FieldDesc& desc = record.Fields().At(number.field);
  return static_cast<unsigned char*>(desc.data) + static_cast<std::size_t>(number.element) * static_cast<std::size_t>(number.bytes);
}

inline std::string ValueText(std::int64_t value) { return std::to_string(value); }

// The sounds the stage's markers play (database sounds, as the trace names them: after the 16 of
// the system), so that the trace shows which flows reached the command under test.
constexpr std::int32_t kActorMarkerSound = kSoundOneUp;
constexpr std::int32_t kHeroMarkerSound = kSoundGoal;
constexpr std::int32_t kItemMarkerSound = kSoundStomp;
constexpr std::int32_t kSystemSounds = 16;

// 効果音の再生 of sound, played wherever the object is: the marker a flow starts with.
inline cFlowCommand MarkerSound(std::uint8_t set, std::int32_t sound) {
  cFlowCommand command;
  command.m_CommandSet = set;
  command.m_CommandNumber = set == kCharaCommandSet ? std::uint8_t{kCharaSound} : std::uint8_t{kFlowSound};
  command.m_Params.assign(CommandParamCount(command.m_CommandSet, command.m_CommandNumber), 0);
  command.m_Params.At(0) = sound;
  command.m_SoundOnScreenOnly = 0;
  return command;
}

// One case: what its actor runs (the hero runs it too) and what the item it puts in the stage's
// palette does to the hero, each after a marker; what changes the project for it and undoes that
// again, in this process, around the run that plays it.
struct sCase {
  std::string name;
  std::vector<cFlowCommand> charaCommands;
  std::vector<cFlowCommand> itemCommands;
  std::function<void()> apply;
  std::function<void()> undo;
};

// What every run of a series shares: the stage's own content (its flows are those of an extra
// case, marked like the others), what the parent does once a run's changes are applied, what the
// child does before the stage starts, and whether the play scene is made anew (its pictures loaded
// again) instead of entered again.
struct sRunSetup {
  sCase content;
  std::function<void(cStageData&)> alter;
  std::function<void()> commit;
  std::function<void()> beforeStart;
  bool enterAfresh = false;
};

// The stage of a run: 20 x 15 cells (one screen), a floor on rows 13 and 14; the hero on it at
// column 1, running every case's commands side by side; one flying actor per case in a grid above
// the floor, facing the hero; a bystander with character ID 7 at column 18; per case with item
// commands an item lying on the hero's cell and an entry of the stage's palette, which the hero's
// flow takes again on every step. No banners; a time limit; one plain background layer.
constexpr int kStageWidth = 20;
constexpr int kStageHeight = 15;
constexpr int kFloorRow = 13;
constexpr int kHeroColumn = 1;
constexpr int kBystanderColumn = 18;
constexpr std::uint8_t kBystanderId = 7;
// The actors' grid: kActorColumns a row, two cells apart, two rows apart.
constexpr int kActorColumns = 8;
// Cases played by one run (one actor each).
constexpr int kBatch = 48;
// Each actor's second flow, run only by フローの操作 (ID "B").
constexpr std::uint8_t kSpareFlowId = 2;

// In a folder of their own: the start of a stage by name looks through its folder for numbered
// copies.
inline const char* const kSweepStage = "data\\sweep\\sweep.stg4";
inline const char* const kBaseStage = "data\\sweep\\base.stg4";

// A character of the sample's palette with its own values and no inheritance, at (x, y).
inline cCharaDef OwnChara(SampleChara chara, int x, int y) {
  cCharaDef def = SampleCharaDef(chara);
  def.m_PosX = static_cast<std::int16_t>(x);
  def.m_PosY = static_cast<std::int16_t>(y);
  def.m_StoredWord = 0xFFFFFFFFu;
  def.m_Flows.clear();
  return def;
}

inline cFlow AlwaysFlow(std::vector<cFlowCommand> commands) {
  cFlow flow;
  flow.m_Trigger = kTriggerAlways;
  flow.m_Commands.assign(commands.begin(), commands.end());
  return flow;
}

inline cFlowCommand ParamCommand(std::uint8_t set, std::uint8_t number, std::initializer_list<std::int32_t> params) {
  cFlowCommand command;
  command.m_CommandSet = set;
  command.m_CommandNumber = number;
  command.m_Params.assign(CommandParamCount(set, number), 0);
  int i = 0;
  for (std::int32_t v : params) command.m_Params.At(i++) = v;
  return command;
}

// An actor's and the hero's flow: 効果音の再生 (the marker), ターゲットの設定 (the hero, so that
// the commands that need a target have one), then the commands.
inline cFlow CaseFlow(std::int32_t marker, const std::vector<cFlowCommand>& commands) {
  std::vector<cFlowCommand> all = {MarkerSound(kCharaCommandSet, marker), ParamCommand(kCharaCommandSet, kCharaSetTarget, {})};
  all.insert(all.end(), commands.begin(), commands.end());
  return AlwaysFlow(all);
}

// Commands that take time run side by side, so that every case's commands start on the first step.
inline void SideBySide(std::vector<cFlowCommand>& commands) {
  for (cFlowCommand& command : commands)
    if (command.m_UseTime != 0 && command.m_Parallel == 0) command.m_Parallel = 1;
}

inline void BuildSweepStage(cStageData& stage, const std::vector<const sCase*>& cases, const sRunSetup& setup) {
  stage.Reset();
  stage.m_Name = "sweep";
  SetSampleStageSize(stage, kStageWidth, kStageHeight);
  stage.SetField(static_cast<StageField>(31), 0);  // no stage-number banner
  stage.SetField(kStartBanner, 0);
  stage.SetField(kStatusBarShown, 1);
  stage.SetField(static_cast<StageField>(13), 1);  // a time limit
  stage.SetField(static_cast<StageField>(14), 300);
  stage.m_PlacedBlocks.clear();
  stage.m_PlacedCharas.clear();
  stage.m_PlacedItems.clear();
  stage.m_PaletteItems.resize(1);
  for (int x = 0; x < kStageWidth; ++x) {
    stage.m_PlacedBlocks.push_back(PlacedBlock(kBlockGroundTop, x, kFloorRow));
    stage.m_PlacedBlocks.push_back(PlacedBlock(kBlockGround, x, kFloorRow + 1));
  }

  std::vector<const sCase*> all = {&setup.content};
  all.insert(all.end(), cases.begin(), cases.end());
  std::vector<cFlowCommand> heroCommands;
  int actors = 0;
  cFlow spare = AlwaysFlow({});
  spare.m_Trigger = kTriggerNone;
  spare.m_FlowId = kSpareFlowId;
  cFlowCommand wait = ParamCommand(kCharaCommandSet, kCharaWait, {});
  wait.m_UseTime = 1;
  spare.m_Commands.push_back(wait);
  for (const sCase* c : all) {
    heroCommands.insert(heroCommands.end(), c->charaCommands.begin(), c->charaCommands.end());
    if (!c->charaCommands.empty()) {
      cCharaDef actor = OwnChara(kCharaFlyerDef, 3 + actors % kActorColumns * 2, 1 + actors / kActorColumns * 2);
      ++actors;
      actor.m_Facing = 0;
      actor.m_FixedFacing = 1;
      actor.m_MaxSp = 10;
      std::vector<cFlowCommand> commands = c->charaCommands;
      SideBySide(commands);
      actor.m_Flows.push_back(CaseFlow(kActorMarkerSound, commands));
      actor.m_Flows.push_back(spare);
      stage.m_PlacedCharas.push_back(actor);
    }
    if (!c->itemCommands.empty()) {
      cItemDef item = SampleItemDef(kItemCoin);
      item.m_Sound = 0;
      item.m_Obtainability = kItemAnyTimes;
      item.m_Commands.clear();
      item.m_Commands.push_back(MarkerSound(kFlowCommandSet, kItemMarkerSound));
      for (const cFlowCommand& command : c->itemCommands) item.m_Commands.push_back(command);
      heroCommands.push_back(ParamCommand(kCharaCommandSet, kCharaGetItem, {1, stage.m_PaletteItems.Size()}));
      stage.m_PaletteItems.push_back(item);
      item.m_PosX = kHeroColumn;
      item.m_PosY = kFloorRow - 1;
      stage.m_PlacedItems.push_back(item);
    }
  }
  SideBySide(heroCommands);
  cCharaDef hero = OwnChara(kCharaHeroDef, kHeroColumn, kFloorRow - 1);
  hero.m_Flows.push_back(CaseFlow(kHeroMarkerSound, heroCommands));
  // The hero first: the stage's hero is its first player-operated character.
  stage.m_PlacedCharas.insert(stage.m_PlacedCharas.begin(), hero);

  cCharaDef bystander = OwnChara(kCharaSignDef, kBystanderColumn, kFloorRow - 1);
  bystander.m_CharaId = kBystanderId;
  stage.m_PlacedCharas.push_back(bystander);

  cBgLayer layer;
  layer.SetDefaults();
  stage.m_BgLayers.clear();
  stage.m_BgLayers.push_back(layer);
  if (setup.alter) setup.alter(stage);
}

// The exit code of a child whose stage did not start.
constexpr int kStageDidNotStart = 90;

// Frames a run plays: the fade-in, the ready state and play. The bound on a run's real time is far
// beyond what one takes (a fraction of a second under the sanitizers) and far below what a hang
// would take.
constexpr int kRunFrames = 8;
constexpr int kRunSeconds = 20;
// The fades of the sweep take a frame each: they only change what is shown.
constexpr std::int32_t kQuickFade = 255;

class SweepTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    ASSERT_TRUE(WriteSampleGame(m_Folder));
    InitRecordSettings();
    PrepareGame();
    ASSERT_EQ(ReportLogOpen((m_Folder / "Report_Game.txt").string()), 1);
    ASSERT_TRUE(Options({}));
    InstallEventScripts();
    BindWindowThread();
    // Nobody looks at the frames: a screen of one pixel takes them without copying each whole.
    g_MainWindow.Create(std::make_unique<cHeadlessScreen>(1, 1));
    // The stage started here only brings the play scene up: every run replaces it.
    fs::create_directories(m_Folder / "data" / "sweep");
    WriteStage(kBaseStage, {}, sRunSetup{});
    ASSERT_TRUE(InitGame(kBaseStage, SW_SHOWNORMAL));
    g_Initialised = 1;
    g_SceneManager.m_FadeSpeed = kQuickFade;
    ASSERT_EQ(g_SceneManager.Frame(), 1);
    ASSERT_NE(g_PlayScene, nullptr);
    ASSERT_FALSE(g_PlayScene->Failed());
    // Each run builds the map of its own stage: the base stage's map goes now, once, so that no run
    // copies the pages it lies on only to free it, and its memory goes back to the system.
    g_MapCells.clear();
    g_MapCells.shrink_to_fit();
    malloc_trim(0);
    // What the start posted to the window (its activation among it) waits for the runs' window
    // loops.
  }

  void TearDown() override {
    UnInitGame();
    g_Initialised = 0;
    g_MainWindow.ReleaseScreen();
    g_hMainWnd.store(nullptr);
    UnbindWindowThread();
    UninstallEventScripts();
    ResetHeadless();
    UseSteadyClock();
    g_RunOptions = RunOptions{};
    while (MainWindowQueue().TryTake()) {
    }
    GameFolderTest::TearDown();
  }

  // Changes of the sample game before the program starts on it.
  virtual void PrepareGame() {}

  // The cases in runs of kBatch. A run that fails is played again case by case, so that each case
  // that fails on its own is named with its reason; a run whose cases all pass alone is named whole.
  void PlayCases(const std::vector<sCase>& cases, const sRunSetup& setup = {}) {
    for (std::size_t first = 0; first < cases.size(); first += kBatch) {
      std::vector<const sCase*> run;
      for (std::size_t i = first; i < cases.size() && i < first + kBatch; ++i) run.push_back(&cases[i]);
      m_Cases += static_cast<int>(run.size());
      const std::string why = PlayRun(run, setup);
      if (why.empty()) continue;
      if (run.size() == 1) {
        m_Failures.push_back(run[0]->name + ": " + why);
        continue;
      }
      int alone = 0;
      for (const sCase* c : run) {
        const std::string single = PlayRun({c}, setup);
        if (!single.empty()) m_Failures.push_back(c->name + ": " + single);
        alone += !single.empty();
      }
      if (alone == 0) {
        std::string names;
        for (const sCase* c : run) names += "\n  " + c->name;
        m_Failures.push_back("these cases together:" + names + "\n" + why);
      }
    }
  }

  // What the sweep found, one case a paragraph.
  std::string Findings() const {
    std::string text;
    for (const std::string& f : m_Failures) text += f + "\n";
    return text;
  }

  int m_Cases = 0;
  std::vector<std::string> m_Failures;

 private:
  // The run's options as the command line gives them to the program.
  static bool Options(std::vector<std::string> more) {
    std::vector<std::string> args = {"player", "--headless"};
    args.insert(args.end(), more.begin(), more.end());
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::string error;
    g_RunOptions = RunOptions{};
    if (!ParseRunOptions(static_cast<int>(argv.size()), argv.data(), &g_RunOptions, &error)) return false;
    return StartHeadless(g_RunOptions, &error);
  }

  // The run's stage written with the program's own writer, its references checked against the
  // project as this process holds it.
  static void WriteStage(const char* path, const std::vector<const sCase*>& cases, const sRunSetup& setup) {
    cStageData stage;
    BuildSweepStage(stage, cases, setup);
    cPaletteBinding binding(LoadContext().stagePalette, stage.View());
    ASSERT_EQ(stage.SaveFile(path), 1) << path;
  }

  // One run in a child; empty when it ran clean, else why not.
  std::string PlayRun(const std::vector<const sCase*>& cases, const sRunSetup& setup) {
    for (const sCase* c : cases)
      if (c->apply) c->apply();
    if (setup.commit) setup.commit();
    WriteStage(kSweepStage, cases, setup);
    const fs::path errors = m_Folder / "run_errors.txt";
    const fs::path trace = m_Folder / "run_trace.txt";
    std::string why;
    {
      cChildProcess child([&] { return PlayInChild(setup, trace); }, errors);
      const std::optional<ChildEnd> end = child.WaitWithin(kRunSeconds * 1000);
      if (!end)
        why = "no end within " + std::to_string(kRunSeconds) + " s (a hang); where its threads stood:\n" +
              StackTops(ThreadStacks(child.Pid()));
      else if (end->signal != 0)
        why = "ended by signal " + std::to_string(end->signal) + "\n" + Excerpt(errors);
      else if (end->code == kStageDidNotStart)
        why = "its stage did not start\n" + Excerpt(errors);
      else if (end->code != 0)
        why = "exit code " + std::to_string(end->code) + "\n" + Excerpt(errors);
      else
        why = MissingMarkers(cases, setup, trace);
    }
    for (auto c = cases.rbegin(); c != cases.rend(); ++c)
      if ((*c)->undo) (*c)->undo();
    return why;
  }

  // The child: the run's own start (the database read again, say), the frame count, the stage
  // started as a stage named on the command line, then the program's game and window threads until
  // the close that the frame count brings.
  static int PlayInChild(const sRunSetup& setup, const fs::path& trace) {
    if (setup.beforeStart) setup.beforeStart();
    if (!OpenTrace(trace.string())) return kStageDidNotStart;
    if (!Options({"--frames", std::to_string(kRunFrames)})) return kStageDidNotStart;
    g_SystemIni.FreeStage = kSweepStage;
    if (!StartDirectStage() || g_SystemIni.FreeStage.empty()) return kStageDidNotStart;
    if (setup.enterAfresh) {
      g_SceneManager.DeleteScenes();
    } else if (cScene* play = g_SceneManager.Scene(kScenePlay)) {
      // As after a stage played to its end: the scene enters again, its pictures kept.
      g_SceneManager.m_Previous = kScenePlay;
      play->m_State = cScene::kNotEntered;
    }
    // The stage is set up before the program's threads run, as the first frame of the start-up
    // does; a page this process shares with the sweep's is copied more cheaply while it has one
    // thread.
    if (g_SceneManager.Frame() == 0) return kStageDidNotStart;
    const std::intptr_t code = RunStartedGame();
    std::fflush(nullptr);
    return code == 0 ? 0 : 1;
  }

  // The marker sounds that the run's flows must have played: its stage ran them.
  static std::string MissingMarkers(const std::vector<const sCase*>& cases, const sRunSetup& setup,
                                    const fs::path& trace) {
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    auto played = [&](std::int32_t sound) {
      return all.find("sound play " + std::to_string(kSystemSounds + sound) + " ") != std::string::npos;
    };
    bool actors = !setup.content.charaCommands.empty(), items = !setup.content.itemCommands.empty();
    for (const sCase* c : cases) {
      actors |= !c->charaCommands.empty();
      items |= !c->itemCommands.empty();
    }
    std::string missing;
    if (actors && !played(kActorMarkerSound)) missing += " no actor's flow ran;";
    if (!played(kHeroMarkerSound)) missing += " the hero's flow never ran;";
    if (items && !played(kItemMarkerSound)) missing += " no item's commands ran;";
    return missing;
  }

  // The first frames of each thread of a stack listing, each cut to a line's width.
  static std::string StackTops(const std::string& stacks) {
    std::istringstream in(stacks);
    std::string text, line;
    int frame = 0;
    while (std::getline(in, line)) {
      if (line.starts_with("Thread ")) frame = 0;
      else if (!line.starts_with("#") || ++frame > 8) continue;
      text += "    " + line.substr(0, 160) + "\n";
    }
    return text;
  }

  // The lines of a sanitizer's or the program's report that say what stopped the child.
  static std::string Excerpt(const fs::path& errors) {
    std::ifstream in(errors);
    std::string text, line;
    int frames = 0;
    while (std::getline(in, line)) {
      const bool frame = line.find("    #") == 0;
      if (frame && ++frames > 8) continue;
      if (frame || line.find("runtime error") != std::string::npos || line.find("ERROR:") != std::string::npos ||
          line.find("SUMMARY:") != std::string::npos)
        text += "    " + line + "\n";
    }
    return text;
  }
};

}  // namespace sweep
