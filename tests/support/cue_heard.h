// Hears what the announcer says: while it lives, the commentary player's
// list routines are a recording table and the cue groups' store exists, so
// a test sees the phrases an event becomes: "play a b c" (a list played at
// once), "later t a b" (deferred by t ticks), "next s" (follows the current
// phrase) and "drop" (deferred lists cleared). Draws are the test's own:
// with every draw scripted to 1, each first pick of a group is its member 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "match/cue.h"

namespace cueheard {

inline std::vector<std::string>& heard() {
  static std::vector<std::string> h;
  return h;
}
inline std::string& pending() {
  static std::string p;
  return p;
}

// Times the pending list was cleared: every event that reaches the
// dispatcher clears it first, also one that says nothing, and each phrase
// played at once or deferred clears it again.
inline int& clears() {
  static int n = 0;
  return n;
}

inline const CueSpeech& table() {
  static const CueSpeech t = {
      [] {
        pending().clear();
        clears()++;
      },
      [](std::int32_t p) { pending() += " " + std::to_string(p); },
      [] {},
      [] { heard().push_back("play" + pending()); },
      [](std::int32_t t) { heard().push_back("later " + std::to_string(t) + pending()); },
      [](std::int32_t p) { heard().push_back("next " + std::to_string(p)); },
      [] { heard().push_back("drop"); },
  };
  return t;
}

class CueHeard {
 public:
  CueHeard() {
    CUE_reset();
    heard().clear();
    pending().clear();
    clears() = 0;
    CUE_setspeech(&table());
    CUE_groupsinit();
  }
  ~CueHeard() {
    CUE_groupsexit();
    CUE_setspeech(nullptr);
    CUE_reset();
    heard().clear();
    pending().clear();
    clears() = 0;
  }
  CueHeard(const CueHeard&) = delete;
  CueHeard& operator=(const CueHeard&) = delete;

  // What was said so far; taking it empties the record.
  std::vector<std::string> take() {
    std::vector<std::string> h;
    h.swap(heard());
    return h;
  }
  // The pending-list clears so far; taking them sets the count back to 0.
  int takeclears() {
    const int n = clears();
    clears() = 0;
    return n;
  }
};

}  // namespace cueheard
