/*
 * Loads, stores and checks item definitions, and lets them inherit from palette entries. Reading
 * takes the record body, the head parts and the command list, moves old shot-sheet pictures up by
 * one, copies the flagged property groups from the palette entry through ItemDefGroupCopyTable,
 * and then runs Normalize. Writing runs Normalize before anything goes out. GetItemPaletteEntry
 * turns a source and an index into an entry of the common or stage item list.
 */
#include "project/item_def.h"

#include <algorithm>
#include <type_traits>

#include "project/block.h"
#include "project/command_normalize.h"
#include "project/load_context.h"

// Palette lists grow by moving their records, never by deep copies of the commands.
static_assert(std::is_nothrow_move_constructible_v<cItemDef>);

namespace {

// The shot sheet gained a first picture at version 219; older files count from one place lower.
constexpr std::uint32_t kShotSheetShiftVersion = 219;
// The highest picture the upgrade may give, so an old index of 119 stays 119 rather than becoming
// 120.
constexpr int kLastShotPicture = 119;

// Group 4 of the table: the source, index and frame of the picture are copied together.
void CopyChip(cItemDef& to, const cItemDef& from) {
  to.m_ChipSource = from.m_ChipSource;
  to.m_ChipIndex = from.m_ChipIndex;
  to.m_ChipFrame = from.m_ChipFrame;
}

void CopyMark(cItemDef& to, const cItemDef& from) {
  to.m_MarkMode = from.m_MarkMode;
  to.m_MarkNumber = from.m_MarkNumber;
}

}  // namespace

// One flag per property group, all clear, so a new item inherits nothing until its flags are read.
cItemDef::cItemDef() {
  RegisterFields(kRecordVersion);
  m_InheritFlags.assign(kItemGroupCount, 0);
}

void cItemDef::SetDefaults() {
  *this = cItemDef();
  RegisterFields(kRecordVersion);
}

// The same list for every version: 17 arrays, 24 bytes, and the name. Show message comes before
// obtainability, the other way round from the record. A definition that holds it keeps it.
void cItemDef::RegisterFields(std::uint32_t) {
  constexpr std::size_t kNumbers = 17;
  if (HoldsRegistration(kNumbers, 1)) return;
  ClearFields();
  ReserveFields(kNumbers);
  AddHeadFields();
  AddField(m_Word94);
  AddField(m_Word96);
  AddField(m_ChipIndex);
  AddField(m_ChipSource);
  AddField(m_ChipFrame);
  AddField(m_DrawPriority);
  AddField(m_Hidden);
  AddField(m_MarkMode);
  AddField(m_MarkNumber);
  AddField(m_ShowMessage);
  AddField(m_Obtainability);
  AddField(m_Size);
  AddField(m_Sound);
  AddString(m_Name);
}

void cItemDef::Read(cRecordReader& in) {
  cDataRecord::Read(in);
  ReadHeadParts(in);
  ReadCommandList(m_Commands, in);
  // Only shot-sheet pictures of files before version 219 move. An index of 5 is read as 6, and 119
  // stays 119 through the min.
  if (in.Version() < kShotSheetShiftVersion && m_ChipSource == kChipShot)
    m_ChipIndex = static_cast<std::int16_t>(std::min(m_ChipIndex + 1, kLastShotPicture));
  // Inheriting after the upgrade and before Normalize means inherited values are checked like the
  // item's own.
  InheritItemDef(*this);
  Normalize();
}

// Normalizing first means the file holds the same values that a later Read would settle on.
void cItemDef::Write(cRecordWriter& out) {
  Normalize();
  cDataRecord::Write(out);
  WriteHeadParts(out);
  WriteCommandList(m_Commands, out);
}

void cItemDef::Normalize() {
  DropBadInheritRef(*this, &PaletteView::items);
  // m_Size is unsigned, so only 0 is raised, to 1.
  if (m_Size < 1) m_Size = 1;
  // A sound index that the database's sound list does not cover becomes 0, no sound.
  if (!PaletteIndexInRange(m_Sound, LoadContext().database.sounds)) m_Sound = 0;
  for (cConditionDef& condition : m_Conditions) condition.Normalize();
  for (cFlowCommand& command : m_Commands) NormalizeCommandParams(command);
}

void cItemDef::NormalizeSummons(const SummonPalettes& palettes) {
  for (cFlowCommand& command : m_Commands) NormalizeSummonParams(command, palettes);
}

// The commands are copied whole, each with move and shot records of its own.
const std::array<GroupCopy<cItemDef>, kItemGroupCount> ItemDefGroupCopyTable = {
    CopyHeadName<cItemDef>,                                                                 // 0 name
    CopyHeadConditions<cItemDef>,                                                           // 1 conditions
    [](cItemDef& to, const cItemDef& from) { to.m_Word94 = from.m_Word94; },                // 2
    [](cItemDef& to, const cItemDef& from) { to.m_Word96 = from.m_Word96; },                // 3
    CopyChip,                                                                               // 4 picture
    [](cItemDef& to, const cItemDef& from) { to.m_DrawPriority = from.m_DrawPriority; },    // 5 drawing priority
    [](cItemDef& to, const cItemDef& from) { to.m_Hidden = from.m_Hidden; },                // 6
    CopyMark,                                                                               // 7
    [](cItemDef& to, const cItemDef& from) { to.m_Size = from.m_Size; },                    // 8
    [](cItemDef& to, const cItemDef& from) { to.m_Obtainability = from.m_Obtainability; },  // 9
    [](cItemDef& to, const cItemDef& from) { to.m_ShowMessage = from.m_ShowMessage; },      // 10
    [](cItemDef& to, const cItemDef& from) { to.m_Sound = from.m_Sound; },                  // 11
    [](cItemDef& to, const cItemDef& from) { to.m_Commands = from.m_Commands; },            // 12
};

// Looks the entry up in the palette view's item lists and, for each set inherit flag, applies the
// copy at that index of ItemDefGroupCopyTable.
void InheritItemDef(cItemDef& item) { InheritGroups<cItemDef>(item, &PaletteView::items, ItemDefGroupCopyTable); }

const cItemDef* GetItemPaletteEntry(std::int8_t source, std::int16_t index) {
  const CheckedVector<cItemDef>* palette = PaletteList<cItemDef>(source, &PaletteView::items);
  // A source with no item list gives a null palette, and an index beyond the list's size also
  // gives null, so callers check the result before use.
  if (!palette || !PaletteIndexInRange(index, palette->Size())) return nullptr;
  return &palette->At(index);
}

// Rows follow kItemOnce, kItemAnyTimes and kItemNotTakable (0, 1, 2). The list is built on the
// first call and shared after that.
const LabelList& ObtainabilityLabels() {
  static const LabelList labels{"1回だけ取れる", "何回でも取れる", "取れない"};
  return labels;
}
