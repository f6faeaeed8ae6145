// The requests of the game thread as the main window serves them: the music slots, the file dialogs and the name entry, with a stand-in game thread waiting in its request.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/bgm.h"
#include "platform/audio/midi_output.h"
#include "platform/audio/sound_effects.h"
#include "platform/host/audio_mixer.h"
#include "platform/host/clock.h"
#include "platform/host/text_codec.h"
#include "platform/ui/dialog_loop.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/file_dialog_window.h"
#include "platform/ui/keyboard_hook.h"
#include "project/database.h"
#include "project/option.h"
#include "project/replay.h"
#include "project/system_data.h"
#include "project/save_data.h"
#include "project/stage_data.h"
#include "project/window_requests.h"
#include "shell/requests.h"
#include "shell/scene_manager.h"
#include "tests/platform/audio/wave_images.h"
#include "tests/platform/audio/midi_images.h"
#include "tests/shell/window_fixture.h"
#if PLAYER_HAVE_SAMPLE_GAME
#include "tools/sample_game.h"
#endif

namespace {

class MainWindowRequestTest : public WindowThreadTest {
 protected:
  // Real audio and the MIDI port are turned off and the clock is virtual from zero, so the music
  // and sound requests run with no device behind them.
  void SetUp() override {
    WindowThreadTest::SetUp();
    SetRealAudioWanted(false);
    SetMidiOutputKind(MidiOutputKind::Null);
    UseVirtualClock(0);
  }
  // Undoes SetUp in reverse and empties the global music tables that LoadMusic fills, with both
  // scenes set back to the title, so the next test starts from the defaults again.
  void TearDown() override {
    g_Bgm.Release();
    g_System.m_MenuBgm.clear();
    g_System.m_MenuBgmLoop.clear();
    g_Database.m_Bgms.clear();
    g_SceneManager.m_Current = g_SceneManager.m_Previous = kSceneTitle;
    SetMidiOutputKind(MidiOutputKind::Auto);
    UseSteadyClock();
    SetRealAudioWanted(true);
    WindowThreadTest::TearDown();
  }

  // Music rows 0 (none), 1 title, 2 world map, 3 stage; the menus name rows 1, 2, 1, 1.
  void LoadMusic() {
    // One track at 96 ticks a quarter and 500000 microseconds a quarter: a note on after 96 ticks
    // and off 96 ticks later, then the end of the track.
    const MidiBytes song = SmfFile(
        0, 96, {Concat({TempoEvent(0, 500000), {0x60, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00}, kEndOfTrack})});
    for (const char* name : {"bgm/Title.mid", "bgm/Map.mid", "bgm/Stage.mid"}) WriteHostFile(name, AsText(song));
    // Four rows, so row 0 is left with no file name and rows 1 to 3 name the three tunes written
    // above.
    g_Database.m_Bgms.resize(4);
    g_Database.m_Bgms.At(1).m_FileName = "bgm\\Title.mid";
    g_Database.m_Bgms.At(2).m_FileName = "bgm\\Map.mid";
    g_Database.m_Bgms.At(3).m_FileName = "bgm\\Stage.mid";
    // Menu slot k plays row m_MenuBgm[k] with loop flag m_MenuBgmLoop[k]: slot 1 plays row 2 (the
    // map), and slot 2 plays row 1 without a loop, which the title test below checks.
    g_System.m_MenuBgm.assign({1, 2, 1, 1});
    g_System.m_MenuBgmLoop.assign({1, 1, 0, 1});
    // Fails the test here if the music cannot start, and every test that calls LoadMusic relies on
    // it.
    ASSERT_TRUE(g_Bgm.Init(1, g_BgmOggNames, g_BgmMidiNames, kBgmSlotCount));
  }

  void SendFromGame(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam = 0) {
    const bool answered = OnGameThread<bool>([=] { return SendMainWindowMessage(message, wParam, lParam).has_value(); });
    EXPECT_TRUE(answered);
  }

  // Both scenes are set because the music request compares where the game is with where it came
  // from.
  void EnterScene(std::int32_t current, std::int32_t previous) {
    g_SceneManager.m_Current = current;
    g_SceneManager.m_Previous = previous;
  }
};

// tunesSoFar counts the trace lines that start the map tune, so a step that keeps the tune playing
// adds no line.
TEST_F(MainWindowRequestTest, WorldMapAndItsMenuKeepTheirTuneAndTheTitleRestartsIt) {
  LoadMusic();
  const std::string mapTune = "music slot 1 midi bgm\\Map.mid";
  struct Step {
    std::int32_t current, previous;
    int tunesSoFar;
    const char* why;
  };
  const Step steps[] = {
      {kSceneWorldMap, kSceneTitle, 1, "title -> world map starts the tune"},
      {kSceneWorldMapMenu, kSceneWorldMap, 1, "world map -> its menu keeps it"},
      {kSceneWorldMap, kSceneWorldMapMenu, 1, "and back keeps it"},
      {kSceneWorldMap, kSceneTitle, 2, "from the title again it restarts"},
      {kSceneWorldMap, kSceneChallenge, 3, "from any other scene too"},
  };
  for (const Step& s : steps) {
    EnterScene(s.current, s.previous);
    SendFromGame(WM_GAME_BGM, 1);
    // Trace: 1 at the first entry, still 1 through the menu and back, 2 from the title, 3 from the
    // challenge scene.
    EXPECT_EQ(TraceCount(mapTune), s.tunesSoFar) << s.why;
  }
  // The title slot plays its own row with its own loop flag.
  EnterScene(kSceneTitle, kSceneWorldMapMenu);
  // Slot 0 plays row m_MenuBgm[0] = 1 with loop flag m_MenuBgmLoop[0] = 1.
  SendFromGame(WM_GAME_BGM, 0);
  EXPECT_TRUE(Traced("music slot 0 midi bgm\\Title.mid loop 1"));
  // Slot 2 plays the same row 1, but with loop flag 0.
  SendFromGame(WM_GAME_BGM, 2);
  EXPECT_TRUE(Traced("music slot 2 midi bgm\\Title.mid loop 0"));
}

TEST_F(MainWindowRequestTest, StageMusicPlaysItsRowWithTheStoredLoopAndNumberZeroStops) {
  LoadMusic();
  // In this request wParam is the slot and lParam the music row; the loop flag comes from the save
  // data, and the row is stored in it.
  g_SaveData.m_MusicLoop = 0;
  SendFromGame(WM_GAME_BGM, 4, 3);
  EXPECT_TRUE(Traced("music slot 4 midi bgm\\Stage.mid loop 0"));
  EXPECT_EQ(g_SaveData.m_Music, 3);
  const int stopsBefore = TraceCount("music stop");
  // Row 0 is the empty row, so it stops the music and stores 0.
  SendFromGame(WM_GAME_BGM, 4, 0);
  EXPECT_EQ(TraceCount("music stop"), stopsBefore + 1);
  EXPECT_EQ(g_SaveData.m_Music, 0);
  // A slot past the five does nothing at all.
  const auto before = TraceLines().size();
  // Slot 9 is past the five slots, so not a single trace line is added.
  SendFromGame(WM_GAME_BGM, 9, 3);
  EXPECT_EQ(TraceLines().size(), before);
  // Puts the global loop flag back for later tests.
  g_SaveData.m_MusicLoop = 1;
}

TEST_F(MainWindowRequestTest, AMusicRowOutsideTheTableIsReportedAndClosesTheProgram) {
  LoadMusic();
  // Row 99 lies past the four rows: the report names the row and the slot, and a close is posted.
  SendFromGame(WM_GAME_BGM, 4, 99);
  EXPECT_NE(Report().find("err V[99] ( 4 ,"), std::string::npos);
  EXPECT_GE(TakePosted(WM_CLOSE), 1);
}

TEST_F(MainWindowRequestTest, AnEmptyMenuMusicListDoesNotTakeTheWindowThreadDown) {
  LoadMusic();
  g_System.m_MenuBgm.clear();
  // Slot 0 indexes the now empty menu list, and the report names index 0.
  SendFromGame(WM_GAME_BGM, 0);
  EXPECT_NE(Report().find("err V[0] ( 0 ,"), std::string::npos);
  EXPECT_GE(TakePosted(WM_CLOSE), 1) << "what escapes the procedure closes in order";
}

// Every file request cancelled: not chosen, done, and nothing else changed.
TEST_F(MainWindowRequestTest, CancelledFileDialogsAnswerNotChosenAndChangeNothing) {
  // Set beforehand, so the check at the end shows that no cancelled request changed it.
  g_Stage.m_FileName = "data\\stg4\\before.stg4";
  const std::int32_t sceneBefore = g_SceneManager.m_Current;
  for (std::uint32_t request : {WM_GAME_OPENSTAGE, WM_GAME_OPENREPLAY, WM_GAME_SAVEREPLAY}) {
    // Set to 1 before each request, so the check below shows that the request reset it to 0.
    g_DialogChosen = 1;
    const bool chosen = OnGameThread<bool>([=] { return SendDialogRequest(request, 0); });
    EXPECT_FALSE(chosen) << request;
    EXPECT_EQ(g_DialogChosen.load(), 0) << request;
    EXPECT_EQ(g_DialogDone.load(), 1) << request;
  }
  EXPECT_EQ(g_Stage.m_FileName, "data\\stg4\\before.stg4");
  EXPECT_EQ(g_SceneManager.m_Current, sceneBefore);
  EXPECT_EQ(TakePosted(WM_CLOSE), 0);
  // The replay folder is allowed to be missing or empty, just not to hold a file.
  EXPECT_FALSE(std::filesystem::exists("user_data/rpl4") && !std::filesystem::is_empty("user_data/rpl4"));
}

TEST_F(MainWindowRequestTest, AFailedLoadAnswersNotChosenAndTheProgramGoesOnAfterItsBox) {
  // Eight bytes under a replay's name that do not read as a replay.
  WriteHostFile("user_data/rpl4/broken.rpl4_556", std::string("\x2C\x02\0\0\xFF\xFF\xFF\xFF", 8));
  // Picks the broken file in the open dialog and cancels every other kind.
  SetFileDialogAnswerer([](const FileDialogRequest& r) -> std::optional<std::string> {
    if (r.kind == FileDialogKind::kOpen) return std::string("broken.rpl4_556");
    return std::nullopt;
  });
  const bool chosen = OnGameThread<bool>([] { return SendDialogRequest(WM_GAME_OPENREPLAY, 0); });
  EXPECT_FALSE(chosen) << "a replay that does not read is no choice";
  EXPECT_EQ(g_DialogChosen.load(), 0);
  // The failed load shows exactly one message box, and the program goes on.
  EXPECT_EQ(m_Boxes.size(), 1u);
  EXPECT_EQ(TakePosted(WM_CLOSE), 0) << "the title menu stays";

  // A stage name that is not there is refused by the dialog itself.
  SetFileDialogAnswerer([](const FileDialogRequest&) -> std::optional<std::string> { return "missing.stg4"; });
  EXPECT_FALSE(OnGameThread<bool>([] { return SendDialogRequest(WM_GAME_OPENSTAGE, 0); }));
  EXPECT_EQ(TakePosted(WM_CLOSE), 0);
}

TEST_F(MainWindowRequestTest, ASavedReplayIsChosenAndWritten) {
  std::string asked;
  SetFileDialogAnswerer([&asked](const FileDialogRequest& r) -> std::optional<std::string> {
    asked = r.proposedName;
    return std::string("mine.rpl4_556");
  });
  g_SaveData.m_StageName = "c1.";
  EXPECT_TRUE(OnGameThread<bool>([] { return SendDialogRequest(WM_GAME_SAVEREPLAY, 0); }));
  EXPECT_EQ(g_DialogChosen.load(), 1);
  EXPECT_TRUE(std::filesystem::exists("user_data/rpl4/mine.rpl4_556"));
  EXPECT_EQ(TakePosted(WM_CLOSE), 0);
}

TEST_F(MainWindowRequestTest, AReplayThatCannotBeWrittenIsToldOnceAndClosesInOrder) {
  SetFileDialogAnswerer([](const FileDialogRequest&) -> std::optional<std::string> { return "mine.rpl4_556"; });
  // A file stands where the replays' folder would be: nothing can be written in it.
  std::filesystem::remove_all("user_data/rpl4");
  std::filesystem::create_directories("user_data");
  std::ofstream("user_data/rpl4") << "no folder";
  g_SaveData.m_StageName = "c1.";
  EXPECT_FALSE(OnGameThread<bool>([] { return SendDialogRequest(WM_GAME_SAVEREPLAY, 0); }));
  const std::string words = "user_data\\rpl4\\mine.rpl4_556 の保存に失敗しました！";
  // The box gets the words CP932-encoded with the error prefix, and the report holds them as UTF-8
  // without it.
  EXPECT_EQ(m_Boxes, std::vector<std::string>{Utf8ToCp932("エラー: " + words)});
  EXPECT_NE(Report().find(words), std::string::npos) << Report();
  EXPECT_GE(TakePosted(WM_CLOSE), 1);
  EXPECT_FALSE(std::filesystem::exists("user_data/rpl4/mine.rpl4_556"));
}

#if PLAYER_HAVE_SAMPLE_GAME
// The three file dialogs drawn on the sample game, as the player would see their lists: the stage
// dialog shows every numbered stage file and the replays beside them, the replay dialogs every saved
// replay.
TEST_F(MainWindowRequestTest, TheFileDialogsListTheSamplesNumberedStagesAndItsSavedReplays) {
  ASSERT_TRUE(WriteSampleGame(m_Folder));
  // Two replays in the user folder and one among the stage files, where only the stage dialog
  // lists it.
  for (const char* replay : {"user_data/rpl4/fall_00.rpl4_556", "user_data/rpl4/talk_03.rpl4_556",
                             "data/stg4/kept.rpl4_556"})
    WriteHostFile(replay, "r");
  // Starts with the replay beside the stages, then adds each file name containing ".stg4_".
  std::vector<std::string> stageFiles = {"kept.rpl4_556"};
  for (const auto& entry : std::filesystem::directory_iterator("data/stg4")) {
    const std::string name = entry.path().filename().string();
    if (name.find(".stg4_") != std::string::npos) stageFiles.push_back(name);
  }
  ASSERT_GT(stageFiles.size(), 10u);
  const std::vector<std::string> replays = {"fall_00.rpl4_556", "talk_03.rpl4_556"};

  // The id of the dialog's file list.
  constexpr std::int32_t kFileList = 1101;
  std::vector<std::string> listed;
  // For each dialog named "file-" the list's entries that do not start with "[" are recorded, and
  // then the dialog is closed.
  SetDialogAnswerer([&listed](const std::string& name) -> std::optional<std::string> {
    if (name.starts_with("file-") && ActiveDialogWindow())
      for (const std::string& entry : ActiveDialogWindow()->Item(kFileList)->entries)
        if (!entry.starts_with("[")) listed.push_back(entry);
    return std::string("close");
  });
  SetFileDialogAnswerer([](const FileDialogRequest& r) { return RunFileDialogWindow(r); });
  g_SaveData.m_StageName = "data\\stg4\\fall.stg4";
  // The list order is not compared, so both sides are sorted copies.
  const auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  const struct {
    std::uint32_t request;
    const std::vector<std::string>& expected;
  } dialogs[] = {{WM_GAME_OPENSTAGE, stageFiles}, {WM_GAME_OPENREPLAY, replays}, {WM_GAME_SAVEREPLAY, replays}};
  for (const auto& d : dialogs) {
    listed.clear();
    // Every dialog is closed without a choice, so each request answers false.
    EXPECT_FALSE(OnGameThread<bool>([&] { return SendDialogRequest(d.request, 0); }));
    EXPECT_EQ(sorted(listed), sorted(d.expected)) << d.request;
  }
  // Clears the answerer so that later tests do not record into listed.
  SetDialogAnswerer({});
}
#endif

TEST_F(MainWindowRequestTest, NameEntryIsAnsweredAtOnce) {
  g_NameEntryDone = 0;
  // The name entry is answered during the send, so the done flag is already 1 once the game
  // thread's wait ends.
  SendFromGame(WM_GAME_NAMEENTRY, 0);
  EXPECT_EQ(g_NameEntryDone.load(), 1);
  EXPECT_EQ(TraceCount("dialog name-entry"), 1);
}

TEST_F(MainWindowRequestTest, TheOptionsAudioChangesAreMadeByTheWindowAndNotAfterTheClose) {
  LoadMusic();
  WaveLayout wave;
  wave.samples = Ramp8(64);
  WriteHostFile("wave/se.wav", WaveImage(wave));
  // Sound is started at 22050 Hz, 8 bits, one channel, and the table's two entries share one file.
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  g_SoundTable.clear();
  g_SoundTable.resize(2);
  for (SOUNDDATA& entry : g_SoundTable) ASSERT_TRUE(DS_Load(entry, "wave\\se.wav", 1, -150));
  const auto onGame = [this](void (*request)()) { OnGameThread<bool>([request] { request(); return true; }); };

  // Step 3 sets every entry in the table to -1300.
  onGame([] { RequestSoundVolume(3); });
  for (SOUNDDATA& entry : g_SoundTable) EXPECT_EQ(DS_GetVolume(entry, 0), -1300);
  // A negative step gives -10000, the lowest value.
  onGame([] { RequestSoundVolume(-4); });  // a step from a damaged file: the quietest row
  EXPECT_EQ(DS_GetVolume(g_SoundTable.At(1), 0), -10000);

  struct sCase {
    std::int32_t music;
    bool enabled;
  };
  // The music is turned off, on and off again, and each restart has to follow the option.
  for (const sCase c : {sCase{0, false}, sCase{1, true}, sCase{0, false}}) {
    SCOPED_TRACE(c.music);
    g_Option.m_Music = c.music;
    onGame([] { RequestRestartMusic(); });
    EXPECT_EQ(g_Bgm.Enabled(), c.enabled);
  }

  // Once the close has stopped the music, a late request from the game thread starts nothing again
  // and leaves the sound table alone.
  BeginMessageShutdown();
  // The option asks for music, but once it is released after the close, the restart must not
  // enable it again.
  g_Option.m_Music = 1;
  g_Bgm.Release();
  onGame([] { RequestRestartMusic(); });
  onGame([] { RequestSoundVolume(10); });
  EXPECT_FALSE(g_Bgm.Enabled());
  // Still -10000 from the step before, so the late volume request changed nothing.
  EXPECT_EQ(DS_GetVolume(g_SoundTable.At(0), 0), -10000);
  g_Option.m_Music = 1;
  // Releases the sound and empties the global table for later tests.
  DS_Release();
  g_SoundTable.clear();
}

}  // namespace
