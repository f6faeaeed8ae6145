// The message command and the game wait: windows found by ID, set up again, chained or closed; the
// blocking ones hold the game for their key or time and take out their own window afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/font.h"
#include "play/flow_runner.h"
#include "play/message_window.h"
#include "project/command_vocabulary.h"
#include "project/flow_command.h"
#include "script/wait_message_commands.h"
#include "tests/platform/display/font_fixture.h"
#include "tests/play/pause_fixture.h"
#include "tests/script/message_font_fixture.h"

namespace {

using playtest::PauseTest;

class MessageCommandTest : public PauseTest {
 protected:
  void SetUp() override {
    PauseTest::SetUp();
    m_Font = std::make_unique<scripttest::cMessageFont>();
    Hero().m_Id = kHeroId;
  }
  void TearDown() override {
    m_Font.reset();
    PauseTest::TearDown();
  }

  struct Params {
    std::int32_t anchor = 0, endMode = 0, time = 0, block = 0, hasId = 0, id = 0, closeById = 0;
  };
  static cFlowCommand Message(const std::string& text, const Params& p) {
    cFlowCommand command;
    command.m_CommandSet = kCharaCommandSet;
    command.m_CommandNumber = kCharaMessage;
    command.m_Params.assign(kMessageParamCount, 0);
    command.m_Params.At(kMsgAnchor) = p.anchor;
    command.m_Params.At(kMsgEndMode) = p.endMode;
    command.m_Params.At(kMsgTime) = p.time;
    command.m_Params.At(kMsgBlock) = p.block;
    command.m_Params.At(kMsgHasId) = p.hasId;
    command.m_Params.At(kMsgId) = p.id;
    command.m_Params.At(kMsgCloseById) = p.closeById;
    command.m_Code = text;
    return command;
  }

  std::list<cMessageWindow>& Windows() { return m_Scene->m_Messages; }
  std::vector<const cMessageWindow*> Identities() {
    std::vector<const cMessageWindow*> list;
    for (const cMessageWindow& w : Windows()) list.push_back(&w);
    return list;
  }

  static constexpr std::int32_t kHeroId = 7;
  std::unique_ptr<scripttest::cMessageFont> m_Font;
};

TEST_F(MessageCommandTest, WindowsByIdChainedAndClosed) {
  cHero& self = Hero();
  EXPECT_NE(DoMessage(self, Message("AB", {.hasId = 1, .id = 3}), 0, 0), 0u);
  ASSERT_EQ(Windows().size(), 1u);
  cMessageWindow* first = &Windows().back();
  EXPECT_EQ(first->m_Opening, 1);
  // The same ID sets that window up again.
  DoMessage(self, Message("CDEF", {.hasId = 1, .id = 3}), 0, 0);
  EXPECT_EQ(Identities(), std::vector<const cMessageWindow*>{first});
  EXPECT_EQ(first->m_Text, "CDEF");
  // A close that finds nothing does nothing: no window, blocking or not.
  DoMessage(self, Message("", {.block = 1, .hasId = 1, .id = 5, .closeById = 1}), 0, 0);
  DoMessage(self, Message("", {.closeById = 1}), 0, 0);
  EXPECT_EQ(Identities(), std::vector<const cMessageWindow*>{first});
  EXPECT_EQ(PresentedFrameCount(), 0u);
  // Closed by its ID, with its surface; it leaves no window open for a next page.
  EXPECT_EQ(DoMessage(self, Message("", {.hasId = 1, .id = 3, .closeById = 1}), 0, 0), 0u);
  EXPECT_TRUE(Windows().empty());
  EXPECT_TRUE(g_MessageSurfaces.empty());

  // A chained message goes on in the window its previous page left open, without its opening, also
  // when another window was opened after that one.
  const std::uint32_t page = DoMessage(self, Message("AB", {}), 0, 0);
  first = &Windows().back();
  EXPECT_EQ(page, first->m_Serial);
  const std::uint32_t other = DoMessage(self, Message("XY", {}), 0, 0);
  EXPECT_NE(other, page);
  const cMessageWindow* second = &Windows().back();
  EXPECT_EQ(DoMessage(self, Message("GH", {}), 1, page), page);
  EXPECT_EQ(Identities(), (std::vector<const cMessageWindow*>{first, second}));
  EXPECT_EQ(first->m_Text, "GH");
  EXPECT_EQ(first->m_Opening, 0);
  EXPECT_EQ(second->m_Text, "XY");
  // Without a page of its own, or with one whose window is gone or lost its surface, it opens a
  // new window (still without the opening) and takes over none.
  first->ReleaseSurface();
  const std::uint32_t gone = DoMessage(self, Message("OP", {}), 0, 0);
  RemoveMessageWindow(Windows(), Windows().back());
  for (const std::uint32_t lost : {0u, gone, page}) {
    SCOPED_TRACE(lost);
    const std::size_t before = Windows().size();
    const std::uint32_t opened = DoMessage(self, Message("KL", {}), 1, lost);
    ASSERT_EQ(Windows().size(), before + 1);
    EXPECT_EQ(opened, Windows().back().m_Serial);
    EXPECT_TRUE(Windows().back().HasSurface());
    EXPECT_EQ(Windows().back().m_Opening, 0);
    EXPECT_EQ(second->m_Text, "XY");
  }
  // Nothing at all while the program is closing.
  m_Scene->m_CloseRequested = 1;
  EXPECT_EQ(DoMessage(self, Message("MN", {}), 0, 0), 0u);
  EXPECT_EQ(Windows().size(), 5u);
}

TEST_F(MessageCommandTest, AFlowsNextPageGoesOnInItsOwnWindow) {
  // A flow shows a page that stays; another character opens a window of its own; the flow's next
  // page follows in the flow's window.
  cHero other;
  other.m_Id = 9;
  cFlowCommand page1 = Message("page 1", {});
  cFlowCommand page2 = Message("page 2", {});
  cFlowRunner runner;
  cCommandInstance instance;
  instance.m_Command = &page1;
  m_Scene->m_ExecFlow = &runner;
  CmdMessage(Hero(), instance);
  ASSERT_EQ(Windows().size(), 1u);
  const cMessageWindow* own = &Windows().back();
  EXPECT_EQ(runner.m_MessageWindow, own->m_Serial);
  DoMessage(other, Message("someone else", {}), 0, 0);
  instance.m_Command = &page2;
  runner.m_MessageOpen = 1;
  CmdMessage(Hero(), instance);
  ASSERT_EQ(Windows().size(), 2u);
  EXPECT_EQ(own->m_Text, "page 2");
  EXPECT_EQ(Windows().back().m_Text, "someone else");
  m_Scene->m_ExecFlow = nullptr;
}

TEST_F(MessageCommandTest, TheAnchorCharacter) {
  cHero self;
  self.m_Id = 9;
  struct Case {
    std::int32_t anchor, charaId;
  };
  const Case cases[] = {{0, 0}, {1, 9}, {2, 9}, {3, 9}, {4, kHeroId}, {5, kHeroId}, {6, kHeroId}, {7, 0}, {8, 0}};
  for (const Case& c : cases) {
    DoMessage(self, Message("A", {.anchor = c.anchor}), 0, 0);
    EXPECT_EQ(Windows().back().m_CharaId, c.charaId) << c.anchor;
  }
}

TEST_F(MessageCommandTest, BlockingMessagesHoldTheGameAndTakeOutTheirOwnWindow) {
  struct Case {
    const char* name;
    Params params;
    std::int32_t continued;
    const char* script;
    std::uint32_t frames;
    std::vector<int> sounds;
    bool onItsPage = false;  // a chained message that continues the window before it, and takes it out
  };
  const Case cases[] = {
      {"key", {.endMode = kMessageUntilKey, .block = 1}, 0, "10 Z\n", 10, {kMessageOpenSound, 12}},
      // The page before it held the game too and is gone: a window of its own, the other stays.
      {"chained key", {.endMode = kMessageUntilKey, .block = 1}, 1, "1 Z\n", 1, {12}},
      {"chained key on its page", {.endMode = kMessageUntilKey, .block = 1}, 1, "1 Z\n", 1, {12}, true},
      {"until the stage ends", {.endMode = kMessageUntilStageEnd, .block = 1}, 0, "10 Z\n", 10, {kMessageOpenSound, 12}},
      {"time", {.endMode = kMessageTimed, .time = 2, .block = 1}, 0, "", 12, {}},
      // Its anchor character is gone: the window ends in the first frame, the wait goes on.
      {"lost anchor", {.anchor = 1, .endMode = kMessageTimed, .time = 1, .block = 1}, 0, "", 6, {}},
  };
  cHero stranger;
  stranger.m_Id = 99;
  for (const Case& c : cases) {
    ResetHeadless();
    m_Sounds.clear();
    Windows().clear();
    ClearMessageLists();
    const std::uint32_t stay = DoMessage(Hero(), Message("stay", {.endMode = kMessageUntilStageEnd}), 0, 0);
    const std::vector<const cMessageWindow*> before = Identities();
    Script(c.script);
    std::uint32_t left = 1;
    RunAsGame([&] {
      left = DoMessage(c.params.anchor == 1 ? stranger : Hero(), Message("wait", c.params), c.continued,
                       c.onItsPage ? stay : 0);
    });
    EXPECT_EQ(left, 0u) << c.name << ": its window is taken out";
    EXPECT_EQ(PresentedFrameCount(), c.frames) << c.name;
    EXPECT_EQ(m_Sounds, c.sounds) << c.name;
    EXPECT_EQ(Identities(), c.onItsPage ? std::vector<const cMessageWindow*>{} : before) << c.name;
    EXPECT_EQ(g_MessageSurfaces.size(), c.onItsPage ? 0u : 1u) << c.name;
  }
}

TEST_F(MessageCommandTest, GameWaitHoldsTheGameForItsTenths) {
  DoMessage(Hero(), Message("stay", {.endMode = kMessageUntilStageEnd}), 0, 0);
  const std::vector<const cMessageWindow*> before = Identities();
  for (std::int32_t tenths : {0, 1, 10}) {
    ResetHeadless();
    cFlowCommand wait;
    wait.m_CommandSet = kCharaCommandSet;
    wait.m_CommandNumber = kCharaGameWait;
    wait.m_Params.assign(1, tenths);
    const std::int32_t frameCount = m_Scene->m_FrameCount;
    RunAsGame([&] { DoGameWait(Hero(), wait); });
    EXPECT_EQ(PresentedFrameCount(), static_cast<std::uint32_t>(tenths * 6));
    EXPECT_EQ(m_Scene->m_FrameCount, frameCount);
    EXPECT_EQ(Identities(), before) << "the timer taken out, nothing else";
  }
  EXPECT_TRUE(m_Sounds.empty());
}

}  // namespace
