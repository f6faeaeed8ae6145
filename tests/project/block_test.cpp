// Block records: the file layout, the shot-sheet upgrade, palette inheritance group by group, the
// normalisers, copies and map cells, and damaged files.
#include <functional>
#include <utility>

#include "platform/host/text_codec.h"
#include "project/block_labels.h"
#include "project/map_cell.h"
#include "tests/project/block_fixture.h"
#include "tests/project/palette_entry_fixture.h"

namespace {

// A palette entry whose every member differs from those of OwnBlockValues().
cBlock PaletteEntry(int tag) {
  // The tag sets both the name and the chip index, so entries in one palette are told apart: tag
  // 13 gives name "entry13" and chip index 113.
  cBlock b;
  b.m_Name = "entry" + std::to_string(tag);
  // There are two default conditions here against one in OwnBlockValues, so a copied conditions
  // member shows in the count as well as in the first kind.
  b.m_Conditions.resize(2);
  b.m_Conditions[0].m_Kind = kConditionStageVar;
  b.m_ConditionMode = 1;
  b.m_KeepOnceMet = 1;
  b.m_ChipSource = kChipChara;
  b.m_ChipIndex = static_cast<std::int16_t>(100 + tag);
  b.m_ChipFrame = 3;
  b.m_FrontLayer = 1;
  b.m_Hidden = 1;
  b.m_MarkMode = 1;
  b.m_MarkNumber = 44;
  b.m_Solid = kSolidDeadly;
  b.m_PassGroup = 6;
  b.m_CellEffect = 5;
  b.m_EffectValue = -9;
  b.m_ItemSource = 2;
  b.m_ItemIndex = 8;
  b.m_SummonProof = 1;
  return b;
}

// Gives the values a block holds itself when nothing is inherited, and serves as the reference for
// every member that no set flag selects.
BlockValues OwnBlockValues() {
  BlockValues v;
  v.name = "own";
  v.chipIndex = 7;
  v.chipSource = kChipBlock;
  v.markNumber = 2;
  v.passGroup = 1;
  v.cellEffect = 1;
  v.effectValue = 4;
  v.itemSource = 1;
  v.itemIndex = 1;
  // The position 12,34 belongs to no inheritance group (group -1 in BlockMembers), so every test
  // expects it to stay the block's own.
  v.x = 12;
  v.y = 34;
  // CopiesOwnTheirValues checks that a copy still holds this value 3 after its source's condition
  // is changed.
  v.conditions = {{.kind = kConditionCommonVar, .value = 3}};
  return v;
}

// Installs four common and five stage palette entries in the load context before each test, so a
// read that names an inherit source resolves against them.
class BlockTest : public ProjectRecordTest {
 protected:
  void SetUp() override {
    ProjectRecordTest::SetUp();
    // Common tags run 0 to 3 and stage tags 10 to 14, so stage entry 3 is "entry13" with chip
    // index 113.
    for (int i = 0; i < 4; ++i) m_Common.push_back(PaletteEntry(i));
    for (int i = 0; i < 5; ++i) m_Stage.push_back(PaletteEntry(10 + i));
    // The context holds pointers to these member vectors; their sizes of 4 and 5 make index 4
    // valid for the stage palette but not the common one.
    LoadContext().commonPalette.blocks = &m_Common;
    LoadContext().stagePalette.blocks = &m_Stage;
  }

  CheckedVector<cBlock> m_Common;
  CheckedVector<cBlock> m_Stage;
};

TEST_F(BlockTest, DefaultBlockIsOneEmptyCellOf61Bytes) {
  cBlock block;
  EXPECT_EQ(block.m_Solid, kSolid);
  EXPECT_EQ(block.m_PassGroup, -1);
  // Eleven flags, one for each group from 0 to 10 that BlockMembers uses.
  EXPECT_EQ(block.m_InheritFlags.size(), 11u);
  // Chip index 0 is an empty cell, which the writer makes non-solid.
  BlockValues expected;
  // Only solid differs from the BlockValues defaults, so every other byte the writer emits must
  // match the builder's default record.
  expected.solid = kSolidNone;
  const std::vector<std::uint8_t> bytes = Written(block);
  EXPECT_EQ(bytes.size(), 61u);
  // Comparing hex strings shows which byte differs when the writer and the builder disagree.
  EXPECT_EQ(HexBytes(bytes), HexBytes(BlockRecord(expected).Data()));
}

// The file's version, the chip source and index stored in it, and the index expected after
// reading.
struct ShotSheetCase {
  std::uint32_t version;
  std::uint8_t source;
  std::int16_t index;
  std::int16_t expected;
};

TEST_F(BlockTest, OldFilesCountTheShotSheetFromOneLower) {
  // At version 218 a shot-sheet index rises by one, so 5 becomes 6 and -1 becomes 0, but it is
  // capped at 119, so both 118 and 119 read as 119. Other sources, and versions 219 and later,
  // read unchanged.
  const ShotSheetCase cases[] = {
      {218, kChipShot, 5, 6}, {218, kChipShot, 119, 119}, {218, kChipShot, 118, 119}, {218, kChipShot, -1, 0},
      {218, kChipItem, 5, 5}, {219, kChipShot, 5, 5},     {556, kChipShot, 5, 5},
  };
  for (const ShotSheetCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " source " << int(c.source) << " index " << c.index);
    BlockValues v;
    v.chipSource = c.source;
    v.chipIndex = c.index;
    cBlock block;
    // The value 99 is seeded so that the zero afterwards must come from ReadFrom, showing the
    // record used every byte of the file.
    std::size_t rest = 99;
    EXPECT_FALSE(ReadFrom(block, FileOf(c.version, BlockRecord(v)), &rest));
    EXPECT_EQ(rest, 0u);
    EXPECT_EQ(block.m_ChipIndex, c.expected);
    // Written again as the current version, the value is not raised a second time.
    cBlock again;
    // The written bytes are read back under 556, which applies no shift, so a second raise would
    // show as one above the expected value.
    EXPECT_FALSE(ReadFrom(again, cByteBuilder().U32(556).Bytes(Written(block))));
    EXPECT_EQ(again.m_ChipIndex, c.expected);
  }
}

// Each entry holds a label, the inheritance group whose flag copies the member (-1 if none does),
// and a function that renders the member as a string. Several members share a group: chip source,
// index and frame all move with flag 2.
const std::vector<EntryMember<cBlock>>& BlockMembers() {
  static const std::vector<EntryMember<cBlock>> members = {
      {"position", -1, [](const cBlock& b) { return Num(b.m_PosX) + "," + Num(b.m_PosY); }},
      {"name", 0, [](const cBlock& b) { return b.m_Name; }},
      {"conditions", 1,
       [](const cBlock& b) {
         // The count comes first and then kind/value for each condition, so a difference in either
         // size or content shows.
         std::string s = Num(static_cast<long long>(b.m_Conditions.size()));
         for (const cConditionDef& c : b.m_Conditions) s += ":" + Num(c.m_Kind) + "/" + Num(c.m_Value);
         return s;
       }},
      {"condition mode", 1, [](const cBlock& b) { return Num(b.m_ConditionMode); }},
      {"keep once met", 1, [](const cBlock& b) { return Num(b.m_KeepOnceMet); }},
      {"chip source", 2, [](const cBlock& b) { return Num(b.m_ChipSource); }},
      {"chip index", 2, [](const cBlock& b) { return Num(b.m_ChipIndex); }},
      {"chip frame", 2, [](const cBlock& b) { return Num(b.m_ChipFrame); }},
      {"front layer", 3, [](const cBlock& b) { return Num(b.m_FrontLayer); }},
      {"hidden", 4, [](const cBlock& b) { return Num(b.m_Hidden); }},
      {"mark mode", 5, [](const cBlock& b) { return Num(b.m_MarkMode); }},
      {"mark number", 5, [](const cBlock& b) { return Num(b.m_MarkNumber); }},
      {"solid", 6, [](const cBlock& b) { return Num(b.m_Solid); }},
      {"pass group", 7, [](const cBlock& b) { return Num(b.m_PassGroup); }},
      {"cell effect", 8, [](const cBlock& b) { return Num(b.m_CellEffect); }},
      {"effect value", 8, [](const cBlock& b) { return Num(b.m_EffectValue); }},
      {"item source", 9, [](const cBlock& b) { return Num(b.m_ItemSource); }},
      {"item index", 9, [](const cBlock& b) { return Num(b.m_ItemIndex); }},
      {"summon proof", 10, [](const cBlock& b) { return Num(b.m_SummonProof); }},
  };
  return members;
}

// Sets one flag at a time and checks that exactly that group's members come from stage entry 3
// while all others stay as the block stored them.
TEST_F(BlockTest, EachFlagCopiesExactlyItsGroup) {
  cBlock own;
  // Read with no inheritance, this gives the block's own value for every member.
  ASSERT_FALSE(ReadFrom(own, FileOf(556, BlockRecord(OwnBlockValues()))));
  const cBlock& entry = m_Stage.At(3);
  for (int group = 0; group < kBlockGroupCount; ++group) {
    SCOPED_TRACE(testing::Message() << "group " << group);
    BlockValues v = OwnBlockValues();
    v.inheritSource = kInheritStage;
    v.inheritIndex = 3;
    // Only this group's flag is set; the other flags keep their default of 0.
    v.flags.at(static_cast<std::size_t>(group)) = 1;
    cBlock block;
    ASSERT_FALSE(ReadFrom(block, FileOf(556, BlockRecord(v))));
    for (const EntryMember<cBlock>& m : BlockMembers()) {
      // Position has group -1, which never equals a loop value, so it is always compared with the
      // block's own value.
      const cBlock& from = m.group == group ? entry : own;
      EXPECT_EQ(m.value(block), m.value(from)) << m.name;
    }
    // Copying values leaves the reference itself in place.
    EXPECT_EQ(block.m_InheritSource, kInheritStage);
    EXPECT_EQ(block.m_InheritIndex, 3);
  }
}

TEST_F(BlockTest, InheritanceOnlyFromAnEntryThePaletteHas) {
  // A valid source with an index past its palette (stage 5 of 5, common 4 of 4, or -1) clears the
  // source but keeps the index. Index 0, the none source, and unknown sources 3 and -1 leave both
  // as read. Thirteen flags still select all 11 groups, and an empty list selects none.
  const InheritCase cases[] = {
      {"index 0 means none", kInheritCommon, 0, 11, false, kInheritCommon, 0},
      {"source 0 means none", kInheritNone, 2, 11, false, kInheritNone, 2},
      {"common entry 2", kInheritCommon, 2, 11, true, kInheritCommon, 2},
      {"stage entry 4 of 5", kInheritStage, 4, 11, true, kInheritStage, 4},
      {"stage entry 5 of 5: source cleared, index kept", kInheritStage, 5, 11, false, kInheritNone, 5},
      {"common entry 4 of 4", kInheritCommon, 4, 11, false, kInheritNone, 4},
      {"index -1 is out of range, not entry -1", kInheritCommon, -1, 11, false, kInheritNone, -1},
      {"source 3 names no palette", 3, 2, 11, false, 3, 2},
      {"source -1 names no palette", -1, 2, 11, false, -1, 2},
      {"13 flags select 11 groups", kInheritCommon, 2, 13, true, kInheritCommon, 2},
      {"no flags select nothing", kInheritCommon, 2, 0, false, kInheritCommon, 2},
  };
  cBlock own;
  ASSERT_FALSE(ReadFrom(own, FileOf(556, BlockRecord(OwnBlockValues()))));
  for (const InheritCase& c : cases) {
    SCOPED_TRACE(c.name);
    BlockValues v = OwnBlockValues();
    v.inheritSource = c.source;
    v.inheritIndex = c.index;
    v.flags.assign(c.flagCount, 1);
    cBlock block;
    ASSERT_FALSE(ReadFrom(block, FileOf(556, BlockRecord(v))));
    // Every flag is set in the inheriting cases, so every grouped member must come from this
    // entry; otherwise everything stays as the block stored it.
    const cBlock& from = c.inherits ? (c.source == kInheritCommon ? m_Common.At(c.index) : m_Stage.At(c.index)) : own;
    for (const EntryMember<cBlock>& m : BlockMembers()) {
      const cBlock& expected = m.group >= 0 ? from : own;
      EXPECT_EQ(m.value(block), m.value(expected)) << m.name;
    }
    EXPECT_EQ(block.m_InheritSource, c.sourceAfter);
    EXPECT_EQ(block.m_InheritIndex, c.indexAfter);
    // The flag list keeps its stored length, even 13 or 0.
    EXPECT_EQ(block.m_InheritFlags.size(), c.flagCount);
    // None of these references may queue a WM_CLOSE for the main window.
    EXPECT_EQ(TakeMainWindowMessages(WM_CLOSE), 0);
  }
  // Nor may they write anything to the report file.
  EXPECT_EQ(ReadHostFile("Report_Game.txt"), "");
}

// Entry 2 resolves against palette.At(1) as it stands when entry 2 is read, so reading in index
// order lets an entry inherit from one already read.
TEST_F(BlockTest, EntriesInheritFromEntriesAlreadyRead) {
  // A palette read in place: entry 2 of the stage palette names entry 1, read just before it.
  CheckedVector<cBlock> palette(3);
  // From here on the stage palette is this local three-entry vector, not the fixture's m_Stage.
  LoadContext().stagePalette.blocks = &palette;
  BlockValues first = OwnBlockValues();
  first.name = "first";
  ASSERT_FALSE(ReadFrom(palette.At(1), FileOf(556, BlockRecord(first))));
  BlockValues second = OwnBlockValues();
  second.name = "second";
  second.inheritSource = kInheritStage;
  second.inheritIndex = 1;
  // Flag 0 selects only the name group.
  second.flags[0] = 1;
  ASSERT_FALSE(ReadFrom(palette.At(2), FileOf(556, BlockRecord(second))));
  EXPECT_EQ(palette.At(2).m_Name, "first");
}

// Holds what is set in memory (inherit source, inherit index, chip index) and the inherit
// reference, solid and summon-proof bytes expected in the written record.
struct BlockNormalizeCase {
  const char* name;
  std::int8_t source;
  std::int16_t index;
  std::int16_t chipIndex;
  std::int8_t writtenSource;
  std::int16_t writtenIndex;
  std::uint8_t writtenSolid;
  std::uint8_t writtenSummonProof;
};

TEST_F(BlockTest, WritingNormalisesFirst) {
  // An inherit reference past its palette, or with index -1, is written as none and 0. An unknown
  // source 3 keeps its 700. Chip index 0 writes solid and summon-proof as 0, while chip index 7
  // keeps solid 2 and summon-proof 1.
  const BlockNormalizeCase cases[] = {
      {"in range", kInheritStage, 4, 7, kInheritStage, 4, 2, 1},
      {"stage entry 5 of 5", kInheritStage, 5, 7, kInheritNone, 0, 2, 1},
      {"index -1 set in memory", kInheritCommon, -1, 7, kInheritNone, 0, 2, 1},
      {"source 3 is left alone", 3, 700, 7, 3, 700, 2, 1},
      {"an empty cell is neither solid nor summon-proof", kInheritNone, 0, 0, kInheritNone, 0, 0, 0},
  };
  for (const BlockNormalizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    cBlock block;
    block.m_InheritSource = c.source;
    block.m_InheritIndex = c.index;
    block.m_ChipIndex = c.chipIndex;
    // Solid and summon-proof are set to non-defaults in every case, so only the empty-cell rule
    // can zero them.
    block.m_Solid = kSolidDeadly;
    block.m_SummonProof = 1;
    BlockValues expected;
    expected.inheritSource = c.writtenSource;
    expected.inheritIndex = c.writtenIndex;
    expected.chipIndex = c.chipIndex;
    expected.solid = c.writtenSolid;
    expected.summonProof = c.writtenSummonProof;
    EXPECT_EQ(HexBytes(Written(block)), HexBytes(BlockRecord(expected).Data()));
  }
}

TEST_F(BlockTest, ReadIndexMinusOneKeepsItsIndexUntilWritten) {
  BlockValues v = OwnBlockValues();
  v.inheritSource = kInheritCommon;
  v.inheritIndex = -1;
  cBlock block;
  ASSERT_FALSE(ReadFrom(block, FileOf(556, BlockRecord(v))));
  // Reading already cleared the source while keeping -1, unlike the in-memory -1 case of
  // WritingNormalisesFirst, which is written as 0.
  EXPECT_EQ(block.m_InheritSource, kInheritNone);
  EXPECT_EQ(block.m_InheritIndex, -1);
  // The normaliser only looks at sources 1 and 2, so the index goes out as it is.
  const std::vector<std::uint8_t> bytes = Written(block);
  // Byte 4 holds the source, and bytes 5 and 6 hold the 16-bit index -1 as FF FF.
  EXPECT_EQ(bytes[4], 0);
  EXPECT_EQ(bytes[5], 0xFF);
  EXPECT_EQ(bytes[6], 0xFF);
}

struct ItemRefCase {
  std::int8_t source;
  std::int16_t index;
  std::int8_t sourceAfter;
  std::int16_t indexAfter;
};

// Calls NormalizeItemRef directly for each reference and checks the source and index it leaves.
TEST_F(BlockTest, ItemReferencesOutsideTheirListAreDropped) {
  // Three items in the common palette, one in the stage palette.
  const ItemRefCase cases[] = {
      {1, 2, 1, 2}, {1, 3, 0, 0}, {1, -1, 0, 0}, {2, 0, 2, 0}, {2, 1, 0, 0}, {0, 9, 0, 9}, {3, 9, 3, 9},
  };
  for (const ItemRefCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << int(c.source) << " index " << c.index);
    cBlock block;
    block.m_ItemSource = c.source;
    block.m_ItemIndex = c.index;
    // The first size bounds source 1 and the second source 2: source 1 keeps indexes 0 to 2, and
    // source 2 keeps only 0. An out-of-range reference becomes 0,0, and sources 0 and 3 are not
    // checked, so index 9 stays.
    block.NormalizeItemRef(3, 1);
    EXPECT_EQ(block.m_ItemSource, c.sourceAfter);
    EXPECT_EQ(block.m_ItemIndex, c.indexAfter);
  }
}

TEST_F(BlockTest, WriteReadWriteIsByteIdentical) {
  BlockValues v = OwnBlockValues();
  // The name mixes non-ASCII text with a backslash, which must be stored and read back byte for
  // byte.
  v.name = SJ("ソ\\ブロック");
  v.inheritSource = kInheritStage;
  v.inheritIndex = 3;
  // Thirteen flags, so the list length beyond the 11 groups must also survive the round trip.
  v.flags.assign(13, 0);
  v.flags[12] = 1;  // selects no group
  v.conditionMode = 1;
  v.keepOnceMet = 1;
  v.chipSource = kChipCharaBitmap;
  // The negative chip frame and effect value check that signed fields keep their sign.
  v.chipFrame = -2;
  v.frontLayer = 1;
  v.hidden = 1;
  v.markMode = 2;
  v.solid = kSolidDeadly;
  v.passGroup = 7;
  v.cellEffect = 5;
  v.effectValue = -123456;
  v.itemSource = 2;
  // Item source 2 with index 300 comes back as written, so item references are not checked on this
  // read or write.
  v.itemIndex = 300;
  v.summonProof = 1;
  v.conditions.push_back({.kind = kConditionDistance, .value = 12, .op = 1, .shape = 6});
  cBlock block;
  ASSERT_FALSE(ReadFrom(block, FileOf(556, BlockRecord(v))));
  const std::vector<std::uint8_t> first = Written(block);
  EXPECT_EQ(HexBytes(first), HexBytes(BlockRecord(v).Data()));
  cBlock again;
  // Reading the written bytes again and rewriting them catches any value that changes on a second
  // pass.
  ASSERT_FALSE(ReadFrom(again, cByteBuilder().U32(556).Bytes(first)));
  EXPECT_EQ(HexBytes(Written(again)), HexBytes(first));
}

TEST_F(BlockTest, CopiesOwnTheirValues) {
  cBlock source;
  ASSERT_FALSE(ReadFrom(source, FileOf(556, BlockRecord(OwnBlockValues()))));
  cBlock copy;
  copy = source;
  // The source is changed after the assignment; the copy must keep 3 and 0, so the conditions and
  // flags are not shared.
  source.m_Conditions[0].m_Value = 77;
  source.m_InheritFlags[0] = 9;
  EXPECT_EQ(copy.m_Conditions.At(0).m_Value, 3);
  EXPECT_EQ(copy.m_InheritFlags.At(0), 0);
  EXPECT_EQ(copy.m_PosX, 12);
  EXPECT_EQ(copy.m_Name, "own");
  // The copy's registration is its own: writing it gives its values, not the source's.
  BlockValues expected = OwnBlockValues();
  EXPECT_EQ(HexBytes(Written(copy)), HexBytes(BlockRecord(expected).Data()));
}

TEST_F(BlockTest, AMapCellTakesThePlayValuesOfItsBlockAndPointsToTheRecordForTheRest) {
  cBlock source;
  ASSERT_FALSE(ReadFrom(source, FileOf(556, BlockRecord(OwnBlockValues()))));
  // The cell is built from the block and keeps a pointer to it.
  cMapCell cell(source);
  cell.m_ConditionLatch = 1;
  // A copy keeps both the latch and the record pointer.
  cMapCell moved = cell;
  EXPECT_EQ(moved.m_ConditionLatch, 1u);
  EXPECT_EQ(moved.Record(), &source);

  // Every value differs from the source's, so a value left behind shows.
  cBlock& entry = m_Stage.At(2);
  // Put moves the cell to stage entry 12 and clears the latch.
  cell.Put(entry);
  EXPECT_EQ(cell.m_ConditionLatch, 0u) << "a new block starts over";
  // Every value is widened to int64_t so that fields of different widths can be compared through
  // one list.
  const std::pair<const char*, std::pair<std::int64_t, std::int64_t>> values[] = {
      {"chip index", {cell.m_ChipIndex, entry.m_ChipIndex}},
      {"chip source", {cell.m_ChipSource, entry.m_ChipSource}},
      {"chip frame", {cell.m_ChipFrame, entry.m_ChipFrame}},
      {"front layer", {cell.m_FrontLayer, entry.m_FrontLayer}},
      {"hidden", {cell.m_Hidden, entry.m_Hidden}},
      {"mark mode", {cell.m_MarkMode, entry.m_MarkMode}},
      {"mark number", {cell.m_MarkNumber, entry.m_MarkNumber}},
      {"solid", {cell.m_Solid, entry.m_Solid}},
      {"pass group", {cell.m_PassGroup, entry.m_PassGroup}},
      {"cell effect", {cell.m_CellEffect, entry.m_CellEffect}},
      {"effect value", {cell.m_EffectValue, entry.m_EffectValue}},
      {"item source", {cell.m_ItemSource, entry.m_ItemSource}},
      {"item index", {cell.m_ItemIndex, entry.m_ItemIndex}},
      {"summon proof", {cell.m_SummonProof, entry.m_SummonProof}},
  };
  for (const auto& [name, pair] : values) EXPECT_EQ(pair.first, pair.second) << name;
  // Name, inherit flags and conditions are the record's, never copied.
  ASSERT_EQ(cell.Record(), &entry);
  EXPECT_EQ(cell.Record()->m_Name, "entry12");
  // Entry 12 holds two conditions, which the cell reports through its record.
  EXPECT_TRUE(cell.HasConditions());
  EXPECT_FALSE(cMapCell().HasConditions()) << "an empty cell has no record";
}

// A damaged file makes ReadFrom return true, and a count larger than the file is never acted on.
TEST_F(BlockTest, DamagedFilesAreReportedAndNeverOverrun) {
  BlockValues v = OwnBlockValues();
  v.name = "damaged";
  v.conditions.push_back({.kind = kConditionStatus});
  const cByteBuilder whole = FileOf(556, BlockRecord(v));
  // Every cut of the file short of its end.
  for (std::size_t cut = 0; cut < whole.Size(); ++cut) {
    SCOPED_TRACE(testing::Message() << "cut at " << cut);
    // Every prefix, from 0 bytes up to one byte short of the whole, must be reported as damaged.
    const std::vector<std::uint8_t> part(whole.Data().begin(), whole.Data().begin() + static_cast<long>(cut));
    cBlock block;
    EXPECT_TRUE(ReadFrom(block, cByteBuilder().Bytes(part)));
  }

  // Counts far beyond the file: not acted on, the members keep what they had.
  BlockValues head = OwnBlockValues();
  // With no flags and no conditions, the record ends in two zero counts of 4 bytes each.
  head.flags.clear();
  head.conditions.clear();
  cByteBuilder hugeFlags = BlockRecord(head);
  hugeFlags = FileOf(
      556, cByteBuilder().Bytes(std::vector<std::uint8_t>(hugeFlags.Data().begin(), hugeFlags.Data().end() - 8)));
  // A flag count of 0xFFFFFFF0 is followed by only three bytes; the read fails and the 11 default
  // flags remain.
  hugeFlags.U32(0xFFFFFFF0).Bytes({1, 1, 1});
  cBlock block;
  EXPECT_TRUE(ReadFrom(block, hugeFlags));
  EXPECT_EQ(block.m_InheritFlags.size(), 11u);

  cByteBuilder hugeConditions = FileOf(556, BlockRecord(head));
  // Only the condition count is dropped here; 0x7FFFFFFF takes its place, followed by 8 bytes.
  const std::vector<std::uint8_t> bytes(hugeConditions.Data().begin(), hugeConditions.Data().end() - 4);
  cBlock other;
  // A condition placed beforehand shows that the failed read leaves the list untouched.
  other.m_Conditions.resize(1);
  EXPECT_TRUE(ReadFrom(other, cByteBuilder().Bytes(bytes).U32(0x7FFFFFFF).Bytes({0, 0, 0, 0, 0, 0, 0, 0})));
  EXPECT_EQ(other.m_Conditions.size(), 1u);
  // These damaged reads queue no WM_CLOSE for the main window.
  EXPECT_EQ(TakeMainWindowMessages(WM_CLOSE), 0);
}

TEST_F(BlockTest, VocabularyRowsAreTheStoredValues) {
  // Each label table is indexed by the value as stored in the record.
  EXPECT_EQ(InheritSourceLabels[kInheritStage], SJ("ステージパレット"));
  EXPECT_EQ(ChipSourceLabels[kChipCharaBitmap], SJ("専用bmp"));
  // Pass group -1, the default, has its own label, and other numbers are shown as digits.
  EXPECT_EQ(PassGroupLabel(-1), SJ("なし"));
  EXPECT_EQ(PassGroupLabel(7), "7");
  EXPECT_EQ(CellEffectLabels[3], SJ("移動速度変更 X=％"));
  EXPECT_EQ(SolidLabels.Size(), 4);
}

}  // namespace
