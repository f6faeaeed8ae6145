// The stage of the scale measurements: a map of any size over the sample's common palette, the
// same pattern at every size, so that what a stage costs can be read per cell.
#include "project/common_palette.h"
#include "project/load_context.h"
#include "project/stage_data.h"
#include "tools/sample_parts.h"
#include "tools/sample_records.h"

bool WriteScaleStage(const char* file, int width, int height) {
  if (width < 8 || height < 4) return false;
  cStageData stage;
  StartSampleStage(stage, "scale", width, height);
  const int floor = height - 1;
  for (int x = 0; x < width; ++x) stage.m_PlacedBlocks.push_back(PlacedBlock(kBlockGroundTop, x, floor));
  for (int y = floor - 6; y >= 0; y -= 6)
    for (int x = 0; x < width; x += 3) stage.m_PlacedBlocks.push_back(PlacedBlock(kBlockBrick, x, y));
  stage.m_PlacedCharas.push_back(PlacedChara(kCharaHeroDef, 1, floor - 1));
  stage.m_PlacedCharas.push_back(PlacedChara(kCharaWalkerDef, width / 2, floor - 1));
  stage.m_PlacedItems.push_back(PlacedItem(kItemCoin, 4, floor - 1));
  cPaletteBinding binding(LoadContext().stagePalette, stage.View());
  return stage.SaveFile(file) == 1;
}
