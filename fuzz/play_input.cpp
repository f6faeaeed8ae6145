/*
 * Splits and joins the play target's byte string: a seven-byte header (table byte, little-endian
 * u16 keys, little-endian u32 length), the table file, then the stage file. The spans returned by
 * the split point into the caller's buffer and live only as long as it.
 */
#include "fuzz/play_input.h"

#include <algorithm>

namespace {

constexpr std::size_t kHeaderBytes = 7;

}  // namespace

PlayFuzzInput SplitPlayFuzzInput(std::span<const std::uint8_t> data) {
  PlayFuzzInput input;
  // Input shorter than the header yields table 0, no keys and two empty files.
  if (data.size() < kHeaderBytes) return input;
  input.table = data[0] % kPlayTables.size();
  input.keys = static_cast<std::uint16_t>(data[1] | data[2] << 8);
  const std::uint32_t length = static_cast<std::uint32_t>(data[3]) | static_cast<std::uint32_t>(data[4]) << 8 |
                               static_cast<std::uint32_t>(data[5]) << 16 | static_cast<std::uint32_t>(data[6]) << 24;
  const std::span<const std::uint8_t> rest = data.subspan(kHeaderBytes);
  // A length beyond the data is clamped: length 1000 with 300 bytes left gives a 300-byte table
  // and an empty stage file.
  const std::size_t tableBytes = std::min<std::size_t>(length, rest.size());
  input.tableFile = rest.first(tableBytes);
  input.stageFile = rest.subspan(tableBytes);
  return input;
}

std::vector<std::uint8_t> JoinPlayFuzzInput(std::size_t table, std::uint16_t keys,
                                            std::span<const std::uint8_t> tableFile,
                                            std::span<const std::uint8_t> stageFile) {
  std::vector<std::uint8_t> out;
  const auto length = static_cast<std::uint32_t>(tableFile.size());
  // Only the low byte of table is stored; the split takes it modulo the table count.
  out.push_back(static_cast<std::uint8_t>(table));
  out.push_back(static_cast<std::uint8_t>(keys));
  out.push_back(static_cast<std::uint8_t>(keys >> 8));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  out.insert(out.end(), tableFile.begin(), tableFile.end());
  out.insert(out.end(), stageFile.begin(), stageFile.end());
  return out;
}
