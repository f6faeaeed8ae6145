#pragma once
// A map cell of the running stage: what stage play reads and writes of a cell, copied from the block
// placed in it, and a pointer to that block's record (a placed block of the stage or a palette
// entry) for what the cell only looks up there: its appearance conditions, and its name and
// inherit flags. Cells never copy a record: a map of a few hundred thousand cells stays a few
// megabytes, and a retry copies it back as plain memory.
//
// The latch is the cell's one word of run-time state: 0 when the cell is made and whenever its block
// is replaced; stage play sets it the first time the conditions hold on a block that keeps itself
// once they have, and then stops testing them. It is never saved.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/services/checked.h"
#include "project/block.h"

class cStageData;

class cMapCell {
 public:
  // An empty cell: no picture, passable, no record.
  cMapCell() = default;
  explicit cMapCell(cBlock& block) { Put(block); }

  // Puts block in this cell (stage set-up, block summons): its values and a pointer to it, and the
  // latch starts over. The record must outlive the cell: a placed block or a palette entry.
  void Put(cBlock& block);

  // The record the cell came from; null for a cell no block was put in.
  cBlock* Record() const { return m_Record; }
  bool HasConditions() const { return m_Record != nullptr && !m_Record->m_Conditions.empty(); }

  std::int32_t m_EffectValue = 0;  // the "X" of the cell effect
  std::int16_t m_ChipIndex = 0;    // picture within the chip source; 0 = an empty cell
  std::int16_t m_ChipFrame = 0;
  std::int16_t m_MarkNumber = 0;
  std::int16_t m_ItemIndex = 0;
  std::uint8_t m_ChipSource = 0;
  std::uint8_t m_FrontLayer = 0;
  std::uint8_t m_Hidden = 0;
  std::uint8_t m_MarkMode = 0;
  std::uint8_t m_Solid = kSolidNone;
  std::int8_t m_PassGroup = -1;
  std::uint8_t m_CellEffect = 0;
  std::int8_t m_ItemSource = 0;
  std::uint8_t m_SummonProof = 0;
  std::uint8_t m_ConditionLatch = 0;

 private:
  cBlock* m_Record = nullptr;
};

// Copied by the million at a retry: plain memory, and small.
static_assert(std::is_trivially_copyable_v<cMapCell>);
static_assert(sizeof(cMapCell) <= 32);

// The cells of the live stage, row by row with a power-of-two stride, filled by stage play.
extern CheckedVector<cMapCell> g_MapCells;

// The block records the live cells point into. The map is bound to the stage it is built from; when
// that stage drops its block lists (a new stage read into it, a reset, its end), the lists move here
// and stay until the map is built again. A frame drawn in between (the fade-out after a chain's next
// stage was read) still finds every cell's record.
class cMapRecords {
 public:
  // The map now points into stage's placed blocks and palette (and the common palette): what was
  // kept for an earlier map goes.
  void Bind(const cStageData& stage);
  // True while the map is bound to stage and its block lists are the ones it was bound to.
  bool BoundTo(const cStageData& stage) const;
  // Called by a stage about to drop or replace its block lists.
  void Release(cStageData& stage);
  // No cell points anywhere any more: nothing is bound, nothing kept.
  void Clear();

 private:
  const cStageData* m_Stage = nullptr;
  const cBlock* m_Placed = nullptr;
  std::size_t m_PlacedCount = 0;
  const cBlock* m_Palette = nullptr;
  std::size_t m_PaletteCount = 0;
  std::vector<CheckedVector<cBlock>> m_Kept;
};

extern cMapRecords g_MapRecords;
