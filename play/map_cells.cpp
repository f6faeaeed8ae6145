#include "play/map_cells.h"

#include <cstdint>
#include <new>

#include "play/flow_seam.h"
#include "play/play_scene.h"
#include "project/stage_data.h"

namespace {

// The map as the last BuildMapCells made it, before any summon changed it, with the axes it was
// made for: what a retry copies back. Every cell is empty but those the placed blocks filled, kept
// here with their indices in placing order (of two blocks on one cell the later stays), so the map
// kept costs the placed blocks' cells, not a second map.
struct LoadedMap {
  CheckedVector<std::int32_t> indices;
  CheckedVector<cMapCell> cells;
  std::int32_t stride = 0;
  std::int32_t rows = 0;
};
LoadedMap g_LoadedMap;

}  // namespace

std::int32_t MapCellIndex(std::int32_t tx, std::int32_t ty) {
  const std::int32_t shift = g_PlayScene != nullptr ? g_PlayScene->m_ScrollX.m_Shift : 0;
  // Tiles come from clamped positions; the wide sum only keeps a stray one from overflowing, and the
  // checked access then reports it.
  const std::int64_t index = (std::int64_t{ty} << shift) + tx;
  if (index < INT32_MIN || index > INT32_MAX) return -1;
  return static_cast<std::int32_t>(index);
}

std::int32_t StageCellIndex(std::int32_t x, std::int32_t y) {
  return MapCellIndex(x + kMapMarginCells, y + kMapMarginCells);
}

cMapCell& MapCellAt(std::int32_t tx, std::int32_t ty) { return g_MapCells.At(MapCellIndex(tx, ty)); }

std::int32_t IsSolidFor(cMapCell& cell, std::int32_t group) {
  if (cell.HasConditions() && CheckCellConditions(cell) == 0) return kSolidNone;
  if (cell.m_PassGroup == group) return kSolidNone;
  return cell.m_Solid;
}

void BuildMapCells(cStageData& stage) {
  const ScrollAxis& across = g_PlayScene->m_ScrollX;
  const ScrollAxis& down = g_PlayScene->m_ScrollY;
  const std::int64_t count = std::int64_t{across.m_Stride} * down.m_CellCount;
  if (count > kMaxMapCells) throw std::bad_alloc();
  // Nothing kept is valid once the cells start to change.
  g_LoadedMap.stride = g_LoadedMap.rows = 0;
  g_LoadedMap.indices.clear();
  g_LoadedMap.cells.clear();
  g_LoadedMap.indices.reserve(stage.m_PlacedBlocks.size());
  g_LoadedMap.cells.reserve(stage.m_PlacedBlocks.size());
  g_MapCells.assign(static_cast<std::size_t>(count), cMapCell());
  for (cBlock& block : stage.m_PlacedBlocks) {
    const std::int32_t tx = block.m_PosX + kMapMarginCells;
    const std::int32_t ty = block.m_PosY + kMapMarginCells;
    // A block the map has no cell for would land in another row's cell; it is not placed.
    if (tx < 0 || tx >= across.m_Stride || ty < 0 || ty >= down.m_CellCount) continue;
    const std::int32_t index = MapCellIndex(tx, ty);
    cMapCell& cell = g_MapCells.At(index);
    cell.Put(block);
    g_LoadedMap.indices.push_back(index);
    g_LoadedMap.cells.push_back(cell);
  }
  g_MapRecords.Bind(stage);
  g_LoadedMap.stride = across.m_Stride;
  g_LoadedMap.rows = down.m_CellCount;
}

void FreeMapCells() {
  CheckedVector<cMapCell>().swap(g_MapCells);
  CheckedVector<std::int32_t>().swap(g_LoadedMap.indices);
  CheckedVector<cMapCell>().swap(g_LoadedMap.cells);
  g_LoadedMap.stride = g_LoadedMap.rows = 0;
  g_MapRecords.Clear();
}

bool RestoreMapCells(const cStageData& stage) {
  if (!g_MapRecords.BoundTo(stage) || g_LoadedMap.stride != g_PlayScene->m_ScrollX.m_Stride ||
      g_LoadedMap.rows != g_PlayScene->m_ScrollY.m_CellCount)
    return false;
  // The same size as built: the indices kept are inside it.
  g_MapCells.assign(static_cast<std::size_t>(g_LoadedMap.stride) * static_cast<std::size_t>(g_LoadedMap.rows), cMapCell());
  for (std::size_t i = 0; i < g_LoadedMap.cells.size(); ++i)
    g_MapCells[static_cast<std::size_t>(g_LoadedMap.indices[i])] = g_LoadedMap.cells[i];
  return true;
}
