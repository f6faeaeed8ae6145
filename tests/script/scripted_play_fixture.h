#pragma once
// The play scene's fixture with the event scripts installed: flows run and commands act as in play.
#include "script/event_scripts.h"
#include "tests/play/play_scene_fixture.h"

namespace scripttest {

class ScriptedPlaySceneTest : public playtest::PlaySceneTest {
 protected:
  void SetUp() override {
    PlaySceneTest::SetUp();
    InstallEventScripts();
  }
  void TearDown() override {
    UninstallEventScripts();
    PlaySceneTest::TearDown();
  }
};

}  // namespace scripttest
