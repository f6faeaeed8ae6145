// make_sample_game DIR: writes the sample game into the folder DIR.
// make_sample_game --scale-stage WIDTH HEIGHT FILE: writes the scale measurements' stage of WIDTH x
// HEIGHT cells to FILE, a path from the current directory (run in a sample game's folder, say
// data\stg4\big.stg4, and play it there).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/sample_game.h"

namespace {

// A size in cells: digits only, at most 100000.
bool ParseCells(const char* text, int& cells) {
  const std::string s = text;
  if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  cells = std::atoi(text);
  return cells <= 100000;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) return WriteSampleGame(argv[1]) ? 0 : 1;
  int width = 0, height = 0;
  if (argc == 5 && std::string(argv[1]) == "--scale-stage" && ParseCells(argv[2], width) && ParseCells(argv[3], height))
    return WriteSampleScaleStage(argv[4], width, height) ? 0 : 1;
  std::fprintf(stderr, "usage: make_sample_game DIR\n       make_sample_game --scale-stage WIDTH HEIGHT FILE\n");
  return 2;
}
