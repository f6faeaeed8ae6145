#include "platform/display/blend_table.h"

#include <cstdio>

#include "platform/display/display.h"
#include "platform/host/game_files.h"
#include "platform/services/log.h"

BlendTable g_BlendTable{};

bool LoadBlendTable(BlendTable& table, const std::string& path) {
  if (DisplayIsD3D()) return true;
  GameFile file = OpenGameFile(path, "rb");
  if (!file) return false;
  // A short file fills the start of the table and leaves the rest as it was, and the game still
  // starts; the report log says how much there was.
  const std::size_t read = std::fread(table.data(), 1, table.size(), file.get());
  if (read != table.size()) ReportLog("%s : %zu of %zu bytes of the blend table", path.c_str(), read, table.size());
  return true;
}
