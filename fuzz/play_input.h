#pragma once
// The input of the play target (fuzz/play_fuzz.cpp) as one byte string: the database table it
// brings, the keys player 1 holds and the two files,
//
//   u8 table (its place in kPlayTables, taken modulo their count), u16 keys (bit k: entry k of the
//   key layout, the arrows then buttons 1 to 8), u32 n, n bytes of the table file, then the stage
//   file to the end.
//
// The seed writer joins its seeds so; a table length beyond the input takes what there is.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "project/project_paths.h"

// The ten table files of the database, by their rows of the project paths.
inline constexpr std::array<int, 10> kPlayTables = {kPathAnimeSet, kPathAnime,       kPathCharaBitmaps, kPathSwordType,
                                                    kPathEffect,   kPathCharaEffect, kPathScrEffect,    kPathPicture,
                                                    kPathSound,    kPathBgm};
// Bits 0..3 of the keys are the arrows (left, right, up, down), bits 4..11 buttons 1 to 8.
constexpr std::uint16_t kPlayArrowKeys = 0x000F;

struct PlayFuzzInput {
  std::size_t table = 0;  // index into kPlayTables
  std::uint16_t keys = 0;
  std::span<const std::uint8_t> tableFile;
  std::span<const std::uint8_t> stageFile;
};

PlayFuzzInput SplitPlayFuzzInput(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> JoinPlayFuzzInput(std::size_t table, std::uint16_t keys,
                                            std::span<const std::uint8_t> tableFile,
                                            std::span<const std::uint8_t> stageFile);
