// The sample's world map: an island of grass ringed by water, mountains in the north, a road from
// the start past the meadow and the hills to the castle, whose clear ends the story. The hero walks
// on the road and the bridge only; a rock blocks the road until the meadow is cleared, and the
// hills and the castle stay closed until the stage before them is.
#include <string>

#include "platform/host/text_codec.h"
#include "project/project_paths.h"
#include "project/world_map.h"
#include "tools/sample_palette.h"
#include "tools/sample_parts.h"

namespace {

// Chip kinds, also the pictures of bmp\WorldMapChip.bmp.
enum WorldChip : std::uint32_t {
  kChipWater = 0,
  kChipMountain = 1,
  kChipForest = 2,
  kChipRock = 3,
  kChipWall = 4,
  kChipGrass = 5,
  kChipRoad = 6,
  kChipBridge = 7,
  kChipSand = 8,
  kChipFlowers = 9,
};

// Rows of bmp\WorldEvent.bmp: column 0 before the clear, column 1 after it.
constexpr std::int32_t kEventRowStage = 0;
constexpr std::int32_t kEventRowCastle = 1;
constexpr std::int32_t kEventRowGate = 2;
// A node still closed: the same in both columns, since its entry counts as passed.
constexpr std::int32_t kEventRowClosed = 3;
constexpr std::int32_t kEventRowCastleClosed = 4;

// The island, one letter per chip: ~ water, ^ mountain, T forest, o rock, # wall, . grass, = road,
// H bridge, s sand, * flowers.
constexpr const char* kIsland[] = {
    "~~~~~~~~~~~~~~~~~~~~",
    "~~ss^^^^^^^^^^^^ss~~",
    "~s..^^^^TT^^^##..s~~",
    "~s..T.^^....^#==#.s~",
    "~s.TT.......^#==#.s~",
    "~s.T...*.......=..s~",
    "~s.....TT..=====..s~",
    "~s..*......=......s~",
    "~s.......===.TT...s~",
    "~s.TT....=....T*..s~",
    "~s......H=........s~",
    "~s.==o==H...TT....s~",
    "~s.=....~~~.......s~",
    "~~sss~~~~~~~sssss~~~",
    "~~~~~~~~~~~~~~~~~~~~",
};

// The island lies in open water far enough from the map's edges that the view, which always puts the
// hero's cell at (9, 7) of its 20 x 15 cells, never reaches past them.
constexpr std::int32_t kIslandWidth = 20, kIslandHeight = 15;
constexpr std::int32_t kIslandLeft = 9, kIslandTop = 7;
constexpr std::int32_t kMapWidth = kIslandLeft + kIslandWidth + 10, kMapHeight = kIslandTop + kIslandHeight + 7;

std::uint32_t ChipOf(char c) {
  switch (c) {
    case '~': return kChipWater;
    case '^': return kChipMountain;
    case 'T': return kChipForest;
    case 'o': return kChipRoad;  // a road cell under the gate event
    case '#': return kChipWall;
    case '=': return kChipRoad;
    case 'H': return kChipBridge;
    case 's': return kChipSand;
    case '*': return kChipFlowers;
    default: return kChipGrass;
  }
}

// Only the road and the bridge can be walked on.
bool ChipBlocked(std::uint32_t chip) { return chip != kChipRoad && chip != kChipBridge; }

// The map shows an entry's caption in a window as wide as the text: a full-width space on each side
// keeps the words off its edges.
std::string Caption(const char* utf8) { return Utf8ToCp932(std::string("　") + utf8 + "　"); }

cWorldEventItem Entry(std::int32_t kind, std::int32_t row, std::int32_t clear, std::int32_t required) {
  cWorldEventItem item;
  item.m_Kind = kind;
  item.m_PictureRow = row;
  item.m_ClearNumber = clear;
  item.m_RequiredClear = required;
  item.m_Comparison = kCompareEqual;
  return item;
}

cWorldEventItem StageEntry(std::int32_t row, std::int32_t clear, std::int32_t required, const char* caption,
                           const char* stage, std::int32_t afterClear) {
  cWorldEventItem item = Entry(kWorldEntryStage, row, clear, required);
  item.m_Caption = Caption(caption);
  item.m_StageName = stage;
  item.m_AfterClear = afterClear;
  return item;
}

// An event on the island's cell (x, y).
cWorldEvent Event(std::int32_t x, std::int32_t y, const char* name, std::initializer_list<cWorldEventItem> items) {
  cWorldEvent event;
  event.m_X = kIslandLeft + x;
  event.m_Y = kIslandTop + y;
  event.m_Name = SJ(name);
  event.m_Items.assign(items.begin(), items.end());
  return event;
}

}  // namespace

bool WriteSampleWorldMap() {
  cWorldMap map;
  map.SetDefaults();
  map.m_Title = SJ("ドット島");
  map.SetSize(kMapWidth, kMapHeight);
  for (int chip = 0; chip < map.m_Defs.Size(); ++chip) {
    cWorldDef& def = map.m_Defs.At(chip);
    def.m_Picture = chip;
    def.m_Blocked = ChipBlocked(static_cast<std::uint32_t>(chip)) ? 1 : 0;
    def.m_Label = SJ(def.m_Blocked ? "通行不可" : "通行可");
  }
  for (std::int32_t y = 0; y < kMapHeight; ++y) {
    for (std::int32_t x = 0; x < kMapWidth; ++x) {
      const std::int32_t ix = x - kIslandLeft, iy = y - kIslandTop;
      const bool island = ix >= 0 && ix < kIslandWidth && iy >= 0 && iy < kIslandHeight;
      map.m_Grid.At(map.CellIndex(x, y)) = island ? ChipOf(kIsland[iy][ix]) : kChipWater;
    }
  }
  map.m_StartX = kIslandLeft + 3;
  map.m_StartY = kIslandTop + 12;
  map.m_BackColour = kInkNavy;
  map.m_ShowBackImage = 1;
  map.m_BackImageFile = "bmp\\WorldBack.bmp";

  map.m_Events.clear();
  // The meadow, chained to its second half; entered at once on arrival.
  map.m_Events.push_back(Event(3, 11, "はらっぱ", {StageEntry(kEventRowStage, 1, 0, "1 はらっぱ", kStageMeadow, kAfterClearNothing)}));
  // The rock on the road moves away once the meadow is cleared. A marker's column follows its
  // entry's clear number, and number 0 counts as cleared from the story's start: both entries take
  // the meadow's number, so the rock shows until that clear and plain road after it.
  cWorldEventItem open = Entry(kWorldEntryRoad, kEventRowGate, 1, 1);
  open.m_Caption = Caption("道");
  cWorldEventItem rock = Entry(kWorldEntryWall, kEventRowGate, 1, 0);
  rock.m_Caption = Caption("岩が道をふさいでいる");
  map.m_Events.push_back(Event(5, 11, "岩", {open, rock}));
  // The hills, open after the meadow; the wall entry keeps the node closed until then.
  cWorldEventItem hillsClosed = Entry(kWorldEntryWall, kEventRowClosed, 0, 0);
  hillsClosed.m_Caption = Caption("2 おかのうえ (まだ行けない)");
  map.m_Events.push_back(Event(11, 8, "おかのうえ",
                               {StageEntry(kEventRowStage, 2, 1, "2 おかのうえ", kStageHills, kAfterClearNothing), hillsClosed}));
  // The castle ends the story: its king shows the ending, and the clear brings the hero back to the
  // map (which saves it, with auto-save on, or lets it be saved from the menu), where the castle
  // then says that the island is at peace.
  cWorldEventItem castleClosed = Entry(kWorldEntryWall, kEventRowCastleClosed, 0, 0);
  castleClosed.m_Caption = Caption("3 おしろ (まだ行けない)");
  map.m_Events.push_back(Event(15, 3, "おしろ",
                               {StageEntry(kEventRowCastle, 3, 3, "3 おしろ　ドット島に へいわが もどった！", kStageCastle,
                                           kAfterClearNothing),
                                StageEntry(kEventRowCastle, 3, 2, "3 おしろ", kStageCastle, kAfterClearNothing),
                                castleClosed}));
  return map.SaveFile(ProjectPathTable[kPathWorldMap].c_str()) == 1;
}
