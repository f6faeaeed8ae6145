#include "platform/host/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/bounded_call.h"

namespace {

// Frames mixed in one pass: the 32-bit buffer is fixed, so no block size a device asks for makes
// the audio thread allocate. Larger requests are mixed in several passes.
constexpr int kChunkFrames = 1024;
// About 12 ms a block: an effect asked for in one frame starts within that frame.
constexpr int kDeviceBlockFrames = 512;

// The sources and the 32-bit mix buffer. s_MixLock is held while a block is mixed and while the
// source list changes, never across I/O, so the audio thread waits at most for a list edit.
std::mutex s_MixLock;
std::vector<std::shared_ptr<cMixSource>> s_Sources;
std::array<std::int32_t, kChunkFrames * kMixChannels> s_Mix;

// Opening and closing are serialised apart from the mix lock: closing the SDL device waits for its
// callback, which takes the mix lock.
std::mutex s_DeviceLock;
std::atomic<AudioDeviceKind> s_Kind{AudioDeviceKind::None};
SDL_AudioDeviceID s_Device = 0;
std::string s_Error;
std::atomic<bool> s_RealWanted{true};

// An open or a close of SDL's audio left to return by itself past its bound, shared with it. Until it
// has returned, SDL's audio is not touched again; then SDL's audio is quit when the call left it
// started.
struct sLeftCall {
  std::atomic<bool> returned{false};
  std::atomic<bool> audioStarted{true};
};
// The call left behind; null when there is none. Under s_DeviceLock.
std::shared_ptr<sLeftCall> s_Left;

std::int16_t Saturate(std::int32_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, INT16_MIN, INT16_MAX));
}

// Mixes every source into out. The caller holds s_MixLock.
void MixLocked(std::int16_t* out, int frames) {
  while (frames > 0) {
    int n = std::min(frames, kChunkFrames);
    std::int32_t* mix = s_Mix.data();
    std::fill_n(mix, n * kMixChannels, 0);
    for (const auto& source : s_Sources) source->MixInto(mix, n);
    for (int i = 0; i < n * kMixChannels; ++i) out[i] = Saturate(mix[i]);
    out += n * kMixChannels;
    frames -= n;
  }
}

void SDLCALL DeviceCallback(void*, Uint8* stream, int len) {
  std::lock_guard lock(s_MixLock);
  MixLocked(reinterpret_cast<std::int16_t*>(stream), len / static_cast<int>(sizeof(std::int16_t) * kMixChannels));
}

// Closes the SDL device within kAudioCloseLimit. False when it did not close in time: SDL's audio
// thread sits in the device's write, and ending SDL's audio would wait for that same thread, so both
// are left as they are until the write returns, if ever (the end of the process lets go of the device).
bool CloseSdlLocked() {
  if (s_Device == 0) return true;
  const SDL_AudioDeviceID device = std::exchange(s_Device, 0);
  auto left = std::make_shared<sLeftCall>();
  const auto limit = static_cast<std::uint32_t>(kAudioCloseLimit.count());
  if (!RunWithin(limit, [device, left] {
        SDL_CloseAudioDevice(device);
        left->returned = true;
      })) {
    s_Left = std::move(left);
    return false;
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return true;
}

bool CloseLocked() {
  const bool closed = CloseSdlLocked();
  s_Kind = AudioDeviceKind::None;
  return closed;
}

// Whether a call left behind still holds SDL's audio. One that has since returned is tidied away,
// and SDL's audio may start again.
bool DeviceLeftLocked() {
  if (!s_Left) return false;
  if (!s_Left->returned) return true;
  const bool started = s_Left->audioStarted;
  s_Left.reset();
  if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

// SDL's drivers that its own search never takes: they are there only to be named.
constexpr std::string_view kNamedOnlyDrivers[] = {"disk", "dummy"};
// The drivers that end on ALSA: sndio opens ALSA's first card when no sndio server answers, and a
// server on Linux plays through ALSA as well.
constexpr std::string_view kAlsaDrivers[] = {"alsa", "sndio"};

bool Listed(std::string_view driver, std::span<const std::string_view> list) {
  return std::find(list.begin(), list.end(), driver) != list.end();
}

// ALSA has something to play on when the machine has a playback device, or when it is configured
// to send its sound elsewhere.
bool AlsaCanPlay() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::directory_iterator it("/dev/snd", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("pcmC") && name.ends_with('p')) return true;
  }
  const char* home = std::getenv("HOME");
  return fs::exists("/etc/asound.conf", ec) || (home && fs::exists(fs::path(home) / ".asoundrc", ec));
}

// Starts SDL's audio with driver (null: the one the user named) and opens the device on it, paused.
// 0, with SDL's reason in error and SDL's audio quit again, when it does not open.
SDL_AudioDeviceID OpenWithDriver(const char* driver, std::string& error) {
  if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
  const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!started) {
    error = SDL_GetError();
    return 0;
  }
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_S16SYS;
  want.channels = kMixChannels;
  want.samples = kDeviceBlockFrames;
  want.callback = DeviceCallback;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes, so the callback always
  // gets the mix format.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  return device;
}

// SDL's own search ends on ALSA on a machine without sound, and the ALSA library then writes its
// complaints about the missing card to standard error at every start. Unless the user names a
// driver, the drivers are tried here in SDL's order, those that end on ALSA only where it can play.
SDL_AudioDeviceID OpenSdl(std::string& error) {
  const char* named = SDL_GetHint(SDL_HINT_AUDIODRIVER);
  if (named && *named) return OpenWithDriver(nullptr, error);
  error = "no audio driver found a device";
  const bool alsaCanPlay = AlsaCanPlay();
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const char* driver = SDL_GetAudioDriver(i);
    if (!driver || Listed(driver, kNamedOnlyDrivers) || (!alsaCanPlay && Listed(driver, kAlsaDrivers))) continue;
    if (const SDL_AudioDeviceID device = OpenWithDriver(driver, error)) return device;
  }
  return 0;
}

// An open on a thread of its own, shared by the opening thread and the open: whichever finds the
// other gone takes what the open brought (the opening thread the device, or the open its own close).
struct sOpenCall {
  std::mutex lock;
  bool returned = false;
  bool late = false;
  SDL_AudioDeviceID device = 0;
  std::string error;
  std::shared_ptr<sLeftCall> left = std::make_shared<sLeftCall>();

  void Run() {
    std::string why;
    const SDL_AudioDeviceID opened = OpenSdl(why);
    bool taken = false;
    {
      std::lock_guard hold(lock);
      returned = true;
      taken = !late;
      if (taken) {
        device = opened;
        error = std::move(why);
      }
    }
    // Nobody plays on a device that opened after its bound: it goes again (in turn within no bound,
    // as nobody waits for it), and SDL's audio with it once the opening thread looks again.
    if (!taken && opened) SDL_CloseAudioDevice(opened);
    // SDL keeps its error text for each thread, and lets it go by itself only for threads of its own.
    SDL_TLSCleanup();
    if (!taken) {
      left->audioStarted = opened != 0;
      left->returned = true;
    }
  }
};

// Opens the SDL device within kAudioOpenLimit and starts it. False when it does not open, or not in
// time: the open is then left behind, and SDL's audio with it until it has returned. An open that
// had no thread to run on never touched SDL's audio: it is a plain failure, and leaves nothing.
bool OpenSdlLocked() {
  auto call = std::make_shared<sOpenCall>();
  const auto limit = static_cast<std::uint32_t>(kAudioOpenLimit.count());
  if (RunEachWithin(limit, {[call] { call->Run(); }}) == eBoundedRun::kNoThread) {
    s_Error = "no thread could be started to open the audio device";
    return false;
  }
  std::lock_guard hold(call->lock);
  if (!call->returned) {
    call->late = true;
    s_Left = call->left;
    s_Error = "the audio device did not open within " + std::to_string(kAudioOpenLimit.count()) + " ms";
    return false;
  }
  s_Device = call->device;
  s_Error = call->error;
  if (s_Device == 0) return false;
  s_Error.clear();
  SDL_PauseAudioDevice(s_Device, 0);
  return true;
}

}  // namespace

AudioDeviceKind OpenAudioDevice(bool wantReal) {
  std::lock_guard lock(s_DeviceLock);
  CloseLocked();
  const bool left = wantReal && DeviceLeftLocked();
  if (wantReal && !left && OpenSdlLocked()) {
    s_Kind = AudioDeviceKind::Sdl;
  } else {
    if (!wantReal) s_Error.clear();
    if (left) s_Error = "the audio device opened or closed before has not let go (a call that does not return)";
    s_Kind = AudioDeviceKind::Null;
  }
  return s_Kind;
}

bool CloseAudioDevice() {
  std::lock_guard lock(s_DeviceLock);
  return CloseLocked();
}

bool AudioDeviceLeft() {
  std::lock_guard lock(s_DeviceLock);
  return DeviceLeftLocked();
}

AudioDeviceKind CurrentAudioDevice() { return s_Kind; }

std::string AudioDeviceError() {
  std::lock_guard lock(s_DeviceLock);
  return s_Error;
}

void SetRealAudioWanted(bool wanted) { s_RealWanted = wanted; }
bool RealAudioWanted() { return s_RealWanted; }

void AddMixSource(std::shared_ptr<cMixSource> source) {
  if (!source) return;
  std::lock_guard lock(s_MixLock);
  if (std::find(s_Sources.begin(), s_Sources.end(), source) == s_Sources.end()) s_Sources.push_back(std::move(source));
}

void RemoveMixSource(const cMixSource* source) {
  std::shared_ptr<cMixSource> removed;
  {
    std::lock_guard lock(s_MixLock);
    auto it = std::find_if(s_Sources.begin(), s_Sources.end(), [&](const auto& s) { return s.get() == source; });
    if (it == s_Sources.end()) return;
    removed = std::move(*it);
    s_Sources.erase(it);
  }
  // The mixer's reference goes here, outside the lock: a source's destructor may take its time.
}

void RenderMix(std::int16_t* out, int frames) {
  if (!out || frames <= 0) return;
  if (s_Kind == AudioDeviceKind::Sdl) {
    std::fill_n(out, static_cast<std::size_t>(frames) * kMixChannels, std::int16_t{0});
    return;
  }
  std::lock_guard lock(s_MixLock);
  MixLocked(out, frames);
}
