// The play scene's states: lives, banners, the hero's death and what follows it, the pause and retry
// menus, game over, and an entry or fade-out whose pictures or stage cannot be had.
#include <gtest/gtest.h>

#include "platform/display/blit.h"
#include "tests/play/play_scene_fixture.h"

namespace {

using playtest::PlaySceneTest;
using PlayStatesTest = PlaySceneTest;

// UseLife reports whether a life could be spent and takes one: 3 lives give 1 and leave 2, 1 gives
// 1 and leaves 0, 0 gives 0 and stays 0. Unlimited lives give 1 and are left as they are. A test
// play gives 1 even at 0 lives and does not go below 0.
TEST_F(PlayStatesTest, UseLife) {
  struct Case {
    std::int32_t testPlay;
    std::int32_t lives;
    std::int32_t result;
    std::int32_t after;
  };
  const Case cases[] = {
      {0, 3, 1, 2}, {0, 1, 1, 0}, {0, 0, 0, 0}, {0, kUnlimitedLives, 1, kUnlimitedLives}, {1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    g_TestPlay = c.testPlay;
    cSaveData progress;
    progress.m_Lives = c.lives;
    EXPECT_EQ(UseLife(progress), c.result) << c.testPlay << " " << c.lives;
    EXPECT_EQ(progress.m_Lives, c.after) << c.testPlay << " " << c.lives;
  }
  // g_TestPlay is global and the last case leaves it at 1, so it is cleared before the test ends.
  g_TestPlay = 0;
}

// Three starting lives, so the entry's UseLife in Start leaves 2 in store and one in play.
class Playing : public PlaySceneTest {
 protected:
  void SetUp() override {
    PlaySceneTest::SetUp();
    g_SaveData.m_StartLives = 3;
  }

  // The entry's part of the life accounting, then the stage and its first state after the fade.
  void Start() {
    // The entry's fade is skipped: the progress is reset, one life is spent, the stage is set and
    // the state is put straight into kPlayReady.
    m_Scene->ResetPlayProgress();
    UseLife(g_SaveData);
    m_Scene->SetStage(0, 1);
    m_Scene->m_State = kPlayReady;
  }

  // The hero killed in the next frame of play; the frames until the state leaves play.
  int KillAndWatch() {
    EXPECT_EQ(m_Scene->m_State, kPlayRunning);
    m_Scene->m_StageEndRequest = 2;
    // The limit of 1000 frames only bounds the loop; a death normally leaves kPlayRunning after 62
    // frames.
    return FramesWhile(kPlayRunning, 1000);
  }
};

// Traced: the entry leaves 2 lives, the first death 1 and the second 0. The third death finds none
// to spend, so UseLife returns 0 and the scene goes to game over with the count still at 0.
TEST_F(Playing, LivesAfterEntryAndGameOverAtTheThirdDeath) {
  Start();
  EXPECT_EQ(g_SaveData.m_Lives, 2) << "one of the three is in play";
  RunFrame();
  ASSERT_EQ(m_Scene->m_State, kPlayRunning) << "no banner: play in the first frame";
  // The frame of the death, then one second of the dead hero, then the retry.
  EXPECT_EQ(KillAndWatch(), 1 + 61);
  EXPECT_EQ(m_Scene->m_State, kPlayReady);
  EXPECT_EQ(g_SaveData.m_Lives, 1);
  EXPECT_EQ(Hero().m_Dead, 0) << "a new hero";
  // The hero's death sound is posted once for the one death, through the queue the fixture
  // records.
  EXPECT_EQ(std::count(m_Sounds.begin(), m_Sounds.end(), kSoundHeroDies), 1);
  RunFrame();
  KillAndWatch();
  EXPECT_EQ(g_SaveData.m_Lives, 0);
  RunFrame();
  KillAndWatch();
  EXPECT_EQ(m_Scene->m_State, kPlayGameOver);
  EXPECT_EQ(g_SaveData.m_Lives, 0);
}

TEST_F(Playing, UnlimitedLivesNeverRunOut) {
  g_SaveData.m_StartLives = kUnlimitedLives;
  Start();
  EXPECT_EQ(g_SaveData.m_Lives, kUnlimitedLives);
  // Four deaths, more than three lives would allow, each end in kPlayReady.
  for (int death = 0; death < 4; ++death) {
    RunFrame();
    KillAndWatch();
    EXPECT_EQ(m_Scene->m_State, kPlayReady);
    EXPECT_EQ(g_SaveData.m_Lives, kUnlimitedLives);
  }
}

// In a story with m_StoryRetryMenu set, a death leads to the retry menu instead of straight back
// to kPlayReady. Moving one row down and pressing button 1 fades out to the world map with
// m_BackToMap set.
TEST_F(Playing, AStoryWithTheRetryMenuAsksAfterALostLife) {
  g_SceneManager.m_PlayMode = kPlayStory;
  g_SceneManager.m_TitleChoice = kTitleNewStory;
  g_System.m_StoryRetryMenu = 1;
  Start();
  RunFrame();
  KillAndWatch();
  ASSERT_EQ(m_Scene->m_State, kPlayRetryMenu);
  RunFrame();
  EXPECT_EQ(g_MenuCursor.current->row, 0) << "on リトライ";
  HoldKeys({VK_DOWN});
  RunFrame();
  // A frame with nothing held, so that button 1 arrives on a frame of its own after the cursor has
  // moved.
  HoldKeys({});
  RunFrame();
  HoldKeys({kKeyButton1});
  RunFrame();
  EXPECT_EQ(m_Scene->m_State, kPlayFadeOut);
  EXPECT_EQ(g_SceneManager.m_Next, kSceneWorldMap);
  EXPECT_EQ(g_SaveData.m_BackToMap, 1);
}

// No banner gives one frame in Ready. One banner gives 80 frames and both give 159, that is 1 + 79
// + 79. A replay with neither banner set still waits 80 frames. An editor test play skips both
// banners.
TEST_F(Playing, Banners) {
  struct Case {
    std::int32_t stageBanner;
    std::int32_t startBanner;
    std::int32_t titleChoice;
    std::int32_t editor;
    int framesInReady;
  };
  // Each banner stays 79 frames; the frame whose counter reaches 80 already runs what follows.
  const Case cases[] = {
      {0, 0, kTitleFreePlay, 0, 1},        {1, 0, kTitleFreePlay, 0, 80},
      {0, 1, kTitleFreePlay, 0, 80},       {1, 1, kTitleFreePlay, 0, 159},
      {1, 1, kTitleChoiceReplay, 0, 159},  {0, 0, kTitleChoiceReplay, 0, 80},
      {1, 1, kTitleFreePlay, 1, 1},
  };
  for (const Case& c : cases) {
    g_Stage.SetField(static_cast<StageField>(31), c.stageBanner);
    g_Stage.SetField(kStartBanner, c.startBanner);
    g_SceneManager.m_TitleChoice = c.titleChoice;
    g_EditorLaunched = c.editor;
    g_TestPlay = c.editor;
    // The cases set the state by hand without Start, so both counters are zeroed before each case.
    m_Scene->m_BannerCounter = m_Scene->m_StartBannerCounter = 0;
    m_Scene->m_State = kPlayReady;
    EXPECT_EQ(FramesWhile(kPlayReady, 500), c.framesInReady)
        << c.stageBanner << c.startBanner << " choice " << c.titleChoice << " editor " << c.editor;
    EXPECT_EQ(m_Scene->m_State, kPlayRunning);
    EXPECT_EQ(m_Scene->m_BannerCounter, 0);
  }
  g_EditorLaunched = 0;
  g_TestPlay = 0;
}

// Space during game over opens the pause menu and saves kPlayGameOver as the state to return to.
// Going on from row 1 returns to it with m_SwallowButtons set to 1.
TEST_F(Playing, PausingFromGameOverAndGoingOnReturnsToGameOver) {
  Start();
  m_Scene->m_State = kPlayGameOver;
  m_Scene->m_SubStep = 0;
  HoldKeys({VK_SPACE});
  RunFrame();
  ASSERT_EQ(m_Scene->m_State, kPlayPauseMenu);
  EXPECT_EQ(m_Scene->m_SavedState, kPlayGameOver);
  HoldKeys({});
  RunFrame();
  EXPECT_EQ(g_MenuCursor.current->row, 1) << "on つづける";
  HoldKeys({kKeyButton1});
  RunFrame();
  EXPECT_EQ(m_Scene->m_State, kPlayGameOver);
  EXPECT_EQ(m_Scene->m_SwallowButtons, 1);
}

TEST_F(Playing, ThePauseMenu) {
  struct Case {
    const char* name;
    std::int32_t playMode;
    int downs;  // cursor moves from つづける
    int key;
    std::int32_t state;
    std::int32_t subStep;
  };
  const Case cases[] = {
      {"free play: retry", kPlayFree, 1, kKeyButton1, kPlayReady, 0},
      {"free play: quit", kPlayFree, 2, kKeyButton1, kPlayFadeOut, 0},
      {"free play: cancel keeps the sub-step", kPlayFree, 0, kKeyButton2, kPlayStageResult, 5},
      {"story without retry: cancel restarts the result", kPlayStory, 0, kKeyButton2, kPlayStageResult, 0},
  };
  // Set once for every case: story mode without the pause menu's retry.
  g_System.m_StoryPauseRetry = 0;
  for (const Case& c : cases) {
    g_SceneManager.m_PlayMode = c.playMode;
    Start();
    m_Scene->m_State = kPlayPauseMenu;
    m_Scene->m_SubStep = 0;
    // The state and sub-step that a cancel would return to.
    m_Scene->m_SavedState = kPlayStageResult;
    m_Scene->m_SavedSubStep = 5;
    HoldKeys({});
    // One empty frame places the menu's cursor on its first row before any key is read.
    RunFrame();
    for (int i = 0; i < c.downs; ++i) {
      HoldKeys({VK_DOWN});
      RunFrame();
      HoldKeys({});
      RunFrame();
    }
    HoldKeys({c.key});
    RunFrame();
    EXPECT_EQ(m_Scene->m_State, c.state) << c.name;
    EXPECT_EQ(m_Scene->m_SubStep, c.subStep) << c.name;
    if (c.state == kPlayFadeOut) {
      EXPECT_EQ(g_SceneManager.m_Next, kSceneTitle) << c.name;
    }
  }
}

// Button 1 on the game-over banner fades out toward the title.
TEST_F(Playing, TheGameOverBannerLeavesForTheTitle) {
  Start();
  m_Scene->m_State = kPlayGameOver;
  HoldKeys({kKeyButton1});
  RunFrame();
  EXPECT_EQ(m_Scene->m_State, kPlayFadeOut);
  EXPECT_EQ(g_SceneManager.m_Next, kSceneTitle);
}

// Reads from the back surface's lpDT buffer when it has one, otherwise from the pixels of its
// DirectDraw part.
std::uint32_t BackPixel(int x, int y) {
  cPixelBuffer& pixels = g_BackSurface.lpDT ? *g_BackSurface.lpDT->lpSurface : g_BackSurface.lpDDPart->surface->Pixels();
  return pixels.Pixel(x, y);
}

// Without Start no stage or pictures are set up. The entry marks the scene failed and posts at
// least one WM_CLOSE. A second frame draws nothing, so the pixel cleared to 5 is unchanged.
TEST_F(PlayStatesTest, AnEntryWithoutItsPicturesDrawsNothingAndCloses) {
  DDClear(&g_BackSurface, 5);
  const std::uint32_t before = BackPixel(320, 240);
  m_Scene->Frame();
  EXPECT_TRUE(m_Scene->Failed());
  EXPECT_GE(TakeCloses(), 1);
  m_Scene->Frame();
  EXPECT_TRUE(m_Scene->Failed());
  EXPECT_EQ(BackPixel(320, 240), before);
  EXPECT_TRUE(g_Heroes.empty()) << "no stage was set up";
}

// A fade-out whose stage file does not exist fails and posts a close. The scene manager keeps
// kSceneTitle as both current and previous.
TEST_F(Playing, AFadeOutWhoseStageIsGoneClosesInOrder) {
  Start();
  g_SceneManager.m_TitleChoice = kTitleFreePlay;
  g_SaveData.m_SubStage = 0;
  g_Stage.m_FileName = "data\\stg4\\gone.stg4";
  g_SceneManager.m_Next = kSceneTitle;
  m_Scene->m_State = kPlayFadeOut;
  FramesWhile(kPlayFadeOut, 200);
  EXPECT_TRUE(m_Scene->Failed());
  EXPECT_GE(TakeCloses(), 1);
  EXPECT_EQ(g_SceneManager.m_Current, kSceneTitle) << "no scene switch: the program closes";
  EXPECT_EQ(g_SceneManager.m_Previous, kSceneTitle);
}

// A fade-out that succeeds leaves the scene in kNotEntered. It switches the manager to m_Next,
// records play as the previous scene and sets the frame rate to 60.
TEST_F(Playing, AFadeOutSwitchesToTheNextScene) {
  Start();
  g_SceneManager.m_TitleChoice = kTitleNewStory;
  g_SceneManager.m_Next = kSceneWorldMap;
  g_SceneManager.m_Current = kScenePlay;
  m_Scene->m_State = kPlayFadeOut;
  FramesWhile(kPlayFadeOut, 200);
  EXPECT_EQ(m_Scene->m_State, cScene::kNotEntered);
  EXPECT_EQ(g_SceneManager.m_Current, kSceneWorldMap);
  EXPECT_EQ(g_SceneManager.m_Previous, kScenePlay);
  EXPECT_EQ(g_SceneManager.m_FrameRate, 60);
}

}  // namespace
