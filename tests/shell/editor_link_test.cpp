// The test-play hand-shake: datagrams of three little-endian i32 to the editor's socket, and none
// when there is no socket or nobody listens.
#include "shell/editor_link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "platform/host/trace.h"
#include "shell/app_state.h"
#include "tests/shell/editor_socket.h"
#include "tests/shell/window_fixture.h"

namespace {

class EditorLinkTest : public WindowThreadTest {
 protected:
  void TearDown() override {
    LinkEditor({});
    g_EditorLaunched = 0;
    WindowThreadTest::TearDown();
  }
};

TEST_F(EditorLinkTest, StartAndEndReachTheEditorAsThreeLittleEndianValues) {
  EditorSocket editor(m_Folder / "ed.sock", 2);
  ASSERT_TRUE(editor.Bound());
  LinkEditor((m_Folder / "ed.sock").string());
  NotifyEditorStart();
  EXPECT_EQ(editor.Next(), (std::vector<std::int32_t>{1, 4, 1}));
  NotifyEditorEnd(0);
  EXPECT_EQ(editor.Next(), (std::vector<std::int32_t>{0, 4, 0}));
  EXPECT_TRUE(Traced("editor 1 4 1"));
  EXPECT_TRUE(TracedSoon("editor 0 4 0"));
  // The end is told once: an end past its bound after the window's destruction sends nothing more.
  EXPECT_TRUE(SendEditorEnd(1).trace.empty());
  NotifyEditorEnd(1);
  EXPECT_TRUE(editor.Empty());
}

TEST_F(EditorLinkTest, TheWindowsDestructionReportsTheEndOnlyInATestPlay) {
  EditorSocket editor(m_Folder / "ed.sock", 2);
  ASSERT_TRUE(editor.Bound());
  LinkEditor((m_Folder / "ed.sock").string());
  g_EditorLaunched = 1;
  MainWindowQueue().Post(HostMessage(WM_CLOSE));
  ASSERT_TRUE(ServeQueue());
  EXPECT_EQ(editor.Next(), (std::vector<std::int32_t>{0, 4, 1}));
}

TEST_F(EditorLinkTest, WithoutATestPlayTheDestructionSendsNothing) {
  EditorSocket editor(m_Folder / "ed.sock", 2);
  ASSERT_TRUE(editor.Bound());
  LinkEditor((m_Folder / "ed.sock").string());
  MainWindowQueue().Post(HostMessage(WM_CLOSE));
  ASSERT_TRUE(ServeQueue());
  EXPECT_TRUE(editor.Empty());
}

TEST_F(EditorLinkTest, NoSocketOrNobodyListeningGoesNowhereWithoutHarm) {
  NotifyEditorStart();
  LinkEditor((m_Folder / "nobody.sock").string());
  NotifyEditorEnd(1);
  EXPECT_TRUE(Traced("editor 1 4 1 (nobody)"));
  EXPECT_TRUE(TracedSoon("editor 0 4 1 (nobody)"));
}

// An editor that stopped reading: the message is dropped at once, and the report log says so. It used
// to wait for room in the editor's queue for good, and the program with it.
TEST_F(EditorLinkTest, AnEditorThatStoppedReadingHasTheMessageDroppedAtOnce) {
  EditorSocket editor(m_Folder / "ed.sock", 2);
  ASSERT_TRUE(editor.Bound());
  ASSERT_GT(editor.Fill(), 0);
  LinkEditor((m_Folder / "ed.sock").string());
  auto sent = std::make_shared<std::atomic<bool>>(false);
  std::thread([sent] {
    NotifyEditorEnd(1);
    *sent = true;
  }).detach();
  ASSERT_TRUE(Within(5000, [&] { return sent->load(); })) << "the end waits for the editor";
  EXPECT_TRUE(TracedSoon("editor 0 4 1 (dropped)"));
  EXPECT_TRUE(Within(5000, [&] {
    return ReadHostFile("Report_Game.txt")
               .find("Editor : the message {0, 4, 1} was dropped: the editing program does not read its messages "
                     "(its queue is full)") != std::string::npos;
  }));
}

}  // namespace
