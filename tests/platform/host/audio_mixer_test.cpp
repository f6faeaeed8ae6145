#include "platform/host/audio_mixer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/bounded_call.h"
#include "tests/support/work_bound.h"

namespace {

// Adds one value to both sides of every frame.
class cConstantSource : public cMixSource {
 public:
  explicit cConstantSource(std::int32_t value) : m_Value(value) {}
  void MixInto(std::int32_t* mix, int frames) override {
    for (int i = 0; i < frames * kMixChannels; ++i) mix[i] += m_Value;
    m_Frames += frames;
  }
  std::atomic<long> m_Frames{0};

 private:
  std::int32_t m_Value;
};

// Writes its running frame number, to show where each block lands.
class cCountingSource : public cMixSource {
 public:
  void MixInto(std::int32_t* mix, int frames) override {
    for (int i = 0; i < frames; ++i) {
      mix[2 * i] += m_Next;
      mix[2 * i + 1] -= m_Next;
      ++m_Next;
    }
  }
  std::int32_t m_Next = 0;
};

// Stays inside MixInto until told to go.
class cSlowSource : public cMixSource {
 public:
  void MixInto(std::int32_t*, int) override {
    m_Inside = true;
    while (!m_Release) std::this_thread::yield();
    m_Left = true;
  }
  std::atomic<bool> m_Inside{false}, m_Release{false}, m_Left{false};
};

// Sets an environment variable for one scope.
// A null value takes the variable away for the scope.
class cScopedEnv {
 public:
  cScopedEnv(const char* name, const char* value) : m_Name(name) {
    const char* old = std::getenv(name);
    m_Had = old != nullptr;
    if (old) m_Old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~cScopedEnv() {
    if (m_Had) {
      setenv(m_Name, m_Old.c_str(), 1);
    } else {
      unsetenv(m_Name);
    }
  }

 private:
  const char* m_Name;
  bool m_Had = false;
  std::string m_Old;
};

// A FIFO that a test opens for reading and does not read: SDL's disk driver writing into it stands
// for a sound server that has stopped answering. Once the pipe is full, the device's write waits
// until the FIFO is drained, which it is when the test says so, or after a long while, so that a
// close that waits for the write makes the test fail rather than hang. Made unopened, it stands for a
// server that does not answer an open: the disk driver's open waits until the FIFO has a reader,
// which it has from OpenReader, or from the same long while on.
class cUnreadFifo {
 public:
  explicit cUnreadFifo(bool opened = true)
      : m_Path(std::filesystem::temp_directory_path() / ("unread_" + std::to_string(getpid()) + ".fifo")) {
    std::filesystem::remove(m_Path);
    m_Made = mkfifo(m_Path.c_str(), 0600) == 0;
    if (opened) OpenReader();
    m_Drainer = std::thread([this] { Drain(); });
  }
  ~cUnreadFifo() {
    {
      std::lock_guard lock(m_Lock);
      m_Draining = m_Done = true;
    }
    m_Changed.notify_all();
    m_Drainer.join();
    if (m_Reader >= 0) close(m_Reader);
    std::filesystem::remove(m_Path);
  }
  cUnreadFifo(const cUnreadFifo&) = delete;
  cUnreadFifo& operator=(const cUnreadFifo&) = delete;

  bool Ready() const { return m_Made && m_Reader >= 0; }
  bool Made() const { return m_Made; }
  const std::filesystem::path& Path() const { return m_Path; }

  void OpenReader() {
    std::lock_guard lock(m_Lock);
    if (m_Made && m_Reader < 0) m_Reader = open(m_Path.c_str(), O_RDONLY | O_NONBLOCK);
  }

  void StartDraining() {
    std::lock_guard lock(m_Lock);
    m_Draining = true;
    m_Changed.notify_all();
  }

  // Whether a thread of this process waits in a write to the FIFO.
  bool WriteWaits() const {
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      if (std::filesystem::read_symlink(fd.path(), ec) != m_Path) continue;
      const std::string number = fd.path().filename().string();
      if (number == std::to_string(m_Reader)) continue;
      char want[32];
      std::snprintf(want, sizeof want, "%ld 0x%lx ", static_cast<long>(SYS_write), std::stol(number));
      for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string call;
        std::getline(std::ifstream(task.path() / "syscall"), call);
        if (call.starts_with(want)) return true;
      }
    }
    return false;
  }

 private:
  void Drain() {
    std::unique_lock lock(m_Lock);
    m_Changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_Draining; });
    if (m_Made && m_Reader < 0) m_Reader = open(m_Path.c_str(), O_RDONLY | O_NONBLOCK);
    while (!m_Done) {
      lock.unlock();
      char bytes[65536];
      while (m_Reader >= 0 && read(m_Reader, bytes, sizeof bytes) > 0) {
      }
      lock.lock();
      m_Changed.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_Done; });
    }
  }

  std::filesystem::path m_Path;
  bool m_Made = false;
  int m_Reader = -1;
  std::mutex m_Lock;
  std::condition_variable m_Changed;
  bool m_Draining = false;
  bool m_Done = false;
  std::thread m_Drainer;
};

class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(OpenAudioDevice(false), AudioDeviceKind::Null); }
  void TearDown() override {
    for (const auto& s : m_Sources) RemoveMixSource(s.get());
    CloseAudioDevice();
  }

  template <class T, class... Args>
  std::shared_ptr<T> Add(Args&&... args) {
    auto source = std::make_shared<T>(std::forward<Args>(args)...);
    AddMixSource(source);
    m_Sources.push_back(source);
    return source;
  }

  static std::vector<std::int16_t> Render(int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * kMixChannels, 12345);
    RenderMix(out.data(), frames);
    return out;
  }

  std::vector<std::shared_ptr<cMixSource>> m_Sources;
};

TEST_F(AudioMixerTest, SumsSaturateAtSixteenBitsAndNeverWrap) {
  const struct {
    std::int32_t a, b;
    std::int16_t expected;
  } cases[] = {{32767, 32767, 32767}, {-32768, -32768, -32768}, {20000, -5000, 15000}, {32767, 1, 32767}, {0, 0, 0}};
  for (const auto& c : cases) {
    auto a = Add<cConstantSource>(c.a);
    auto b = Add<cConstantSource>(c.b);
    for (std::int16_t v : Render(100)) ASSERT_EQ(v, c.expected) << c.a << " + " << c.b;
    RemoveMixSource(a.get());
    RemoveMixSource(b.get());
  }
  // Nothing to mix is silence.
  for (std::int16_t v : Render(10)) ASSERT_EQ(v, 0);
}

TEST_F(AudioMixerTest, LongRendersAreMixedInOrderAcrossBlocks) {
  Add<cCountingSource>();
  auto out = Render(3000);
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(out[2 * i], std::min(i, 32767)) << i;
    ASSERT_EQ(out[2 * i + 1], -i) << i;
  }
}

TEST_F(AudioMixerTest, ASourceAddedTwiceIsMixedOnceAndRemovedIsNotMixed) {
  auto source = Add<cConstantSource>(100);
  AddMixSource(source);
  EXPECT_EQ(Render(4)[0], 100);
  RemoveMixSource(source.get());
  EXPECT_EQ(Render(4)[0], 0);
  RemoveMixSource(source.get());  // twice is harmless
  RemoveMixSource(nullptr);
  AddMixSource(nullptr);
  EXPECT_EQ(source->m_Frames, 4);
}

TEST_F(AudioMixerTest, RemovalWaitsForTheBlockBeingMixed) {
  auto slow = Add<cSlowSource>();
  std::thread audio([] { Render(64); });
  while (!slow->m_Inside) std::this_thread::yield();
  std::atomic<bool> removed{false};
  std::thread remover([&] {
    RemoveMixSource(slow.get());
    removed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(removed);
  slow->m_Release = true;
  remover.join();
  EXPECT_TRUE(slow->m_Left);
  audio.join();
}

TEST_F(AudioMixerTest, AMissingDriverFallsBackToTheNullDeviceWithItsReason) {
  cScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
  EXPECT_EQ(OpenAudioDevice(true), AudioDeviceKind::Null);
  EXPECT_EQ(CurrentAudioDevice(), AudioDeviceKind::Null);
  EXPECT_FALSE(AudioDeviceError().empty());
  // Asking for the null device is no failure.
  EXPECT_EQ(OpenAudioDevice(false), AudioDeviceKind::Null);
  EXPECT_TRUE(AudioDeviceError().empty());
}

// With no driver named, SDL's own search would end on ALSA on a machine without sound, and the
// ALSA library writes its complaints about the missing card to standard error at every start.
TEST_F(AudioMixerTest, NoDriverNamedOpensQuietlyWhereverItEnds) {
  cScopedEnv env("SDL_AUDIODRIVER", nullptr);
  std::FILE* capture = std::tmpfile();
  ASSERT_NE(capture, nullptr);
  std::fflush(stderr);
  const int saved = dup(2);
  dup2(fileno(capture), 2);
  const AudioDeviceKind kind = OpenAudioDevice(true);
  const std::string error = AudioDeviceError();
  CloseAudioDevice();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string written;
  std::rewind(capture);
  for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) written += static_cast<char>(c);
  std::fclose(capture);
  EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
  // The null device still says why, for the report log's one line.
  if (kind == AudioDeviceKind::Null) {
    EXPECT_FALSE(error.empty());
  }
}

// SDL's dummy driver stands in for a sound server: the device's own thread mixes the sources,
// and rendering by hand makes no time pass for them.
TEST_F(AudioMixerTest, TheSdlDeviceMixesOnItsOwnThread) {
  cScopedEnv env("SDL_AUDIODRIVER", "dummy");
  if (OpenAudioDevice(true) != AudioDeviceKind::Sdl) GTEST_SKIP() << "no SDL dummy audio: " << AudioDeviceError();
  auto source = Add<cConstantSource>(7);
  EXPECT_TRUE(Within(5000, [&] { return source->m_Frames > 0; }, std::chrono::milliseconds(5)));
  for (std::int16_t v : Render(16)) ASSERT_EQ(v, 0);
  CloseAudioDevice();
  EXPECT_EQ(CurrentAudioDevice(), AudioDeviceKind::None);
  const long frames = source->m_Frames;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(source->m_Frames, frames);
}

// Closing the SDL device waits for SDL's audio thread; one that sits in a write that does not return
// is left behind within the close's bound, and SDL's audio is not started again until that close has
// ended after all.
TEST_F(AudioMixerTest, ACloseThatWaitsForADeadWriteIsLeftWithinItsBound) {
  cUnreadFifo fifo;
  ASSERT_TRUE(fifo.Ready());
  cScopedEnv driver("SDL_AUDIODRIVER", "disk");
  cScopedEnv file("SDL_DISKAUDIOFILE", fifo.Path().c_str());
  if (OpenAudioDevice(true) != AudioDeviceKind::Sdl) GTEST_SKIP() << "no SDL disk audio: " << AudioDeviceError();
  ASSERT_TRUE(Within(5000, [&] { return fifo.WriteWaits(); }, std::chrono::milliseconds(5)));

  const auto start = std::chrono::steady_clock::now();
  const bool closed = CloseAudioDevice();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // The close says that it left the device: it kept its bound. The clock only guards against a hang.
  EXPECT_FALSE(closed);
  EXPECT_GE(took, kAudioCloseLimit);
  EXPECT_LT(took, kAudioCloseLimit + kHangMargin);
  EXPECT_EQ(CurrentAudioDevice(), AudioDeviceKind::None);
  // The close left behind still holds SDL's audio: the real device is not tried, and says why.
  cScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
  EXPECT_EQ(OpenAudioDevice(true), AudioDeviceKind::Null);
  EXPECT_NE(AudioDeviceError().find("has not let go"), std::string::npos) << AudioDeviceError();
  // Once the write returns, that close ends, and the device opens again.
  fifo.StartDraining();
  EXPECT_TRUE(Within(5000, [] { return OpenAudioDevice(true) == AudioDeviceKind::Sdl; }));
  EXPECT_TRUE(CloseAudioDevice());
}

// Opening the SDL device waits for what its driver opens; one that is never answered (SDL's disk
// driver on a FIFO that nobody has open for reading) would hold the window thread, and with it
// Escape, for good. The open is left behind within its bound, with its reason; SDL's audio is not
// started again until it has returned, and the device it opened late is closed again unused.
TEST_F(AudioMixerTest, AnOpenThatIsNotAnsweredIsLeftWithinItsBound) {
  cUnreadFifo fifo(false);
  ASSERT_TRUE(fifo.Made());
  cScopedEnv driver("SDL_AUDIODRIVER", "disk");
  cScopedEnv file("SDL_DISKAUDIOFILE", fifo.Path().c_str());
  const auto start = std::chrono::steady_clock::now();
  const AudioDeviceKind kind = OpenAudioDevice(true);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(kind, AudioDeviceKind::Null);
  EXPECT_NE(AudioDeviceError().find("did not open within 2000 ms"), std::string::npos) << AudioDeviceError();
  EXPECT_GE(took, kAudioOpenLimit);
  // Only a guard against the open that waits for the reader: the bound is the reason above.
  EXPECT_LT(took, kAudioOpenLimit + kHangMargin);
  EXPECT_TRUE(AudioDeviceLeft());
  cScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
  EXPECT_EQ(OpenAudioDevice(true), AudioDeviceKind::Null);
  EXPECT_NE(AudioDeviceError().find("has not let go"), std::string::npos) << AudioDeviceError();
  // Once the FIFO has a reader, the open returns after all and closes what it opened.
  fifo.OpenReader();
  fifo.StartDraining();
  EXPECT_TRUE(Within(5000, [] { return OpenAudioDevice(true) == AudioDeviceKind::Sdl; }));
  EXPECT_FALSE(AudioDeviceLeft());
  EXPECT_TRUE(CloseAudioDevice());
}

// An open that no thread could be had for never reached SDL: a plain failure with its own reason,
// nothing left behind, and the device opens again once threads can be had. It used to be taken for
// an open that did not answer, its device never tried again.
TEST_F(AudioMixerTest, AnOpenWithoutAThreadFailsAndLeavesNothingBehind) {
  cScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  g_RefuseBoundedThreads = true;
  const AudioDeviceKind kind = OpenAudioDevice(true);
  g_RefuseBoundedThreads = false;
  EXPECT_EQ(kind, AudioDeviceKind::Null);
  EXPECT_EQ(AudioDeviceError(), "no thread could be started to open the audio device");
  EXPECT_FALSE(AudioDeviceLeft());
  if (OpenAudioDevice(true) != AudioDeviceKind::Sdl) GTEST_SKIP() << "no SDL dummy audio: " << AudioDeviceError();
  EXPECT_TRUE(CloseAudioDevice());
}

}  // namespace
