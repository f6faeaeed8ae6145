// The sample's project settings: its title, the menus with their pictures, the system sounds, the
// menu music, three challenge stages and the System.ini keys of a new project.
#include "platform/host/text_codec.h"
#include "project/project_paths.h"
#include "project/system_data.h"
#include "tools/sample_palette.h"
#include "tools/sample_parts.h"

namespace {

// Menu music slot (title, world map, challenge, option) -> music row.
constexpr std::int32_t kMenuMusic[kMenuMusicSlotCount] = {kMusicTitle, kMusicWorldMap, kMusicChallenge, kMusicTitle};

// The choices of the menus drawn in a window as wide as their longest line, with the cursor's cell
// before it: the stage prompt, the save and auto-save pages, back to the title, the pause and retry
// menus. A full-width space after each keeps the text off the window's right edge.
constexpr int kChoiceTexts[] = {10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23};
// The page that asks for a save first: one line, no cursor, kept off both edges.
constexpr int kNoSlotText = 16;

void PadMenuTexts(cSystemData& system) {
  const std::string& space = SJ("　");
  for (int k : kChoiceTexts) system.m_UiTexts.At(k) += space;
  std::string& noSlot = system.m_UiTexts.At(kNoSlotText);
  noSlot = space + noSlot + space;
  // The map menu's entries are drawn after a cursor cell in a window one cell wider than the longest.
  for (int k = 0; k < system.m_SaveMenu.Size(); ++k) system.m_SaveMenu.At(k).m_Label += space;
}

}  // namespace

bool WriteSampleSystem() {
  cSystemData system;
  system.SetDefaults();
  system.m_Title = SJ("ドットの大冒険");
  // The title menu shows the rows of bmp\GameMode.bmp, every entry with them: a replay saved with
  // F1 is watched from its replay entry.
  system.m_TitleMenuImages = 1;
  // The palette option has no label and changes only an 8-bit display, which the sample does not
  // ask for: the option screen leaves it out.
  system.m_OptionMenu.At(0).m_Shown = 0;
  system.m_ChallengeStageCount = kSampleChallengeStages;
  system.m_ChallengeAllOpen = 1;
  system.m_ExtraLifeByScore = 1;
  system.m_ScorePerExtraLife = 1000;
  system.m_StartingLives.At(0) = 3;
  system.m_StartingLives.At(1) = 3;
  system.m_StartingLives.At(2) = 3;
  system.m_UnlimitedLives.At(0) = 0;
  system.m_UnlimitedLives.At(1) = 0;
  system.m_UnlimitedLives.At(2) = 0;
  system.m_ColourMode = 0;
  system.m_TransparentRed = kSampleKeyColour.red;
  system.m_TransparentGreen = kSampleKeyColour.green;
  system.m_TransparentBlue = kSampleKeyColour.blue;
  for (int k = 0; k < kSystemSoundCount; ++k) system.m_SoundFiles.At(k) = kSystemSoundFiles[static_cast<std::size_t>(k)].path;
  for (int k = 0; k < kMenuMusicSlotCount; ++k) {
    system.m_MenuBgm.At(k) = kMenuMusic[k];
    system.m_MenuBgmLoop.At(k) = 1;
  }
  PadMenuTexts(system);
  return system.SaveFile(ProjectPathTable[kPathSystem].c_str()) == 1;
}
