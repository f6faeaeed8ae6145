#pragma once
// Many attempts at one stage in one run of the player: after each, the pause menu's third line
// (Space, down, the first button) sets the stage up again from its start, as it does for a newcomer
// who starts over. A start of the player costs as much as thousands of frames of play, so a table of
// walks into a stage plays its cases as the attempts of a few runs.
#include <optional>
#include <string>
#include <vector>

#include "tests/shell/headless_run_fixture.h"

namespace headless_run {

// When a stage's play begins: the frame of its first play, and the frames from the first button on
// the pause menu's third line to the next play.
struct cAttemptTiming {
  unsigned firstPlay = 0;
  unsigned restartToPlay = 0;
};

// Frames within which a stage's play surely begins, from the player's start or from a restart: the
// fade-in and both banners.
constexpr cAttemptTiming kPlayBegunBy = {300, 300};

// The input script of the attempts. Frames of an attempt count from its first frame of play.
class cAttemptKeys {
 public:
  explicit cAttemptKeys(const cAttemptTiming& timing) : m_Timing(timing), m_Play(timing.firstPlay) {}

  // From frame at of this attempt on, keys are held ("" for none); in frame order.
  void Hold(unsigned at, const std::string& keys) { Line(m_Play + at, keys); }
  // A shot of frame at of this attempt into file.
  void Shot(unsigned at, const std::string& file) {
    m_Shots.push_back("--shot");
    m_Shots.push_back(std::to_string(m_Play + at) + ":" + file);
  }
  // The attempt ends after its frame at, with the stage set up again: the next attempt begins.
  void Restart(unsigned at) {
    unsigned pause = m_Play + at + 1;
    m_PlayStarts.push_back(m_Play);
    m_Ends.push_back(pause);
    for (const char* key : {"SPACE", "DOWN", "Z"}) {
      Line(pause, key);
      m_Release = pause + 2;
      pause += kMenuStep;
    }
    m_Play = pause - kMenuStep + m_Timing.restartToPlay;
  }

  std::string Text() const { return m_Release ? m_Keys + std::to_string(*m_Release) + '\n' : m_Keys; }
  const std::vector<std::string>& ShotArguments() const { return m_Shots; }
  // The frames the run plays for every attempt.
  unsigned Frames() const { return m_Play; }
  // Each attempt's first frame of play as the script expects it, and the frame of its pause.
  const std::vector<unsigned>& PlayStarts() const { return m_PlayStarts; }
  const std::vector<unsigned>& Ends() const { return m_Ends; }

  // The timing of a stage, from the frames at which the play of this script's first two attempts
  // began in a run of it.
  cAttemptTiming Timing(const std::vector<unsigned>& played) const {
    if (played.size() < 2 || m_Ends.empty()) return {};
    return {played[0], played[1] - (m_Ends[0] + 2 * kMenuStep)};
  }

 private:
  // The pause menu reads a key that was let go since its last: one every few frames.
  static constexpr unsigned kMenuStep = 6;
  // A key of the menu is let go two frames after its press, unless the next attempt holds its own
  // keys by then.
  void Line(unsigned frame, const std::string& keys) {
    if (m_Release && *m_Release < frame) m_Keys += std::to_string(*m_Release) + '\n';
    m_Release.reset();
    m_Keys += std::to_string(frame) + ' ' + keys + '\n';
  }
  cAttemptTiming m_Timing;
  unsigned m_Play;
  std::string m_Keys;
  std::optional<unsigned> m_Release;
  std::vector<std::string> m_Shots;
  std::vector<unsigned> m_PlayStarts, m_Ends;
};

// The frames at which the play of a run's attempts began: each the first state line after the play
// state "2 play".
inline std::vector<unsigned> PlayStartFrames(const std::vector<std::string>& trace) {
  std::vector<unsigned> starts;
  bool next = false;
  for (const std::string& line : trace) {
    if (line == "play state 2 play") next = true;
    if (!next || !line.starts_with("frame=")) continue;
    for (const StateLine& state : StateLines({line})) starts.push_back(state.frame);
    next = false;
  }
  return starts;
}

// How a hero goes right: the arrow alone (a walk) or with the second button (a run), and a hop
// every hopPeriod frames (none when 0), the jump button held hopHold frames.
struct cRhythm {
  const char* name;
  const char* keys;
  unsigned hopPeriod;
  unsigned hopHold;
};

inline constexpr cRhythm kWalking = {"walking", "RIGHT", 0, 0};
inline constexpr cRhythm kRunning = {"running", "RIGHT X", 0, 0};
inline constexpr cRhythm kWalkHop30 = {"walking, a hop every 30 frames", "RIGHT", 30, 12};
inline constexpr cRhythm kWalkHop45 = {"walking, a hop every 45 frames", "RIGHT", 45, 24};
inline constexpr cRhythm kRunHop20 = {"running, a hop every 20 frames", "RIGHT X", 20, 10};
inline constexpr cRhythm kRunHop40 = {"running, a hop every 40 frames", "RIGHT X", 40, 24};
inline constexpr cRhythm kRunHop90 = {"running, a hop every 90 frames", "RIGHT X", 90, 24};

// The keys of rhythm from frame from of an attempt until frame until, when every key is let go.
inline void GoRight(cAttemptKeys& script, const cRhythm& rhythm, unsigned from, unsigned until) {
  const std::string keys = rhythm.keys;
  script.Hold(from, keys);
  // The first hop comes a few steps into the walk.
  for (unsigned hop = from + 10; rhythm.hopPeriod != 0 && hop < until; hop += rhythm.hopPeriod) {
    script.Hold(hop, keys + " Z");
    if (hop + rhythm.hopHold < until) script.Hold(hop + rhythm.hopHold, keys);
  }
  script.Hold(until, "");
}

}  // namespace headless_run
