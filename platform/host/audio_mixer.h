#pragma once
// The one audio device of the program and its mixer. Sound effects, OGG streams and the MIDI
// synthesiser are sources that add their samples into one 32-bit stereo mix, which is saturated to
// 16 bits for the device. Without a usable device (no sound server, tests, headless runs) the
// null device keeps the same mixer, and the mix is rendered on request instead.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;

// Something that sounds. MixInto runs on the audio thread: it must never do file I/O, never
// allocate, and never wait on a lock that another thread holds across I/O.
class cMixSource {
 public:
  virtual ~cMixSource() = default;
  // Adds frames stereo frames (interleaved left, right; 16-bit scale) into mix.
  virtual void MixInto(std::int32_t* mix, int frames) = 0;
};

enum class AudioDeviceKind { None, Sdl, Null };

// How long a close waits for the SDL device. Closing it waits for SDL's audio thread, which may sit
// in the device's write: a sound server that answers writes within a block or two, or drains its
// buffer for some hundreds of milliseconds, lets go well within this; one that has stopped answering
// does not, and the program's close must still end within its 5 s.
constexpr std::chrono::milliseconds kAudioCloseLimit{2000};
// How long an open waits for the SDL device. It runs on the window thread, which reads its own close:
// a sound server that answers opens within a fraction of a second, and one that has stopped answering
// (or a device file that no one reads) would hold Escape and the close button for good.
constexpr std::chrono::milliseconds kAudioOpenLimit{2000};

// Opens the SDL audio device, or the null device when wantReal is false or no real device opens
// within kAudioOpenLimit (the open is then left to return by itself, and a device it opens late is
// closed again unused). A device that is open already is closed first. Nothing is logged here: a
// caller that asked for the real device and got the null one reports AudioDeviceError() in its own
// words. While an open or a close left behind has not returned, the real device is not tried again.
AudioDeviceKind OpenAudioDevice(bool wantReal);
// Closes the device. False when the SDL device did not close within kAudioCloseLimit: it is left to
// the end of the program (or until its write returns after all), and the mixer has no device.
bool CloseAudioDevice();
// Whether an open or a close left behind has not returned yet (a device in a write that does not
// return, a driver whose open waits for a server or a reader). The end of the program then ends the
// process without its exit handlers: the last flush of stdio would write into the stream of SDL's
// disk driver, which waits in that same write.
bool AudioDeviceLeft();
AudioDeviceKind CurrentAudioDevice();
// Why the last attempt at the real device failed (SDL's text); empty when it opened.
std::string AudioDeviceError();

// Whether the start-up asks for the real device. True unless a headless run or a test says not;
// the sound start-up reads it when it opens the device.
void SetRealAudioWanted(bool wanted);
bool RealAudioWanted();

// Sources are mixed from the next audio block on, until removed. Removal returns only once the
// audio thread no longer uses the source. Sources live in the mixer whether or not a device is open,
// so music made before the device still sounds once it opens. Both wait for the block being mixed:
// never call them while holding a lock that a MixInto takes. Adding a source twice adds it once.
void AddMixSource(std::shared_ptr<cMixSource> source);
void RemoveMixSource(const cMixSource* source);

// Mixes frames frames of every source into out (interleaved stereo, saturated). The null device's
// way to make time pass for its sources; tests and headless runs call it. While the SDL device
// plays, time belongs to it: out is filled with silence and no source moves on.
void RenderMix(std::int16_t* out, int frames);
