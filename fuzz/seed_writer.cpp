// Writes the player's own files as the game writes them, for the seed corpora of the fuzz targets
// (fuzz/make_seeds.sh): options, boot settings, a key configuration, a save and a ranking, into the
// game folder given first. Into its folder fuzz_seeds\TARGET\ it writes the seeds that are made of
// the game's files: the inputs of the play target (every stage of the game, each with one table of
// the database), and every record file of the game, the replay given second among them, at the
// older versions its upgrades handle.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/play_input.h"
#include "fuzz/seed_versions.h"
#include "platform/host/box_sink.h"
#include "platform/host/game_files.h"
#include "platform/input/key_config.h"
#include "platform/services/record.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/load_context.h"
#include "project/option.h"
#include "project/project_paths.h"
#include "project/record_table.h"
#include "project/replay.h"
#include "project/save_data.h"
#include "project/stage_data.h"
#include "project/system_data.h"
#include "project/world_map.h"
#include "shell/boot_settings.h"
#include "shell/ranking.h"

namespace {

bool Check(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "seed_writer: %s not written\n", what);
  return ok;
}

// The key configuration file as the editing program writes it: twelve entries of device, code and
// an unused half, then the entry count, the joystick count and the switch.
bool WriteKeyConfig(const char* path) {
  cKeyConfig config;
  SetDefaultKeyConfig(&config);
  config.m_Entries[4].m_Device = 0;  // button 1 on joystick 0
  config.m_Entries[4].m_Code = 1;
  config.m_UseConfig = 1;
  std::array<std::uint8_t, kKeyConfigFileSize> bytes{};
  auto put32 = [&bytes](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  for (std::size_t i = 0; i < config.m_Entries.size(); ++i) {
    put32(i * 8, config.m_Entries[i].m_Device);
    bytes[i * 8 + 4] = static_cast<std::uint8_t>(config.m_Entries[i].m_Code);
    bytes[i * 8 + 5] = static_cast<std::uint8_t>(config.m_Entries[i].m_Code >> 8);
  }
  put32(96, config.m_EntryCount);
  put32(100, config.m_JoyCount);
  put32(104, config.m_UseConfig);
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

constexpr char kSeedFolder[] = "fuzz_seeds";
constexpr char kStageFolder[] = "data\\stg4";
// The replay of the seeds, which fuzz/make_seeds.sh puts here.
constexpr char kReplayFile[] = "user_data\\rpl4\\fall.rpl4_556";

std::filesystem::path SeedFolder(const char* target) { return std::filesystem::path(kSeedFolder) / target; }

bool ReadWhole(cDataRecord& record, const char* path) {
  return record.LoadFile(path) != 0 && !LastRecordReadDamaged();
}

// The stage files of the game folder, by name.
std::vector<std::string> StageFiles() {
  std::vector<std::string> names;
  for (const std::string& name : ListGameDirectory(kStageFolder))
    if (name.ends_with(".stg4")) names.push_back(name);
  return names;
}

std::string StagePath(const std::string& name) { return std::string(kStageFolder) + "\\" + name; }

// The inputs of the play target: every stage, each with the next table of the database in turn and
// one of a few ways of holding the keys (the arrows and a button or two).
bool WritePlaySeeds() {
  constexpr std::uint16_t kKeys[] = {0x0012, 0x0021, 0x0042, 0x0000};
  std::vector<std::vector<std::uint8_t>> tables;
  for (int row : kPlayTables) tables.push_back(ReadFuzzFile(ProjectPathTable[static_cast<std::size_t>(row)]));
  const std::vector<std::string> stages = StageFiles();
  const std::string folder = SeedFolder("play").string();
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const std::size_t table = i % tables.size();
    const std::vector<std::uint8_t> input = JoinPlayFuzzInput(table, kKeys[i % std::size(kKeys)], tables[table],
                                                              ReadFuzzFile(StagePath(stages[i])));
    WriteFuzzFile(folder + "/" + stages[i], input.data(), input.size());
  }
  return !stages.empty();
}

// A record of the game read from source, written again by its own class.
template <class Record>
SeedFileKind RecordKind(const std::string& name, const std::string& source, bool& loaded) {
  auto record = std::make_shared<Record>();
  loaded = ReadWhole(*record, source.c_str());
  return {name, [record](const char* path) { return record->SaveFile(path) == 1; },
          [](const char* from, const char* to) {
            Record again;
            return ReadWhole(again, from) && again.SaveFile(to) == 1;
          }};
}

// A stage reads and writes its references against its own palette.
SeedFileKind StageKind(const std::string& name, bool& loaded) {
  auto stage = std::make_shared<cStageData>();
  const auto save = [](cStageData& s, const char* path) {
    cPaletteBinding binding(LoadContext().stagePalette, s.View());
    return s.SaveFile(path) == 1;
  };
  loaded = ReadWhole(*stage, StagePath(name).c_str());
  return {name, [stage, save](const char* path) { return save(*stage, path); },
          [save](const char* from, const char* to) {
            cStageData again;
            return ReadWhole(again, from) && save(again, to);
          }};
}

// The replay with its stage, header copy and progress.
struct ReplayParts {
  cStageData stage;
  cStageData header;
  cReplayRecord record;
  cSaveData progress;
  bool Read(const char* path) { return record.ReadReplayFile(path, stage, header, progress, StageLoadFailure::kStay) == 1; }
  bool Write(const char* path) { return record.WriteReplayFile(path, stage, header, progress) == 1; }
};

SeedFileKind ReplayKind(bool& loaded) {
  auto replay = std::make_shared<ReplayParts>();
  loaded = replay->Read(kReplayFile);
  return {"fall.rpl4_556", [replay](const char* path) { return replay->Write(path); },
          [](const char* from, const char* to) {
            ReplayParts again;
            return again.Read(from) && again.Write(to);
          }};
}

// One table file of the database with its own reader.
template <class T>
SeedFileKind TableKind(int row, int (*load)(CheckedVector<T>&, const char*), bool& loaded) {
  const std::string source = ProjectPathTable[static_cast<std::size_t>(row)];
  auto table = std::make_shared<CheckedVector<T>>();
  loaded = load(*table, source.c_str()) == 1;
  return {std::filesystem::path(SplitGamePath(source).back()).string(),
          [table](const char* path) { return SaveRecordTable(*table, path) == 1; },
          [load](const char* from, const char* to) {
            CheckedVector<T> again;
            return load(again, from) == 1 && SaveRecordTable(again, to) == 1;
          }};
}

bool WriteKindSeeds(const char* target, const SeedFileKind& kind, bool loaded,
                    SeedVersions which = SeedVersions::kEvery) {
  if (!loaded) std::fprintf(stderr, "seed_writer: %s did not load\n", kind.name.c_str());
  return loaded && WriteOldVersionSeeds(kind, SeedFolder(target), which);
}

template <class Record>
bool RecordSeeds(const char* target, const char* name, const std::string& path) {
  bool loaded = false;
  const SeedFileKind kind = RecordKind<Record>(name, path, loaded);
  return WriteKindSeeds(target, kind, loaded);
}

template <class T>
bool TableSeeds(const char* target, int row, int (*load)(CheckedVector<T>&, const char*)) {
  bool loaded = false;
  const SeedFileKind kind = TableKind(row, load, loaded);
  return WriteKindSeeds(target, kind, loaded);
}

// Every record file of the game at the older versions that change it. Of the stages, the first is
// written at every such version and the others, which hold the other commands, at their oldest.
bool WriteOldVersionSeedSets() {
  bool ok = true;
  bool loaded = false;
  const std::vector<std::string> stages = StageFiles();
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const SeedFileKind kind = StageKind(stages[i], loaded);
    ok &= WriteKindSeeds("stage", kind, loaded, i == 0 ? SeedVersions::kEvery : SeedVersions::kOldest);
  }
  const SeedFileKind replay = ReplayKind(loaded);
  ok &= WriteKindSeeds("replay", replay, loaded);
  ok &= RecordSeeds<cCommonPalette>("common_palette", "CommonPalette.cplt4", ProjectPathTable[kPathCommonPalette]);
  ok &= RecordSeeds<cSystemData>("system_data", "System.dat", ProjectPathTable[kPathSystem]);
  ok &= RecordSeeds<cWorldMap>("world_map", "WorldMap.dat", ProjectPathTable[kPathWorldMap]);
  ok &= RecordSeeds<cSaveData>("save", "Story01.dat", MakeStorySlotPath(0));
  ok &= RecordSeeds<cRankFile>("ranking", "c01-1.rkg", "user_data\\challenge\\c01-1.rkg");
  ok &= TableSeeds("db_anime_set", kPathAnimeSet, &LoadAnimeSetTable);
  ok &= TableSeeds("db_anime", kPathAnime, &LoadAnimeTable);
  ok &= TableSeeds("db_chara_bitmaps", kPathCharaBitmaps, &LoadCharaBitmapTable);
  ok &= TableSeeds("db_sword_type", kPathSwordType, &LoadSwordTypeTable);
  ok &= TableSeeds("db_effect", kPathEffect, &LoadEffectTable);
  ok &= TableSeeds("db_chara_effect", kPathCharaEffect, &LoadCharaEffectTable);
  ok &= TableSeeds("db_scr_effect", kPathScrEffect, &LoadScrEffectTable);
  ok &= TableSeeds("db_picture", kPathPicture, &LoadPictureTable);
  ok &= TableSeeds("db_sound", kPathSound, &LoadSoundTable);
  ok &= TableSeeds("db_bgm", kPathBgm, &LoadBgmTable);
  return ok;
}

// The database and the common palette of the game bound as start-up binds them: the records are
// read and written against them.
bool BindGameProject() {
  if (!g_Database.LoadDatabase()) return false;
  cLoadContext& context = LoadContext();
  context.database = DatabaseSizesOf(g_Database);
  context.swordTypes = &g_Database.m_SwordTypes;
  if (!ReadWhole(g_CommonPalette, ProjectPathTable[kPathCommonPalette].c_str())) return false;
  context.commonPalette = g_CommonPalette.View();
  context.stagePalette = g_Stage.View();
  context.testPlay = false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seed_writer GAME_FOLDER\n");
    return 2;
  }
  std::filesystem::create_directories(std::filesystem::path(argv[1]) / "user_data" / "story");
  std::filesystem::current_path(argv[1]);
  InitRecordSettings();

  bool ok = true;
  cOption option;
  ok &= Check(option.Save(ProjectPathTable[kPathOption].c_str()) == 1, "Option.dat");

  cBootSettings boot;
  boot.m_Renderer = 0;
  boot.m_DontShow = 1;
  ok &= Check(boot.SaveFile(ProjectPathTable[kPathBoot].c_str()) == 1, "Boot.dat");

  ok &= Check(WriteKeyConfig("user_data/KeyConfig.dat"), "KeyConfig.dat");

  cSaveData save;
  save.m_StageName = "w01-1.";
  save.m_Score = 1200;
  save.RecordStageScore("w01-1.", 1200);
  ok &= Check(save.SaveFile(MakeStorySlotPath(0).c_str()) == 1, "a story slot");

  cRankFile ranking;
  cRankEntry& first = ranking.m_Tables.At(0).m_Entries.At(0);
  first.m_Used = 1;
  first.m_Name = "abc";
  first.m_Value = 4567;
  std::filesystem::create_directories("user_data/challenge");
  ok &= Check(SaveRankFile(ranking, 1, "c01-1.") == 1, "a ranking");

  // A damaged file is a failure of its own here, not a box to answer.
  SetBoxSink([](const std::string& text, const std::string&, std::uint32_t) {
    std::fprintf(stderr, "seed_writer: %s\n", text.c_str());
    return IDOK;
  });
  ok &= Check(BindGameProject(), "the game's database and common palette");
  ok &= Check(WritePlaySeeds(), "the play seeds");
  ok &= Check(WriteOldVersionSeedSets(), "the seeds of older versions");
  return ok ? 0 : 1;
}
