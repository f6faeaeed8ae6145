// Numbers at the ends of their range in a game's commands and database tables, played from outside:
// the real player, headless on a copy of the sample game, plays a stage whose actor runs a command
// from its first frame (or whose characters draw and swing from a damaged table) for 120 frames with
// no keys. Under the sanitizer build an overflow stops the player with a report; a run still going
// when its time is up is a hang. Every row must end cleanly and within its time.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "project/command_vocabulary.h"
#include "project/database.h"
#include "project/flow_command.h"
#include "tests/shell/headless_run_fixture.h"
#if PLAYER_HAVE_SAMPLE_GAME
#include "tests/shell/walk_stage_writer.h"
#endif

namespace {

using namespace headless_run;

#if PLAYER_HAVE_SAMPLE_GAME

// The stage every row plays: the sample's walking stage with the actor beside the hero.
constexpr const char* kHostileStage = "data\\stg4\\hostile.stg4";
constexpr int kFrames = 120;
// A run of 120 frames takes a few seconds of work, up to 24.4 s in the sanitizer build on a machine
// crowded six times over.
constexpr int kHostileRunWorkSeconds = 125;

// Parameters by index.
constexpr int kMessageEnd = 6;
constexpr int kMessageTime = 7;
constexpr int kMessageBlock = 8;
constexpr std::int32_t kMessageTimed = 2;
constexpr int kWaitTenths = 0;
constexpr int kPictureNumber = 0;
constexpr int kPictureScale = 7;
constexpr int kPictureEnd = 8;
constexpr int kPictureTime = 9;
constexpr int kPictureStopGame = 10;
constexpr std::int32_t kPictureTimed = 2;
constexpr int kEffectNumber = 0;
constexpr int kEffectOffsetX = 4;
constexpr int kEffectOffsetY = 5;
constexpr int kEffectSize = 6;
// The sample's sword type.
constexpr std::uint8_t kSwordType = 1;
// A sword part's values: offsets, mirrors, placement, source, size, time.
constexpr int kPartOffsetX = 0;
constexpr int kPartOffsetY = 1;
constexpr int kPartWidth = 7;
constexpr int kPartHeight = 8;
constexpr int kPartValues = 10;

constexpr std::int32_t kBillion = 1000000000;

cFlowCommand Message(std::int32_t tenths, std::int32_t block) {
  cFlowCommand message = CommandWith(kCharaCommandSet, kCharaMessage,
                                     {{kMessageEnd, kMessageTimed}, {kMessageTime, tenths}, {kMessageBlock, block}});
  message.m_Code = "!";
  return message;
}

cFlowCommand Effect(std::int32_t size, std::int32_t offsetX, std::int32_t offsetY) {
  return CommandWith(
      kCharaCommandSet, kCharaPlayEffect,
      {{kEffectNumber, kEffectSparkle}, {kEffectSize, size}, {kEffectOffsetX, offsetX}, {kEffectOffsetY, offsetY}});
}

// The sign picture for tenths, the game stopped while it shows.
cFlowCommand Picture(std::int32_t tenths) {
  return CommandWith(kCharaCommandSet, kCharaShowPicture,
                     {{kPictureNumber, kPictureSign},
                      {kPictureScale, 100},
                      {kPictureEnd, kPictureTimed},
                      {kPictureTime, tenths},
                      {kPictureStopGame, 1}});
}

cFlowCommand Swing() {
  cFlowCommand command = CommandWith(kCharaCommandSet, kCharaSword, {});
  command.m_UseTime = 3;
  NewEdShot(command.m_Shot);
  command.m_Shot->m_MoveKind = kSwordType;
  command.m_Shot->m_Word112 = 1;
  return command;
}

// Each part of the sample's sword type, its ten values changed by change.
std::function<void(cDatabase&)> SwordParts(std::function<void(std::int32_t*)> change) {
  return [change](cDatabase& database) {
    for (cSwordPartDef& part : database.m_SwordTypes.At(kSwordType).m_Parts) change(part.m_Values);
  };
}

// The cell offsets of flying, block and invincible characters of every animation set.
std::function<void(cDatabase&)> AnimeSetOffsets(std::int32_t offset) {
  return [offset](cDatabase& database) {
    for (cAnimeSetDef& set : database.m_AnimeSets)
      set.m_FlightCellOffset = set.m_BlockCellOffset = set.m_InvincibleCellOffset = offset;
  };
}

// Every frame of every animation set showing cell.
std::function<void(cDatabase&)> AnimeSetCells(std::int32_t cell) {
  return [cell](cDatabase& database) {
    for (cAnimeSetDef& set : database.m_AnimeSets)
      for (cAnimeEntry& entry : set.m_Entries)
        for (cAnimeEntryFrame& frame : entry.m_Frames) frame.m_Cell = cell;
  };
}

struct HostileCase {
  std::string name;
  std::vector<cFlowCommand> actor;         // the actor's flow, run from the first frame
  std::vector<cFlowCommand> item;          // the commands of an item lying where the hero stands
  std::function<void(cDatabase&)> damage;  // what is changed in the database tables
};

std::vector<HostileCase> Cases() {
  std::vector<HostileCase> cases;
  cases.push_back({"blocking message time INT_MAX", {Message(INT_MAX, 1)}, {}, {}});
  cases.push_back({"message time INT_MIN", {Message(INT_MIN, 0)}, {}, {}});
  for (std::int32_t v : {INT_MAX, INT_MIN, kBillion})
    cases.push_back({"game wait " + std::to_string(v),
                     {CommandWith(kCharaCommandSet, kCharaGameWait, {{kWaitTenths, v}})},
                     {},
                     {}});
  cases.push_back(
      {"item's game wait INT_MAX", {}, {CommandWith(kFlowCommandSet, kFlowGameWait, {{kWaitTenths, INT_MAX}})}, {}});
  cases.push_back({"blocking picture time INT_MIN", {Picture(INT_MIN)}, {}, {}});
  cases.push_back({"effect size and x offset INT_MAX", {Effect(INT_MAX, INT_MAX, 0)}, {}, {}});
  cases.push_back({"effect size and y offset INT_MAX", {Effect(INT_MAX, 0, INT_MAX)}, {}, {}});
  cases.push_back({"effect size and offsets INT_MIN", {Effect(INT_MIN, INT_MIN, INT_MIN)}, {}, {}});
  cases.push_back({"animation set cell INT_MAX", {}, {}, AnimeSetCells(INT_MAX)});
  cases.push_back({"animation set cell damaged", {}, {}, AnimeSetCells(-533528576)});
  cases.push_back({"animation set offsets INT_MAX", {}, {}, AnimeSetOffsets(INT_MAX)});
  for (std::int32_t v : {INT_MAX, INT_MIN, kBillion}) {
    // Every value, the placement too (one no placement names leaves the swing where it was), and
    // the offsets and sizes alone beside the sample's own placement.
    cases.push_back({"sword part values " + std::to_string(v), {Swing()}, {},
                     SwordParts([v](std::int32_t* values) { std::fill(values, values + kPartValues, v); })});
    cases.push_back({"sword part sizes and offsets " + std::to_string(v), {Swing()}, {},
                     SwordParts([v](std::int32_t* values) {
                       for (int k : {kPartOffsetX, kPartOffsetY, kPartWidth, kPartHeight}) values[k] = v;
                     })});
  }
  return cases;
}

class HostileNumbersRunTest : public HeadlessRunTest {
 protected:
  // The sample game in folder with the row's database and its stage: the presenter runs the row's
  // commands, and an item with the row's list lies where the hero stands.
  static void WriteGame(const fs::path& folder, const HostileCase& row) {
    fs::copy(s_Sample, folder, fs::copy_options::recursive);
    WriteWalkStage(folder, kHostileStage, row.damage, [&row](cStageData& stage) {
      stage.m_PlacedCharas.push_back(ActorWithFlow(row.actor));
      if (row.item.empty()) return;
      cItemDef item = SampleItemDef(kItemCoin);
      item.m_PosX = kWalkHeroColumn;
      item.m_PosY = kWalkStandingRow;
      item.m_Commands.assign(row.item.begin(), row.item.end());
      stage.m_PlacedItems.push_back(item);
    });
  }
};

TEST_F(HostileNumbersRunTest, NumbersAtTheEndsOfTheirRangePlayWithoutFault) {
  if (!s_SampleReady) GTEST_SKIP() << "no sample game to play";
  const std::vector<HostileCase> cases = Cases();
  // Every row is a game and a player of its own; a few play side by side, each within its bound.
  auto start = [&](std::size_t i) -> std::unique_ptr<cPlayerProcess> {
    SCOPED_TRACE(cases[i].name);
    const fs::path folder = m_Folder / ("game" + std::to_string(i));
    WriteGame(folder, cases[i]);
    if (HasFatalFailure()) return nullptr;
    fs::create_directories(folder / "run");
    return std::make_unique<cPlayerProcess>(
        folder,
        std::vector<std::string>{"--headless", "--frames", std::to_string(kFrames), kHostileStage, "--trace",
                                 (folder / "trace.txt").string()},
        std::vector<std::pair<std::string, std::string>>{{"XDG_RUNTIME_DIR", (folder / "run").string()}},
        folder / "stdout.txt", folder / "stderr.txt");
  };
  auto ended = [&](std::size_t i, std::unique_ptr<cPlayerProcess> /*player*/, std::optional<int> code) {
    SCOPED_TRACE(cases[i].name);
    if (!code) {
      ADD_FAILURE() << "still playing after " << kHostileRunWorkSeconds << " s of its work";
      return;
    }
    const fs::path folder = m_Folder / ("game" + std::to_string(i));
    const std::string errors = FileBytes(folder / "stderr.txt");
    EXPECT_EQ(*code, 0) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_GE(Find(Lines(folder / "trace.txt"), "frames " + std::to_string(kFrames) + " done"), 0)
        << "the run ended early";
  };
  PlaySideBySide(cases.size(), kHostileRunWorkSeconds * 1000, start, ended);
}

#endif

}  // namespace
