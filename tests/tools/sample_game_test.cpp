// The sample game: every file it writes is read back by the player's own readers without a report
// line and written again byte for byte; two runs write the same folder.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/midi_file.h"
#include "platform/audio/wave_file.h"
#include "platform/host/bmp.h"
#include "platform/host/game_files.h"
#include "platform/host/ogg_stream.h"
#include "platform/host/text_codec.h"
#include "platform/services/log.h"
#include "platform/services/record.h"
#include "play/chip_sheets.h"
#include "project/command_vocabulary.h"
#include "project/common_palette.h"
#include "project/ed_move.h"
#include "project/database.h"
#include "project/load_context.h"
#include "project/move_shot_vocabulary.h"
#include "project/project_paths.h"
#include "project/stage_data.h"
#include "project/surface_descriptors.h"
#include "project/system_data.h"
#include "project/world_map.h"
#include "tests/support/game_folder.h"
#include "tests/support/walker_paths.h"
#include "tools/sample_game.h"
#include "tools/sample_parts.h"
#include "tools/sample_records.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every regular file under root, by its path relative to root, with its bytes.
std::map<std::string, std::string> FolderImage(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = ReadBytes(entry.path());
  return files;
}

// The first stage of row r of the challenge list.
std::string ChallengeStageName(int r) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%02d-1.%s", ProjectPathTable[kPathChallengeStagePrefix].c_str(), r + 1,
                FileExtensionTable[kExtensionStage].c_str());
  return name;
}

// The game written into the test's folder, which is the current directory; the report log opened
// there, so every line a reader reports lands in it; the load context put back afterwards.
class SampleGameTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    m_SavedContext = LoadContext();
    InitRecordSettings();
    ASSERT_TRUE(WriteSampleGame(m_Folder));
    ASSERT_EQ(fs::current_path(), m_Folder);
    ASSERT_EQ(ReportLogOpen("Report_Game.txt"), 1);
    m_Baseline = ReadHostFile("Report_Game.txt");
  }
  void TearDown() override {
    LoadContext() = m_SavedContext;
    GameFolderTest::TearDown();
  }

  // The database and the common palette read as the player reads them, bound to the load context
  // for the stages read afterwards.
  static void LoadDatabaseAndPalette(cDatabase& database, cCommonPalette& palette) {
    ASSERT_EQ(database.LoadDatabase(), 1);
    LoadContext().database = DatabaseSizesOf(database);
    LoadContext().swordTypes = &database.m_SwordTypes;
    LoadContext().commonPalette = palette.View();
    ASSERT_EQ(palette.LoadFile(ProjectPathTable[kPathCommonPalette].c_str()), 1);
  }

  // What the readers reported since SetUp.
  std::string NewReportLines() { return ReadHostFile("Report_Game.txt").substr(m_Baseline.size()); }

  // Writes a record with its own writer to a scratch name and compares the bytes with the file.
  void ExpectRewriteIdentical(cDataRecord& record, const std::string& gamePath) {
    ASSERT_EQ(record.SaveFile("rewrite.tmp"), 1) << gamePath;
    EXPECT_EQ(ReadHostFile("rewrite.tmp"), ReadHostFile(HostPath(gamePath))) << gamePath;
  }
  static std::string HostPath(std::string path) {
    for (char& c : path)
      if (c == '\\') c = '/';
    return path;
  }

  cLoadContext m_SavedContext;
  std::string m_Baseline;
};

TEST_F(SampleGameTest, ProjectRecordsReadCleanlyAndRewriteByteForByte) {
  cDatabase database;
  ASSERT_EQ(database.LoadDatabase(), 1);
  LoadContext().database = DatabaseSizesOf(database);
  LoadContext().swordTypes = &database.m_SwordTypes;
  // The ten tables, written by the same writer into a second game folder, match file for file.
  const fs::path copy = m_Folder / "copy";
  fs::create_directories(copy / "data" / "database");
  fs::current_path(copy);
  EXPECT_EQ(database.SaveDatabase(), 1);
  fs::current_path(m_Folder);
  for (const auto& entry : fs::directory_iterator(m_Folder / "data" / "database"))
    EXPECT_EQ(ReadBytes(copy / "data" / "database" / entry.path().filename()), ReadBytes(entry.path()))
        << entry.path().filename();

  cCommonPalette palette;
  LoadContext().commonPalette = palette.View();
  ASSERT_EQ(palette.LoadFile(ProjectPathTable[kPathCommonPalette].c_str()), 1);
  ExpectRewriteIdentical(palette, ProjectPathTable[kPathCommonPalette]);

  cSystemData system;
  ASSERT_EQ(system.LoadFile(ProjectPathTable[kPathSystem].c_str()), 1);
  ExpectRewriteIdentical(system, ProjectPathTable[kPathSystem]);

  cWorldMap map;
  ASSERT_EQ(map.LoadWorldMap(ProjectPathTable[kPathWorldMap].c_str()), 1);
  ExpectRewriteIdentical(map, ProjectPathTable[kPathWorldMap]);

  for (const std::string& name : ListGameDirectory("data\\stg4")) {
    const std::string path = "data\\stg4\\" + name;
    cStageData stage;
    cPaletteBinding binding(LoadContext().stagePalette, stage.View());
    ASSERT_EQ(stage.LoadFile(path.c_str()), 1) << path;
    ExpectRewriteIdentical(stage, path);
  }
  EXPECT_EQ(NewReportLines(), "");
}

// What the project names is there and takes: the start-up's bitmaps, every wave file of the
// system and the database, every music file, every background and effect picture.
TEST_F(SampleGameTest, EveryFileTheProjectNamesLoads) {
  cDatabase database;
  ASSERT_EQ(database.LoadDatabase(), 1);
  LoadContext().database = DatabaseSizesOf(database);
  cSystemData system;
  ASSERT_EQ(system.LoadFile(ProjectPathTable[kPathSystem].c_str()), 1);

  for (const SurfaceDescriptor& row : g_SurfaceDescriptors) {
    if (row.name == "E" || row.optional) continue;
    const std::optional<cBitmap> bitmap = LoadBmpFile(row.name);
    ASSERT_TRUE(bitmap) << row.name;
    EXPECT_EQ(bitmap->BitsPerPixel(), 8) << row.name;
    if (row.mirrorCellWidth > 0) {
      EXPECT_EQ(bitmap->Width() % row.mirrorCellWidth, 0) << row.name;
    }
  }
  // Sizes the screens draw whole: title and windows 640 x 480, the status bar 640 x 20, and the
  // palette picture with its swatch at rows 8-23 and the key colour at the top left.
  const struct {
    const char* path;
    int width;
    int height;
  } kSizes[] = {{"bmp\\Title.bmp", 640, 480}, {"bmp\\Window.bmp", 640, 480}, {"bmp\\StatusWindow.bmp", 640, 20},
                {"bmp\\Character1.bmp", 640, 480}, {"bmp\\plt\\Palette.bmp", 16, 24}};
  for (const auto& size : kSizes) {
    const std::optional<cBitmap> bitmap = LoadBmpFile(size.path);
    ASSERT_TRUE(bitmap) << size.path;
    EXPECT_EQ(bitmap->Width(), size.width) << size.path;
    EXPECT_EQ(bitmap->Height(), size.height) << size.path;
  }
  const std::optional<cBitmap> palette = LoadBmpFile("bmp\\plt\\Palette.bmp");
  ASSERT_TRUE(palette);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(palette->PixelIndex(i % 16, 8 + i / 16), i);
  EXPECT_EQ(palette->PixelRgb(0, 0), (std::uint32_t{system.m_TransparentRed} << 16) |
                                         (std::uint32_t{system.m_TransparentGreen} << 8) | system.m_TransparentBlue);

  std::vector<std::string> waves(system.m_SoundFiles.begin(), system.m_SoundFiles.end());
  for (int k = 1; k < database.m_Sounds.Size(); ++k) waves.push_back(database.m_Sounds.At(k).m_FileName);
  ASSERT_EQ(waves.size(), 17u + database.m_Sounds.size() - 1);
  for (const std::string& wave : waves) {
    WaveData data;
    ASSERT_TRUE(ReadWaveFile(wave, &data)) << wave;
    EXPECT_EQ(data.format.wFormatTag, WAVE_FORMAT_PCM) << wave;
    EXPECT_EQ(data.format.nSamplesPerSec, 22050u) << wave;
    EXPECT_FALSE(data.samples.empty()) << wave;
  }

  for (int n : {0, 1, 2, 3}) EXPECT_NE(system.m_MenuBgm.At(n), 0) << "menu music slot " << n;
  int oggTunes = 0;
  for (int k = 1; k < database.m_Bgms.Size(); ++k) {
    const std::string& name = database.m_Bgms.At(k).m_Name;
    ASSERT_EQ(name, database.m_Bgms.At(k).m_FileName);
    if (name.ends_with(".mid")) {
      cMidiFile midi(name);
      EXPECT_TRUE(midi.HasImage()) << name;
    } else {
      cOggStream ogg;
      EXPECT_TRUE(ogg.Open(name)) << name;
      ++oggTunes;
    }
  }
  EXPECT_EQ(oggTunes, 1);

  for (const cEffectDef& effect : database.m_Effects) {
    if (!effect.m_FileName.empty()) {
      EXPECT_TRUE(LoadBmpFile(effect.m_FileName)) << effect.m_FileName;
    }
  }
  for (const std::string& name : ListGameDirectory("data\\stg4")) {
    cStageData stage;
    cPaletteBinding binding(LoadContext().stagePalette, stage.View());
    ASSERT_EQ(stage.LoadFile(("data\\stg4\\" + name).c_str()), 1);
    EXPECT_GE(stage.FindHeroRecord(), 0) << name;
    for (const cBgLayer& layer : stage.m_BgLayers) {
      if (!layer.m_PlainColour) {
        EXPECT_TRUE(LoadBmpFile(layer.m_FileName)) << name << ": " << layer.m_FileName;
      }
    }
  }
  EXPECT_EQ(NewReportLines(), "");
}

// The text windows, the save-slot list and the ranking panel copy bmp\Window.bmp from its top-left at
// their own sizes: a pattern that changes down the picture would end differently in each of them.
TEST_F(SampleGameTest, TheWindowPictureLooksAlikeWhereverAWindowEnds) {
  const std::optional<cBitmap> window = LoadBmpFile("bmp\\Window.bmp");
  ASSERT_TRUE(window);
  for (int y = 0; y < window->Height(); ++y)
    for (int x = 0; x < window->Width(); ++x)
      ASSERT_EQ(window->PixelIndex(x, y), window->PixelIndex(0, y % 4)) << x << ", " << y;
}

// The world map's stage entries, the challenge names and the chain all name stage files that exist.
TEST_F(SampleGameTest, EveryStageTheGameStartsExists) {
  cWorldMap map;
  ASSERT_EQ(map.LoadWorldMap(ProjectPathTable[kPathWorldMap].c_str()), 1);
  int stages = 0;
  for (const cWorldEvent& event : map.m_Events)
    for (const cWorldEventItem& item : event.m_Items)
      if (item.m_Kind == kWorldEntryStage) {
        EXPECT_TRUE(GameFileExists(item.m_StageName)) << item.m_StageName;
        ++stages;
      }
  EXPECT_GE(stages, 3);
  cSystemData system;
  ASSERT_EQ(system.LoadFile(ProjectPathTable[kPathSystem].c_str()), 1);
  ASSERT_GT(system.ChallengeStages(), 0);
  for (int r = 0; r < system.ChallengeStages(); ++r) EXPECT_TRUE(GameFileExists(ChallengeStageName(r))) << r;
  EXPECT_TRUE(GameFileExists("data\\stg4\\w01-2.stg4"));
}

// The stage banner's number counts the stages of a chain from 1 wherever the world map or the
// challenge list starts one (the chain goes on from a name with "-1." to "-2." and so on): a story
// stage shows the number only where it is the one the map's caption gives the stage, and a
// challenge, which its list numbers as a challenge, never shows it; every stage has a banner.
TEST_F(SampleGameTest, TheStageBannersAgreeWithTheMapAndTheChallengeList) {
  cDatabase database;
  cCommonPalette palette;
  LoadDatabaseAndPalette(database, palette);
  if (HasFatalFailure()) return;
  cWorldMap map;
  ASSERT_EQ(map.LoadWorldMap(ProjectPathTable[kPathWorldMap].c_str()), 1);
  int stages = 0, numbered = 0;
  for (const cWorldEvent& event : map.m_Events)
    for (const cWorldEventItem& item : event.m_Items) {
      if (item.m_Kind != kWorldEntryStage) continue;
      // The caption's first digits (a Shift-JIS trail byte is never a digit).
      const std::string& caption = item.m_Caption;
      const std::size_t first = caption.find_first_of("0123456789");
      ASSERT_NE(first, std::string::npos) << item.m_StageName;
      const int number = std::stoi(caption.substr(first));
      for (int index = 1;; ++index) {
        std::string name = item.m_StageName;
        const std::size_t chain = name.find("-1.");
        if (index > 1 && chain == std::string::npos) break;
        if (index > 1) name.replace(chain, 3, "-" + std::to_string(index) + ".");
        if (!GameFileExists(name)) break;
        cStageData stage;
        cPaletteBinding binding(LoadContext().stagePalette, stage.View());
        ASSERT_EQ(stage.LoadFile(name.c_str()), 1) << name;
        ++stages;
        if (stage.Field(kStageNumberBanner) == 0) {
          EXPECT_NE(stage.Field(kStartBanner), 0) << name;
          continue;
        }
        ++numbered;
        EXPECT_EQ(index, number) << name << " shows STAGE " << index;
      }
    }
  EXPECT_GE(stages, 5) << "the meadow's two halves and the hills, the castle twice";
  EXPECT_GE(numbered, 1);

  cSystemData system;
  ASSERT_EQ(system.LoadFile(ProjectPathTable[kPathSystem].c_str()), 1);
  ASSERT_GT(system.ChallengeStages(), 0);
  for (int r = 0; r < system.ChallengeStages(); ++r) {
    const std::string name = ChallengeStageName(r);
    cStageData stage;
    cPaletteBinding binding(LoadContext().stagePalette, stage.View());
    ASSERT_EQ(stage.LoadFile(name.c_str()), 1) << name;
    EXPECT_EQ(stage.Field(kStageNumberBanner), 0) << name << " shows STAGE 1";
    EXPECT_NE(stage.Field(kStartBanner), 0) << name;
  }
  EXPECT_EQ(NewReportLines(), "");
}

// The scale measurements' stage: the same pattern at any size, read back as the player reads it;
// a size its pattern does not fit is refused.
TEST_F(SampleGameTest, TheScaleStageKeepsItsPatternAtEverySize) {
  cDatabase database;
  cCommonPalette palette;
  LoadDatabaseAndPalette(database, palette);
  if (HasFatalFailure()) return;
  struct Case {
    int width, height;
    bool written;
    std::size_t blocks;  // the floor, then a platform on every third cell of every sixth row up
  };
  const Case cases[] = {
      {40, 15, true, 40 + 2 * 14},
      {400, 30, true, 400 + 4 * 134},
      {8, 4, true, 8 + 0},
      {7, 15, false, 0},
      {40, 3, false, 0},
  };
  const std::string file = "data\\stg4\\scale.stg4";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(WriteSampleScaleStage(file, c.width, c.height), c.written);
    if (!c.written) continue;
    cStageData stage;
    cPaletteBinding binding(LoadContext().stagePalette, stage.View());
    ASSERT_EQ(stage.LoadFile(file.c_str()), 1);
    EXPECT_EQ(stage.Field(kStageWidth), c.width);
    EXPECT_EQ(stage.Field(kStageHeight), c.height);
    EXPECT_EQ(stage.m_PlacedBlocks.size(), c.blocks);
    for (const cBlock& block : stage.m_PlacedBlocks) {
      EXPECT_TRUE(block.m_PosX >= 0 && block.m_PosX < c.width && block.m_PosY >= 0 && block.m_PosY < c.height);
      EXPECT_NE(block.m_ChipIndex, 0) << "a block that stands";
    }
    EXPECT_TRUE(stage.HasHero());
    EXPECT_EQ(stage.m_PlacedCharas.size(), 2u);
    EXPECT_EQ(stage.m_PlacedItems.size(), 1u);
  }
  EXPECT_EQ(NewReportLines(), "");
}

// What the characters and items do survives the readers and their normalisers: the hero keeps its
// key flows (walk, run, jump), the enemies their moves, the items their commands.
TEST_F(SampleGameTest, BehaviourSurvivesReading) {
  cDatabase database;
  cCommonPalette palette;
  LoadDatabaseAndPalette(database, palette);
  if (HasFatalFailure()) return;

  const cCharaDef* hero = nullptr;
  int movers = 0, blockCharas = 0, shotRecords = 0;
  std::set<int> shotMoves;
  for (const cCharaDef& chara : palette.m_Charas) {
    // The first player's character is the hero of the ordinary stages.
    if (hero == nullptr && chara.m_ChipIndex != 0 && chara.m_Operator == 0) hero = &chara;
    // The shots and the sword keep their shot records.
    for (const cFlow& flow : chara.m_Flows)
      for (const cFlowCommand& command : flow.m_Commands)
        if (command.m_CommandNumber == kCharaShot || command.m_CommandNumber == kCharaSword) {
          shotRecords += command.m_Shot != nullptr ? 1 : -100;
          if (command.m_Shot != nullptr && command.m_CommandNumber == kCharaShot)
            shotMoves.insert(command.m_Shot->m_MoveKind);
        }
    if (chara.m_Operator == 1 && !chara.m_Flows.empty()) ++movers;
    if (chara.m_BlockChara != 0) ++blockCharas;
  }
  ASSERT_NE(hero, nullptr);
  int keyFlows = 0, jumps = 0;
  for (const cFlow& flow : hero->m_Flows) {
    if (!flow.m_KeyConditions.empty()) ++keyFlows;
    for (const cFlowCommand& command : flow.m_Commands) {
      if (command.m_CommandSet == kCharaCommandSet && command.m_CommandNumber == kCharaJump) {
        ++jumps;
        EXPECT_GT(command.m_Params.At(2), 0);
      }
      if (command.m_CommandNumber == kCharaStraightMove) {
        ASSERT_TRUE(command.m_Move);
        EXPECT_GT(command.m_Move->m_InertiaLimit, 0);
      }
    }
  }
  EXPECT_EQ(keyFlows, 5);
  EXPECT_EQ(jumps, 1);
  EXPECT_GE(movers, 3);
  EXPECT_EQ(blockCharas, 2) << "the lift and the door";
  EXPECT_EQ(shotRecords, 10) << "the hero's shot and sword, the six turrets' volleys, the cannon's and the saucer's";
  // Straight shots, the cannon's that turn toward the hero once, the saucer's that home in.
  EXPECT_EQ(shotMoves, (std::set<int>{kShotMoveStraight, kShotMoveAimHero, kShotMoveHomeHero}));

  int clears = 0, statusChanges = 0;
  for (const cItemDef& item : palette.m_Items)
    for (const cFlowCommand& command : item.m_Commands) {
      if (command.m_CommandNumber == kFlowStageClear) ++clears;
      if (command.m_CommandNumber == kFlowStatus) ++statusChanges;
    }
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(statusChanges, 4);
  EXPECT_EQ(NewReportLines(), "");
}

// Walkers turn at ledges, so only one placed over a pit ever falls into it; none of the sample's
// stands over spikes, where it would pace unharmed.
TEST_F(SampleGameTest, NoWalkerStartsOverSpikes) {
  cDatabase database;
  cCommonPalette palette;
  LoadDatabaseAndPalette(database, palette);
  if (HasFatalFailure()) return;
  int walkers = 0;
  for (const std::string& name : ListGameDirectory("data\\stg4")) {
    cStageData stage;
    cPaletteBinding binding(LoadContext().stagePalette, stage.View());
    ASSERT_EQ(stage.LoadFile(("data\\stg4\\" + name).c_str()), 1) << name;
    std::map<std::pair<int, int>, std::uint8_t> solid;
    for (const cBlock& block : stage.m_PlacedBlocks)
      if (block.m_Solid != kSolidNone) solid[{block.m_PosX, block.m_PosY}] = block.m_Solid;
    for (const cCharaDef& chara : stage.m_PlacedCharas) {
      if (chara.m_InheritIndex != kCharaWalkerDef && chara.m_InheritIndex != kCharaSparkWalkerDef) continue;
      ++walkers;
      int y = chara.m_PosY + 1;
      while (y < stage.Field(kStageHeight) && solid.count({chara.m_PosX, y}) == 0) ++y;
      ASSERT_LT(y, stage.Field(kStageHeight)) << name << ": the walker at column " << chara.m_PosX << " falls off";
      const std::uint8_t below = solid[{chara.m_PosX, y}];
      EXPECT_NE(below, kSolidDeadly)
          << name << ": the walker at " << chara.m_PosX << ", " << chara.m_PosY << " lands on spikes";
    }
  }
  EXPECT_GT(walkers, 10);
  EXPECT_EQ(NewReportLines(), "");
}

// After a hit the hero is safe from that walker alone. On the meadow, where a newcomer runs on after
// a hit, the paths of two walkers lie farther apart than he runs while it lasts: one that hit him on
// his way leaves him out of the next one's reach until he is safe from that one too. The sample's
// hero runs 4.5 dots a frame; to be hit again his box has to reach over the next path's first cell.
TEST_F(SampleGameTest, TheMeadowsWalkersLieFartherApartThanTheHeroRunsWhileHesSafeFromOne) {
  cDatabase database;
  cCommonPalette palette;
  LoadDatabaseAndPalette(database, palette);
  if (HasFatalFailure()) return;
  constexpr double kRunDotsAFrame = 4.5;
  int pairs = 0;
  for (const char* name : {kStageMeadow, kStageMeadowTwo}) {
    cStageData stage;
    cPaletteBinding binding(LoadContext().stagePalette, stage.View());
    ASSERT_EQ(stage.LoadFile(name), 1) << name;
    const double runDots = kRunDotsAFrame * stage.Field(kHeroImmunityFrames);
    const std::vector<cWalkerPath> paths = WalkerPaths(stage);
    for (std::size_t i = 1; i < paths.size(); ++i, ++pairs) {
      ASSERT_EQ(paths[i - 1].row, paths[i].row) << name;
      const int apartDots = (paths[i].first - paths[i - 1].last - 1) * 32 - stage.Field(kHeroMainBoxWalkW);
      EXPECT_GT(apartDots, runDots) << name << ": paths " << paths[i - 1].first << "-" << paths[i - 1].last
                                    << " and " << paths[i].first << "-" << paths[i].last;
    }
  }
  EXPECT_GE(pairs, 1) << "the second half keeps two walkers";
  EXPECT_EQ(NewReportLines(), "");
}

// Off the screen a character waits: two walkers whose paths share a cell may come to rest there one
// on top of the other while the hero stays behind, and walk on as one whose pass takes 2 HP. On the
// stages a newcomer plays, the story's and the challenges', every walker keeps to a path of its own.
TEST_F(SampleGameTest, NoTwoWalkersOfTheStoryOrTheChallengesShareACell) {
  cDatabase database;
  cCommonPalette palette;
  LoadDatabaseAndPalette(database, palette);
  if (HasFatalFailure()) return;
  int walkers = 0;
  for (const std::string& name :
       {std::string(kStageMeadow), std::string(kStageMeadowTwo), std::string(kStageHills), std::string(kStageCastle),
        ChallengeStageName(0), ChallengeStageName(1), ChallengeStageName(2)}) {
    cStageData stage;
    cPaletteBinding binding(LoadContext().stagePalette, stage.View());
    ASSERT_EQ(stage.LoadFile(name.c_str()), 1) << name;
    const std::vector<cWalkerPath> paths = WalkerPaths(stage);
    walkers += static_cast<int>(paths.size());
    for (std::size_t i = 1; i < paths.size(); ++i) {
      const cWalkerPath& a = paths[i - 1];
      const cWalkerPath& b = paths[i];
      EXPECT_TRUE(a.row != b.row || a.last < b.first)
          << name << ": the walkers at columns " << a.column << " and " << b.column << " share row " << a.row
          << " from column " << b.first << " to " << std::min(a.last, b.last);
    }
  }
  EXPECT_GE(walkers, 10);
  EXPECT_EQ(NewReportLines(), "");
}

// A solid block stops the hero at its cell's edges and a deadly one hurts him there, so what is
// drawn of it fills the cell: every row and every column of its 32 x 32 picture holds a dot that is
// not the colour key. A thin picture on a solid block (a plank at the cell's top, a pole down its
// middle) leaves rows or columns empty, where the hero would stop or die against nothing. One row
// per look (sheet, chip, solidity) that the common palette, a stage's own palette or a stage's map
// gives a block; the sample has no block that is solid on one side only.
TEST_F(SampleGameTest, EverySolidBlockIsDrawnOverItsWholeCell) {
  cDatabase database;
  cCommonPalette palette;
  LoadDatabaseAndPalette(database, palette);
  if (HasFatalFailure()) return;
  cSystemData system;
  ASSERT_EQ(system.LoadFile(ProjectPathTable[kPathSystem].c_str()), 1);
  const std::uint32_t key = (std::uint32_t{system.m_TransparentRed} << 16) |
                            (std::uint32_t{system.m_TransparentGreen} << 8) | system.m_TransparentBlue;
  const std::optional<cBitmap> sheet = LoadBmpFile("bmp\\Block.bmp");
  ASSERT_TRUE(sheet);

  // (chip source, chip, solidity) -> the first block seen with that look.
  std::map<std::tuple<int, int, int>, std::string> looks;
  const auto add = [&](const cBlock& block, const std::string& where) {
    looks.emplace(std::tuple{int{block.m_ChipSource}, int{block.m_ChipIndex}, int{block.m_Solid}},
                  where + " " + Cp932ToUtf8(block.m_Name));
  };
  for (const cBlock& block : palette.m_Blocks) add(block, "palette");
  for (const std::string& name : ListGameDirectory("data\\stg4")) {
    cStageData stage;
    cPaletteBinding binding(LoadContext().stagePalette, stage.View());
    ASSERT_EQ(stage.LoadFile(("data\\stg4\\" + name).c_str()), 1) << name;
    for (const cBlock& block : stage.m_PaletteBlocks) add(block, name + " palette");
    for (const cBlock& block : stage.m_PlacedBlocks) add(block, name);
  }

  int solid = 0;
  for (const auto& [look, where] : looks) {
    const auto [source, chip, solidity] = look;
    if (solidity == kSolidNone) continue;
    ++solid;
    SCOPED_TRACE(where);
    ASSERT_EQ(source, kChipBlock) << "a solid block drawn from another sheet";
    const int left = chip / kChipsPerColumn * kChipSize, top = chip % kChipsPerColumn * kChipSize;
    ASSERT_LE(left + kChipSize, sheet->Width());
    ASSERT_LE(top + kChipSize, sheet->Height());
    std::string emptyRows, emptyColumns;
    for (int i = 0; i < kChipSize; ++i) {
      bool rowDrawn = false, columnDrawn = false;
      for (int j = 0; j < kChipSize; ++j) {
        rowDrawn |= sheet->PixelRgb(left + j, top + i) != key;
        columnDrawn |= sheet->PixelRgb(left + i, top + j) != key;
      }
      if (!rowDrawn) emptyRows += " " + std::to_string(i);
      if (!columnDrawn) emptyColumns += " " + std::to_string(i);
    }
    EXPECT_EQ(emptyRows, "") << "rows of the cell with nothing drawn";
    EXPECT_EQ(emptyColumns, "") << "columns of the cell with nothing drawn";
  }
  EXPECT_GE(solid, 10) << "both grounds, brick, ? block, stone, wood, spikes, the castle's wall and foundation, the goal's wall";
  EXPECT_EQ(NewReportLines(), "");
}

// The commands (set, number) of a command list, of the flows its flow changes bring in, and so on.
void CollectCommands(const CheckedVector<cFlowCommand>& commands, std::set<std::pair<int, int>>& used);
void CollectFlows(const CheckedVector<cFlow>& flows, std::set<std::pair<int, int>>& used) {
  for (const cFlow& flow : flows) CollectCommands(flow.m_Commands, used);
}
void CollectCommands(const CheckedVector<cFlowCommand>& commands, std::set<std::pair<int, int>>& used) {
  for (const cFlowCommand& command : commands) {
    used.insert({command.m_CommandSet, command.m_CommandNumber});
    CollectFlows(command.m_Flows, used);
  }
}
void CollectPalette(const CheckedVector<cCharaDef>& charas, const CheckedVector<cItemDef>& items,
                    std::set<std::pair<int, int>>& used) {
  for (const cCharaDef& chara : charas) CollectFlows(chara.m_Flows, used);
  for (const cItemDef& item : items) CollectCommands(item.m_Commands, used);
}

// Every command of both tables runs somewhere in the sample's stages: in the flows of the placed
// characters and of the palettes' (which summons bring in), in the items' lists, and in the flows
// that flow changes add.
TEST_F(SampleGameTest, EveryCommandIsUsedByAStage) {
  cDatabase database;
  cCommonPalette palette;
  LoadDatabaseAndPalette(database, palette);
  if (HasFatalFailure()) return;

  std::set<std::pair<int, int>> used;
  for (const std::string& name : ListGameDirectory("data\\stg4")) {
    cStageData stage;
    cPaletteBinding binding(LoadContext().stagePalette, stage.View());
    ASSERT_EQ(stage.LoadFile(("data\\stg4\\" + name).c_str()), 1) << name;
    CollectPalette(stage.m_PlacedCharas, stage.m_PlacedItems, used);
    CollectPalette(stage.m_PaletteCharas, stage.m_PaletteItems, used);
    // A summon names a palette entry; only the common palette's entries that a stage summons run.
    for (const cCharaDef& chara : stage.m_PlacedCharas)
      for (const cFlow& flow : chara.m_Flows)
        for (const cFlowCommand& command : flow.m_Commands)
          if (command.m_CommandSet == kCharaCommandSet && command.m_Shot != nullptr &&
              command.m_Shot->m_SummonPalette == 0) {
            const int index = command.m_Shot->m_SummonIndex;
            if (command.m_CommandNumber == kCharaSummonChara && index < palette.m_Charas.Size())
              CollectFlows(palette.m_Charas.At(index).m_Flows, used);
            if (command.m_CommandNumber == kCharaSummonItem && index < palette.m_Items.Size())
              CollectCommands(palette.m_Items.At(index).m_Commands, used);
          }
  }
  std::string unused;
  for (int set : {int{kCharaCommandSet}, int{kFlowCommandSet}})
    for (int number = 1; number < CommandTableOfSet(set)->Size(); ++number)
      if (used.count({set, number}) == 0) unused += " " + std::to_string(set) + ":" + std::to_string(number);
  EXPECT_EQ(unused, "") << "commands (set:number) that no stage uses";
}

// The cells the hero can reach on the world map from its start, with the given stages cleared.
std::set<std::pair<int, int>> ReachableCells(const cWorldMap& map, std::initializer_list<int> cleared) {
  std::vector<std::uint32_t> flags(8, 0);
  for (int n : cleared) flags[static_cast<std::size_t>(n)] = 1;
  WorldProgress progress;
  progress.clearFlags = flags;
  std::set<std::pair<int, int>> seen{{map.m_StartX, map.m_StartY}};
  std::vector<std::pair<int, int>> open{{map.m_StartX, map.m_StartY}};
  while (!open.empty()) {
    const auto [x, y] = open.back();
    open.pop_back();
    // A stage entrance that is not yet cleared stops the walk there: the stage starts.
    const cWorldEvent* event = map.FindWorldEventAt(x, y);
    const cWorldEventItem* entry = event ? ActiveWorldEntry(*event, progress) : nullptr;
    if (entry && entry->m_Kind == kWorldEntryStage && !WorldEntryCleared(*entry, progress)) continue;
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      const std::pair<int, int> next{x + dx, y + dy};
      if (seen.count(next) == 0 && CanEnterWorldCell(map, next.first, next.second, progress)) {
        seen.insert(next);
        open.push_back(next);
      }
    }
  }
  return seen;
}

// The road leads from the start to the meadow; the rock and the closed nodes open stage by stage.
TEST_F(SampleGameTest, WorldMapOpensStageByStage) {
  cWorldMap map;
  ASSERT_EQ(map.LoadWorldMap(ProjectPathTable[kPathWorldMap].c_str()), 1);
  const std::pair<int, int> meadow{12, 18}, pastRock{15, 18}, hills{20, 15}, castle{24, 10};
  const struct {
    std::initializer_list<int> cleared;
    bool meadow, pastRock, hills, castle;
  } kCases[] = {
      {{}, true, false, false, false},
      {{1}, true, true, true, false},
      {{1, 2}, true, true, true, true},
  };
  for (const auto& c : kCases) {
    const auto reach = ReachableCells(map, c.cleared);
    EXPECT_EQ(reach.count(meadow) == 1, c.meadow) << c.cleared.size() << " cleared";
    EXPECT_EQ(reach.count(pastRock) == 1, c.pastRock) << c.cleared.size() << " cleared";
    EXPECT_EQ(reach.count(hills) == 1, c.hills) << c.cleared.size() << " cleared";
    EXPECT_EQ(reach.count(castle) == 1, c.castle) << c.cleared.size() << " cleared";
  }
  const cWorldEvent* meadowEvent = map.FindWorldEventAt(meadow.first, meadow.second);
  ASSERT_NE(meadowEvent, nullptr);
  EXPECT_EQ(meadowEvent->m_Items.At(0).m_StageName, "data\\stg4\\w01-1.stg4");
}

// The map's view puts the hero's cell at (9, 7) of its 20 x 15 cells: wherever the hero can go, the
// view stays on the map.
TEST_F(SampleGameTest, TheWorldMapViewNeverLeavesTheMap) {
  cWorldMap map;
  ASSERT_EQ(map.LoadWorldMap(ProjectPathTable[kPathWorldMap].c_str()), 1);
  for (const auto& [x, y] : ReachableCells(map, {1, 2, 3})) {
    EXPECT_GE(x - 9, 0) << x << "," << y;
    EXPECT_GE(y - 7, 0) << x << "," << y;
    EXPECT_LE(x - 9 + 20, map.m_Width) << x << "," << y;
    EXPECT_LE(y - 7 + 15, map.m_Height) << x << "," << y;
  }
}

// System.ini holds the keys of the project and ends with its "Exit" line; default\ is the project.
TEST_F(SampleGameTest, StartUpFilesAreComplete) {
  const std::string ini = ReadHostFile("System.ini");
  EXPECT_TRUE(ini.ends_with("Exit\r\n"));
  EXPECT_NE(ini.find("WindowMode=1\r\n"), std::string::npos);
  EXPECT_EQ(FolderImage(m_Folder / "default"), FolderImage(m_Folder / "data"));
}

// The 8-bit half-blend table: 256 x 256 entries, symmetric, a colour blended with itself keeps its
// colour, and no blend turns into the transparent colour.
TEST_F(SampleGameTest, BlendTableMixesThePaletteColours) {
  const std::string table = ReadHostFile("bmp/hbt/hbt00.dat");
  ASSERT_EQ(table.size(), 65536u);
  const std::optional<cBitmap> palette = LoadBmpFile("bmp\\plt\\Palette.bmp");
  ASSERT_TRUE(palette);
  const auto colours = palette->ColourTable256();
  const auto at = [&](int a, int b) { return static_cast<std::uint8_t>(table[static_cast<std::size_t>(a) * 256 + b]); };
  for (int a = 0; a < 256; ++a) {
    if (a > 0) {
      EXPECT_EQ(colours[at(a, a)], colours[a]) << a;
    }
    for (int b = 0; b < 256; ++b) {
      ASSERT_EQ(at(a, b), at(b, a)) << a << ", " << b;
      ASSERT_NE(at(a, b), 0) << a << ", " << b;
    }
  }
}

TEST_F(SampleGameTest, TwoRunsWriteTheSameFolder) {
  const fs::path second = m_Folder / "second";
  ASSERT_TRUE(WriteSampleGame(second));
  EXPECT_EQ(fs::current_path(), m_Folder);
  std::map<std::string, std::string> first = FolderImage(m_Folder);
  std::map<std::string, std::string> again = FolderImage(second);
  // The first image holds the second folder and the report log of the fixture; leave them out.
  std::erase_if(first, [](const auto& file) { return file.first.starts_with("second") || file.first == "Report_Game.txt"; });
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(first.size(), again.size());
  EXPECT_TRUE(first == again);
  // Writing over an existing game gives the same folder again.
  ASSERT_TRUE(WriteSampleGame(second));
  EXPECT_TRUE(FolderImage(second) == again);
}

}  // namespace
