// A seeded, lossy, in-memory line between two ends, as the device under
// the packet layers in tests. In byte-stream form each write may lose a
// run of bytes or have a byte changed; in frame form (one frame per write
// and per read) each frame may be lost, held back behind later frames,
// sent twice or have a byte changed. The same seed gives the same faults.
//
// Nothing moves by itself: pump() hands each open end what has arrived
// (through the data-ready routine its protocol gave the device).
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "net/conn.h"

struct LossyConfig {
  bool framemode = false;
  std::uint32_t seed = 1;
  double lose = 0;       // byte stream: a run of bytes; frames: the frame
  double corrupt = 0;    // one byte changed
  double reorder = 0;    // frames: held back behind the next frames
  double duplicate = 0;  // frames: delivered twice
  std::uint32_t space = 1u << 16;  // free send space reported
};

class LossyLine {
 public:
  explicit LossyLine(const LossyConfig& config);
  ~LossyLine();
  LossyLine(const LossyLine&) = delete;
  LossyLine& operator=(const LossyLine&) = delete;

  // The device table of this line's form. End 0 and end 1 are bound to a
  // connection by attach (before the protocol opens it).
  const NetDeviceOps* device() const;
  void attach(int end, NetConnection* conn);
  // Hands each open end what has arrived until nothing more moves; held
  // frames are let go at the end. Returns the calls made.
  int pump();
  // Puts bytes (one frame in frame form) straight into an end's inbound,
  // without faults.
  void inject(int end, const std::vector<std::uint8_t>& bytes);
  // Takes everything written towards an end (for an end no protocol
  // reads): the bytes, or in frame form the frames joined.
  std::vector<std::uint8_t> takeraw(int end);
  // Line up or down (the status routine); free send space reported.
  void setup(bool up);
  void setspace(std::uint32_t space);
  // Writes seen (all ends) and faults made.
  int writes() const { return writes_; }
  int faults() const { return faults_; }

  struct End {
    LossyLine* line = nullptr;
    int index = 0;
    NetConnection* conn = nullptr;
    NetDataReady ready = nullptr;
    bool open = false;
    std::deque<std::uint8_t> bytes;
    std::deque<std::vector<std::uint8_t>> frames;
    std::vector<std::vector<std::uint8_t>> held;
  };

 private:
  friend struct LossyDevice;
  void arrive(End& to, std::vector<std::uint8_t> data);

  LossyConfig config_;
  std::mt19937 rng_;
  End ends_[2];
  bool up_ = true;
  int writes_ = 0;
  int faults_ = 0;
};
