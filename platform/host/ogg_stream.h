#pragma once
// An OGG Vorbis file streamed into the audio mixer. A decoder thread of the stream's own reads and
// decodes the file ahead into a ring of mixer frames (kMixRate, stereo, 16-bit); the mixer's source
// only copies out of the ring, so the audio thread never reads a file, allocates or waits. Looping
// goes on decoding from the start into the same ring, so the seam has no gap.
//
// Every section of a chained file is converted on its own: its rate is resampled to kMixRate and
// its channels are folded to stereo, so a chain that changes rate or channels plays on at the right
// pitch. A file that turns out damaged while it plays stops there, and the owner hears of it once.
//
// Only one thread (the window thread) calls a stream's operations.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

// The loop count that stands for playing on without end.
constexpr std::int32_t kOggLoopForever = INT32_MAX;
// Frames the decoder keeps ready ahead of the mixer: about a third of a second.
constexpr int kOggRingFrames = 16384;
// Rates a section may have; others are taken as a damaged file.
constexpr long kOggMinRate = 100;
constexpr long kOggMaxRate = 200000;

// How long a stop waits for the decoder thread. A read of the file that is slow but works (a disk
// spinning up, a USB stick, a network share) answers well within it; a read that does not answer is
// left behind, and with the audio device's own bound the program's close still ends well inside the
// 5 s it has.
constexpr std::chrono::milliseconds kOggStopLimit{1000};

// Why a stream stopped, as its owner hears it.
enum class OggProblem {
  Damaged,      // the file turned out damaged while it played; it stopped there
  DecoderLeft,  // a stop found the decoder in a read that did not end within kOggStopLimit
};

// Run, when set, before each read of a decoder, on the thread that decodes: tests hold a read there
// to stand for a file that answers late or never.
using OggReadHook = void (*)();
extern std::atomic<OggReadHook> g_BeforeOggRead;

class cOggStream {
 public:
  // Told, on the thread that found it, why a stream that was playing stopped: the file's name and a
  // short reason. Called at most once per Play. A decoder that a stop has left behind tells nothing
  // more: once a stop has asked the decoder to end, no report of a damaged file begins.
  using ProblemSink = std::function<void(OggProblem problem, const std::string& name, const std::string& reason)>;

  explicit cOggStream(ProblemSink problem = {});
  ~cOggStream();
  cOggStream(const cOggStream&) = delete;
  cOggStream& operator=(const cOggStream&) = delete;

  // Opens the game file name, closing what was open. False, nothing open, when the file is missing
  // or is not an OGG Vorbis stream whose first section can be played.
  bool Open(std::string_view name);
  // Stops and closes the file.
  void Close();
  // False too once a stop has left the decoder behind.
  bool IsOpen() const;
  const std::string& Name() const { return m_Name; }

  // How often the file is repeated after its first play; kOggLoopForever without end. Read by Play.
  void SetLoopCount(std::int32_t count);
  std::int32_t LoopCount() const { return m_LoopCount; }

  // Starts the open file from its beginning, at once: the first part is decoded before the stream
  // joins the mixer. Nothing without an open file.
  void Play();
  // Leaves the mixer at once and ends the decoder thread; the next Play starts from the beginning.
  // A decoder that does not end within kOggStopLimit (its read does not return) is left to end by
  // itself when the read does; it keeps what it uses, and the stream is closed (DecoderLeft).
  void Stop();
  // In the mixer and not yet played to its end.
  bool IsPlaying() const;

  // Frames the mixer has taken from the stream since Play.
  std::int64_t PlayedFrames() const;
  // Frames the mixer wanted while the decoder had nothing ready (before the end).
  std::int64_t UnderrunFrames() const;

  // Waits until the decoder has filled the ring or decoded to the end. On the null device time
  // passes as fast as the renderer asks, so the renderer settles the streams first to hear them
  // whole, as a real device would.
  void Settle();

 private:
  // The open file, its decoding, the ring and what the decoder thread shares with the window thread:
  // shared with the decoder thread, so that a decoder left behind finds all of it still there.
  struct cDecoder;

  void StartDecoder();
  void StopDecoder();

  ProblemSink m_Problem;
  std::string m_Name;
  std::int32_t m_LoopCount = 0;
  std::shared_ptr<cDecoder> m_Decoder;
  bool m_InMixer = false;
  std::thread m_Thread;

  // The list of every stream, under the registry's lock.
  friend void SettleOggStreams();
  cOggStream* m_PrevStream = nullptr;
  cOggStream* m_NextStream = nullptr;
};

// Settles every stream that plays (see cOggStream::Settle).
void SettleOggStreams();
