// A stop of the OGG music while its decoder reads the file: it waits for a read that answers late,
// the decoder hears it between reads, and a read that does not answer is left behind within the
// stop's bound, with everything it uses, and tells nothing more.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/ogg_stream.h"
#include "platform/host/text_codec.h"
#include "tests/platform/audio/ogg_images.h"
#include "tests/platform/audio/vox_fixture.h"
#include "tests/support/work_bound.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The decoder's reads as a test holds them: each read takes `each`; the read numbered holdAt (from
// 1) waits until released, at most holdFor.
struct cReadGate {
  std::mutex lock;
  std::condition_variable changed;
  int reads = 0;
  int holdAt = 0;
  milliseconds holdFor{0};
  milliseconds each{0};
  bool holding = false;
  bool released = false;
};
cReadGate s_Gate;

void GatedRead() {
  std::unique_lock lock(s_Gate.lock);
  const int read = ++s_Gate.reads;
  s_Gate.changed.notify_all();
  if (read == s_Gate.holdAt) {
    s_Gate.holding = true;
    s_Gate.changed.wait_for(lock, s_Gate.holdFor, [] { return s_Gate.released; });
    s_Gate.holding = false;
    return;
  }
  const milliseconds each = s_Gate.each;
  lock.unlock();
  std::this_thread::sleep_for(each);
}

int GateReads() {
  std::lock_guard lock(s_Gate.lock);
  return s_Gate.reads;
}

void SetGate(int holdAt, milliseconds holdFor, milliseconds each) {
  std::lock_guard lock(s_Gate.lock);
  s_Gate.reads = 0;
  s_Gate.holdAt = holdAt;
  s_Gate.holdFor = holdFor;
  s_Gate.each = each;
  s_Gate.released = false;
}

void ReleaseGate() {
  std::lock_guard lock(s_Gate.lock);
  s_Gate.released = true;
  s_Gate.changed.notify_all();
}

int LiveThreads() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The mixer takes blocks of this size from the music while the decoder refills on its own thread.
constexpr int kDrainFrames = 2048;

class OggStopTest : public VoxFixture {
 protected:
  void SetUp() override {
    VoxFixture::SetUp();
    SetGate(0, milliseconds(0), milliseconds(0));
    g_BeforeOggRead = GatedRead;
  }

  void TearDown() override {
    g_BeforeOggRead = nullptr;
    VoxFixture::TearDown();
  }

  // Mixes blocks out of the music, without settling its decoder, until until() holds.
  template <class Pred>
  static bool DrainUntil(Pred until) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(kDrainFrames) * kMixChannels);
    return Within(20000, [&] {
      if (until()) return true;
      RenderMix(out.data(), kDrainFrames);
      return false;
    }, milliseconds(1));
  }

  std::unique_ptr<cVoxPlayer> PlayForever(const char* name) {
    std::unique_ptr<cVoxPlayer> player = m_CreateVox();
    EXPECT_NE(player->Load(name), 0);
    player->SetLoop(kVoxLoopForever);
    player->Play();
    return player;
  }
};

// The read that meets the damage is held: the stop comes while the file is still being read, and a
// read that at last returns finds the damage only after the stop asked the decoder to end.
TEST_F(OggStopTest, AStopWaitsForALateReadAndLeavesOneThatDoesNotAnswer) {
  WriteHostFile("bgm/hurt.ogg", DamagedToneOgg(441));
  const std::string failed = Cp932ToUtf8(SJ(" の再生に失敗！"));
  const std::string left =
      "Music : the decoder of bgm\\hurt.ogg did not stop within 1000 ms; it is left to end by itself";
  // The read that finds the damage, counted in a play that nothing holds.
  int damagedRead = 0;
  {
    cOggStream probe([&](OggProblem, const std::string&, const std::string&) { damagedRead = GateReads(); });
    ASSERT_TRUE(probe.Open("bgm\\hurt.ogg"));
    probe.SetLoopCount(kOggLoopForever);
    probe.Play();
    ASSERT_TRUE(DrainUntil([&] { return !probe.IsPlaying(); }));
  }
  ASSERT_GT(damagedRead, 0);
  // Counted once a thread has come and gone: a sanitizer's own thread starts with the first.
  const int threads = LiveThreads();

  const struct {
    const char* what;
    milliseconds hold;
    bool leftBehind;
  } cases[] = {
      {"a read that answers late", milliseconds(300), false},
      // Without a bounded stop the read answers when the gate gives up on the test: past the guard.
      {"a read that does not answer", milliseconds(20000), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetGate(damagedRead, c.hold, milliseconds(0));
    std::unique_ptr<cVoxPlayer> player = PlayForever("bgm\\hurt.ogg");
    ASSERT_TRUE(DrainUntil([] {
      std::lock_guard lock(s_Gate.lock);
      return s_Gate.holding;
    }));
    const auto start = steady_clock::now();
    player->Stop();
    const auto took = std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);

    // Whether the stop waited for the read or left it at its bound, its words say; the clock only
    // guards against a stop that waits for the read for good (a busy machine stretches it, not the
    // stop).
    EXPECT_LT(took, kOggStopLimit + kHangMargin);
    const std::string report = ReadHostFile("Report_Game.txt");
    if (c.leftBehind) {
      EXPECT_GE(took, kOggStopLimit);
      EXPECT_EQ(Occurrences(report, left), 1u) << report;
      // The stream was closed: a play has nothing to play.
      player->Play();
      std::vector<std::int16_t> out(512 * kMixChannels, 1);
      RenderMix(out.data(), 512);
      EXPECT_EQ(out, std::vector<std::int16_t>(512 * kMixChannels, 0));
      // The player goes before the read returns: the decoder has its own share of what it uses.
      player.reset();
      ReleaseGate();
    } else {
      EXPECT_EQ(Occurrences(report, left), 0u) << report;
      // Stopped in order, the stream is still open and plays again.
      player->Play();
      std::vector<std::int16_t> out(512 * kMixChannels, 0);
      RenderMix(out.data(), 512);
      EXPECT_NE(out, std::vector<std::int16_t>(512 * kMixChannels, 0));
      player->Release();
    }
    // Every decoder ends, that left behind once its read has returned.
    EXPECT_TRUE(Within(5000, [&] { return LiveThreads() == threads; }));
    EXPECT_EQ(Occurrences(ReadHostFile("Report_Game.txt"), failed), 0u);
  }
}

// Reads that each take a while: the decoder stops after the read it is in, not after the ring is
// full again.
TEST_F(OggStopTest, TheDecoderHearsTheStopBetweenReads) {
  WriteHostFile("bgm/tone.ogg", ToneOgg(441, 2.0, 44100, 2));
  std::unique_ptr<cVoxPlayer> player = PlayForever("bgm\\tone.ogg");
  SetGate(0, milliseconds(0), milliseconds(50));
  // The ring drained whole: the decoder has many reads to make before it is full.
  std::vector<std::int16_t> out(static_cast<std::size_t>(kOggRingFrames) * kMixChannels);
  RenderMix(out.data(), kOggRingFrames);
  ASSERT_TRUE(Within(5000, [] { return GateReads() >= 1; }, milliseconds(1)));
  const int before = GateReads();
  player->Stop();
  EXPECT_LE(GateReads() - before, 1);
}

}  // namespace
