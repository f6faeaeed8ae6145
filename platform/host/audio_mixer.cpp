#include "platform/host/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <span>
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

// Whether a close left behind has returned since, shared with it; null when there is none. Under
// s_DeviceLock.
std::shared_ptr<std::atomic<bool>> s_LeftClose;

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
  auto closed = std::make_shared<std::atomic<bool>>(false);
  const auto limit = static_cast<std::uint32_t>(kAudioCloseLimit.count());
  if (!RunWithin(limit, [device, closed] {
        SDL_CloseAudioDevice(device);
        *closed = true;
      })) {
    s_LeftClose = std::move(closed);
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

// Whether a device left by a close still holds SDL's audio. One whose close has since returned is
// tidied away, and SDL's audio may start again.
bool DeviceLeftLocked() {
  if (!s_LeftClose) return false;
  if (!s_LeftClose->load()) return true;
  s_LeftClose.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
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

// Starts SDL's audio with driver (null: the one the user named) and opens the device on it.
bool OpenWithDriverLocked(const char* driver) {
  if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
  const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!started) {
    s_Error = SDL_GetError();
    return false;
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
  s_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (s_Device == 0) {
    s_Error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  s_Error.clear();
  SDL_PauseAudioDevice(s_Device, 0);
  return true;
}

// SDL's own search ends on ALSA on a machine without sound, and the ALSA library then writes its
// complaints about the missing card to standard error at every start. Unless the user names a
// driver, the drivers are tried here in SDL's order, those that end on ALSA only where it can play.
bool OpenSdlLocked() {
  const char* named = SDL_GetHint(SDL_HINT_AUDIODRIVER);
  if (named && *named) return OpenWithDriverLocked(nullptr);
  s_Error = "no audio driver found a device";
  const bool alsaCanPlay = AlsaCanPlay();
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const char* driver = SDL_GetAudioDriver(i);
    if (!driver || Listed(driver, kNamedOnlyDrivers) || (!alsaCanPlay && Listed(driver, kAlsaDrivers))) continue;
    if (OpenWithDriverLocked(driver)) return true;
  }
  return false;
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
    if (left) s_Error = "the audio device closed before has not let go (a write that does not return)";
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
