/*
 * Fills cells from blocks and keeps alive the block records they point to. Put copies the block's
 * play values, restarts the latch and keeps the block's address. Bind notes the stage and the
 * address and size of its placed and palette lists, and BoundTo compares all five. Release moves
 * both lists into m_Kept, where their storage, and so the records the cells point at, lives until
 * the next Bind or Clear.
 */
#include "project/map_cell.h"

#include <utility>

#include "project/stage_data.h"

void cMapCell::Put(cBlock& block) {
  m_EffectValue = block.m_EffectValue;
  m_ChipIndex = block.m_ChipIndex;
  m_ChipFrame = block.m_ChipFrame;
  m_MarkNumber = block.m_MarkNumber;
  m_ItemIndex = block.m_ItemIndex;
  m_ChipSource = block.m_ChipSource;
  m_FrontLayer = block.m_FrontLayer;
  m_Hidden = block.m_Hidden;
  m_MarkMode = block.m_MarkMode;
  m_Solid = block.m_Solid;
  m_PassGroup = block.m_PassGroup;
  m_CellEffect = block.m_CellEffect;
  m_ItemSource = block.m_ItemSource;
  m_SummonProof = block.m_SummonProof;
  m_ConditionLatch = 0;
  m_Record = &block;
}

void cMapRecords::Bind(const cStageData& stage) {
  m_Stage = &stage;
  m_Placed = stage.m_PlacedBlocks.data();
  m_PlacedCount = stage.m_PlacedBlocks.size();
  m_Palette = stage.m_PaletteBlocks.data();
  m_PaletteCount = stage.m_PaletteBlocks.size();
  m_Kept.clear();
}

bool cMapRecords::BoundTo(const cStageData& stage) const {
  return m_Stage == &stage && m_Placed == stage.m_PlacedBlocks.data() &&
         m_PlacedCount == stage.m_PlacedBlocks.size() && m_Palette == stage.m_PaletteBlocks.data() &&
         m_PaletteCount == stage.m_PaletteBlocks.size();
}

void cMapRecords::Clear() {
  m_Stage = nullptr;
  m_Kept.clear();
}

void cMapRecords::Release(cStageData& stage) {
  if (m_Stage != &stage) return;
  m_Stage = nullptr;
  // A moved vector hands over its storage: the records stay where the cells point.
  m_Kept.push_back(std::move(stage.m_PlacedBlocks));
  m_Kept.push_back(std::move(stage.m_PaletteBlocks));
  // Clearing gives the stage's lists a known empty state after the move.
  stage.m_PlacedBlocks.clear();
  stage.m_PaletteBlocks.clear();
}
