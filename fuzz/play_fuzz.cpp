// Stage play of what the fuzzer gives (fuzz/play_input.h): one table file of the sample game's
// database replaced, the project read again as start-up reads it, the stage file loaded as the
// loader thread loads it, the play scene's SetStage, kFrames frames of logic with the input's keys
// held and one DrawStage, headless. The attempt is recorded as a replay, which is saved, read back
// and played again: every frame of the play-back must have the state digest of the play's.
//
// Blocking commands (messages, game waits, effects run to their end) set up what they show and
// return at once: the pause thread, which would wait for keys or for as long as the stage asks, is
// not started (the message shutdown has begun), so no input can hold the target still.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/play_input.h"
#include "platform/display/display.h"
#include "platform/display/font.h"
#include "platform/display/palette.h"
#include "platform/host/clock.h"
#include "platform/host/glyphs.h"
#include "platform/host/input_devices.h"
#include "platform/host/message_queue.h"
#include "platform/host/screen.h"
#include "platform/input/input.h"
#include "platform/services/record.h"
#include "platform/services/timers.h"
#include "play/play_scene.h"
#include "play/stage_bitmaps.h"
#include "play/stage_draw.h"
#include "play/state_digest.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/database_derived.h"
#include "project/database_frames.h"
#include "project/effect_players.h"
#include "project/load_context.h"
#include "project/replay.h"
#include "project/save_data.h"
#include "project/stage_data.h"
#include "project/surface_descriptors.h"
#include "project/system_data.h"
#include "shell/app_state.h"
#include "shell/replay_check.h"
#include "shell/run_options.h"
#include "shell/scene_manager.h"
#include "shell/startup.h"
#include "tools/sample_game.h"

namespace {

// Frames of logic a play runs: a second, ten logic steps a frame at the usual speed level.
constexpr int kFrames = 60;
constexpr char kStagePath[] = "data\\stg4\\fuzz.stg4";
constexpr char kReplayPath[] = "user_data\\rpl4\\fuzz.rpl4_556";
// The stage the play surfaces are first loaded with.
constexpr char kFirstStage[] = "data\\stg4\\fall.stg4";
// The seed of every recorded attempt (the --seed of a headless run).
constexpr std::uint32_t kTrySeed = 20240;
// The keys of the key layout in its order: the arrows, then buttons 1 to 8.
constexpr std::array<int, 12> kLayoutKeys = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};

cHeadlessScreen s_Screen(640, 480);
cScriptedInputSource s_Keys;
// Entered once, it loaded the play surfaces and keeps them; every play has a scene of its own.
std::unique_ptr<cPlayScene> s_SurfaceOwner;
// The sample's table files, put back after every input.
std::array<std::vector<std::uint8_t>, kPlayTables.size()> s_SampleTables;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "play_fuzz: %s\n", what);
  std::abort();
}

// The database and what start-up derives from it, then the common palette checked against it: the
// start-up's order. False when the project does not load (start-up would stop there).
bool LoadProject() {
  g_Database.SetDefaults();
  if (!g_Database.LoadDatabase()) return false;
  DeriveDatabaseTables(g_Database, g_AnimeFrameLists, g_EffectFrameLists, g_CharaEffectTemplates,
                       g_CharaEffectTemplatesReversed, g_ScrEffectTemplates, g_ScrEffectTemplatesReversed);
  cLoadContext& context = LoadContext();
  context.database = DatabaseSizesOf(g_Database);
  context.swordTypes = &g_Database.m_SwordTypes;
  g_CommonPalette = cCommonPalette();
  return g_CommonPalette.LoadFile(ProjectPathTable[kPathCommonPalette].c_str()) != 0 && !LastRecordReadDamaged();
}

// The stage file into g_Stage and its header copy, as a stage start from free play loads it.
bool LoadStage(const char* path) {
  g_SaveData.Reset();
  g_Stage.m_FileName = path;
  if (!CheckStageEndMarker(path) || !StageLoaderThreadProc(nullptr) || !g_Stage.HasHero()) return false;
  g_PlayState.CopyHeaderFrom(g_Stage);
  g_PlayState.FreeRecordLists();
  return true;
}

// What every play starts from: the clock, the timers and player 1's input as a new start leaves them.
void ResetPlayer() {
  UseVirtualClock(0);
  ResetTimers();
  s_Keys.ReleaseKeys();
  g_Inputs.assign(1, cInput());
  g_Inputs[0].InitKeyHistories();
  g_Inputs[0].SetRepeat(18, 6);
}

// Player 1's keys of frame n: the arrows held throughout, the buttons pressed on every other frame
// so that each press is a new one.
void HoldKeys(std::uint16_t keys, int n) {
  const std::uint16_t held = n % 2 == 0 ? keys : static_cast<std::uint16_t>(keys & kPlayArrowKeys);
  for (std::size_t k = 0; k < kLayoutKeys.size(); ++k) s_Keys.SetKey(kLayoutKeys[k], (held >> k & 1) != 0);
}

// One play of g_Stage in a scene of its own: SetStage, the frames of logic (until one ends the play)
// and one drawn frame. The state digest after each of them; a replay's play-back gives those before
// its round ended (its death shown, its stage cleared), as the replay check of headless runs does,
// since a play goes on differently from there.
std::vector<StateDigest> Play(std::uint16_t keys) {
  ResetPlayer();
  std::vector<StateDigest> digests;
  const std::uint32_t rounds = g_ReplayRoundsEnded;
  const auto take = [&] {
    if (g_ReplayRoundsEnded == rounds) digests.push_back(ComputeStateDigest(kScenePlay));
  };
  cPlayScene scene;
  scene.SetStage(0, 0);
  if (scene.Failed()) return digests;
  scene.m_State = kPlayRunning;
  for (int n = 0; n < kFrames; ++n) {
    HoldKeys(keys, n);
    g_SceneManager.PollInput();
    const bool goesOn = scene.RunFrameLogic();
    take();
    if (!goesOn) break;
  }
  DrawStage(1, 0, 1, 0);
  take();
  return digests;
}

// The recorded attempt saved as a replay, read back and played back.
std::vector<StateDigest> PlayBack(std::uint16_t keys) {
  if (!g_ReplayRecord.WriteReplayFile(kReplayPath, g_Stage, g_PlayState, g_StageStartSave))
    Fail("the replay of the attempt was not written");
  g_SaveData.Reset();
  if (!g_ReplayRecord.ReadReplayFile(kReplayPath, g_Stage, g_PlayState, g_SaveData))
    Fail("the replay of the attempt did not read back");
  g_Stage.m_FileName = kReplayPath;
  g_SceneManager.m_TitleChoice = kTitleChoiceReplay;
  std::vector<StateDigest> digests = Play(keys);
  g_SceneManager.m_TitleChoice = kTitleFreePlay;
  return digests;
}

// Every frame the play-back shows must be the play's.
void CheckReplay(const std::vector<StateDigest>& played, const std::vector<StateDigest>& replayed) {
  for (std::size_t n = 0; n < replayed.size(); ++n) {
    if (n < played.size() && replayed[n].m_Total == played[n].m_Total) continue;
    const StateDigest expected = n < played.size() ? played[n] : StateDigest{};
    std::fprintf(stderr, "play_fuzz: frame %zu of the replay is not the play's (%s)\n", n + 1,
                 DifferingAreas(expected, replayed[n]).c_str());
    std::abort();
  }
}

void PutBackTable(std::size_t table) {
  const std::vector<std::uint8_t>& bytes = s_SampleTables[table];
  WriteFuzzFile(ProjectPathTable[kPlayTables[table]], bytes.data(), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzInitGameFolder();
  if (!WriteSampleGame(".")) Fail("the sample game was not written");
  std::filesystem::create_directories("user_data/rpl4");
  for (std::size_t i = 0; i < kPlayTables.size(); ++i) s_SampleTables[i] = ReadFuzzFile(ProjectPathTable[kPlayTables[i]]);

  // Start-up: the project, the settings and the display with its palette, key and fonts.
  if (!LoadProject()) Fail("the sample project did not load");
  if (g_System.LoadFile(ProjectPathTable[kPathSystem].c_str()) == 0 || LastRecordReadDamaged())
    Fail("System.dat did not load");
  g_System.m_ReplayRecording = 1;
  if (!DDInit(0, &s_Screen, 640, 480, 32, 0, 1, 1, 60, 1, g_SurfaceTable, g_SurfaceDescriptors, kSurfaceTableSize))
    Fail("no display");
  if (!DDLoadPaletteFromFile(g_Palette, g_SurfaceDescriptors[0].name, 1) || !DDSetTransmit(g_SurfaceDescriptors[0].name))
    Fail("no palette");
  SetFontFileOverride(FUZZ_FONT_FILE);
  CreateGameFonts(g_System.FontFace(), g_System.m_MessageFontLetters, g_System.m_MessageFontCentred);

  // Free play of a stage, as a player who started it from the menu.
  g_AppActive = 1;
  g_TestPlay = 0;
  g_RunOptions.seed = kTrySeed;
  g_SceneManager.m_TitleChoice = kTitleFreePlay;
  g_SceneManager.m_PlayMode = kPlayFree;
  g_SceneManager.m_RankingFlag = 0;
  g_SceneManager.m_Current = kScenePlay;
  g_SceneManager.m_Previous = kSceneTitle;
  SetInputSource(&s_Keys);
  // Sounds and music are asked of the main window; this thread answers for it at once.
  MainWindowQueue().BindToCurrentThread([](const HostMessage&) -> std::intptr_t { return 0; });
  BeginMessageShutdown();

  if (!LoadStage(kFirstStage)) Fail("the first stage did not load");
  ResetPlayer();
  s_SurfaceOwner = std::make_unique<cPlayScene>();
  s_SurfaceOwner->Enter();
  if (s_SurfaceOwner->Failed()) Fail("the play surfaces did not load");
  // At exit the surfaces go back before the display goes, and the display before the globals.
  std::atexit([] {
    s_SurfaceOwner.reset();
    ReleaseGameFonts();
    DDRelease();
  });
  g_Stage.Reset();
  g_Stage.FreeRecordLists();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const PlayFuzzInput input = SplitPlayFuzzInput(std::span(data, size));
  WriteFuzzFile(ProjectPathTable[kPlayTables[input.table]], input.tableFile.data(), input.tableFile.size());
  WriteFuzzFile(kStagePath, input.stageFile.data(), input.stageFile.size());
  if (LoadProject()) {
    // As every entry of the play scene does: the pictures that follow the database.
    LoadCharaBitmaps();
    LoadSwordBitmaps();
    LoadEffectBitmaps();
    if (LoadStage(kStagePath)) {
      const std::vector<StateDigest> played = Play(input.keys);
      CheckReplay(played, PlayBack(input.keys));
    }
  }
  g_Stage.Reset();
  g_Stage.FreeRecordLists();
  PutBackTable(input.table);
  EndFuzzInput();
  return 0;
}
