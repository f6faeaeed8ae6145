// A replay file as the replay menu reads it (stage, input streams, progress), then its input played
// back frame by frame as stage play takes it. The user picked the file: whatever it holds, it is
// refused with its box alone, and nothing read from it may reach a checked container's failure
// (which would close the program).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "project/replay.h"
#include "project/save_data.h"
#include "project/stage_data.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzInitGameFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char kPath[] = "user_data\\rpl4\\fuzz.rpl4_556";
  WriteFuzzFile(kPath, data, size);
  cReplayRecord replay;
  cSaveData progress;
  if (replay.ReadReplayFile(kPath, g_Stage, g_PlayState, progress, StageLoadFailure::kStay)) {
    // A run of frames may be as long as a u32; the streams are walked, not the whole run.
    std::uint16_t words[2] = {};
    for (int frame = 0; frame < 20000 && replay.PlayFrameInput(words) == 0; ++frame) {
    }
  }
  if (CloseRequested()) std::abort();
  g_Stage.Reset();
  g_Stage.FreeRecordLists();
  EndFuzzInput();
  return 0;
}
