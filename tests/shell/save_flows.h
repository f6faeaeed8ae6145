#pragma once
// Input scripts of the sample game that end in a save of the player's own files, for the runs that
// look at saves: the frames are those of a run from the start of the program.
#include <sstream>
#include <string>

#include "tests/shell/headless_run_fixture.h"

namespace headless_run {

// はじめから; on the map the menu, its save entry, slot 1 and "セーブする": user_data\story\Story01.dat.
inline std::string MenuSaveKeys() {
  std::ostringstream keys;
  Press(keys, 40, "Z");
  Press(keys, 160, "X");
  Press(keys, 230, "Z");
  Press(keys, 240, "Z");
  Press(keys, 250, "UP");
  Press(keys, 260, "Z");
  return keys.str();
}

// The options (the title's sixth row): the sound volume one step up, kept, and the options left:
// user_data\Option.dat. Every run writes a volume other than the one the file holds.
inline std::string OptionKeys() {
  std::ostringstream keys;
  for (int f = 40; f < 60; f += 4) Press(keys, f, "DOWN");
  Press(keys, 60, "Z");
  Press(keys, 130, "DOWN");
  Press(keys, 134, "Z");
  Press(keys, 138, "UP");
  Press(keys, 142, "Z");
  Press(keys, 150, "X");
  return keys.str();
}

}  // namespace headless_run
