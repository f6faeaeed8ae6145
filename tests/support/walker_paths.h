#pragma once
// The paths the sample's walkers pace: a walker turns at a wall and at a ledge, so it walks the
// cells of its row that are free and stand on something solid, from where it starts as far as
// they go each way. Read from a stage whose placed blocks carry their solidity (read with the
// palette bound).
#include <algorithm>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "project/stage_data.h"
#include "tools/sample_records.h"

struct cWalkerPath {
  int row = 0;
  int first = 0;  // the first column and the last
  int last = 0;
  int column = 0;  // where its walker starts
  bool operator<(const cWalkerPath& o) const {
    return std::tie(row, first, column) < std::tie(o.row, o.first, o.column);
  }
};

// One path a walker (of the entry kCharaWalkerDef) on stage, in column order.
inline std::vector<cWalkerPath> WalkerPaths(const cStageData& stage) {
  std::set<std::pair<int, int>> solid;
  for (const cBlock& block : stage.m_PlacedBlocks)
    if (block.m_Solid != kSolidNone) solid.insert({block.m_PosX, block.m_PosY});
  const auto walkable = [&](int x, int y) { return solid.count({x, y}) == 0 && solid.count({x, y + 1}) == 1; };
  std::vector<cWalkerPath> paths;
  for (const cCharaDef& chara : stage.m_PlacedCharas) {
    if (chara.m_InheritIndex != kCharaWalkerDef) continue;
    cWalkerPath path{chara.m_PosY, chara.m_PosX, chara.m_PosX, chara.m_PosX};
    while (walkable(path.first - 1, path.row)) --path.first;
    while (walkable(path.last + 1, path.row)) ++path.last;
    paths.push_back(path);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}
