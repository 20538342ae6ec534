/*
 * Joins two connections in memory and damages what passes between them at the configured rates. A
 * write at one end goes through arrive(), which may corrupt, lose, duplicate or delay it, and
 * lands in the other end's queue: whole frames in frame mode, a plain run of bytes otherwise.
 * Nothing is announced until pump() calls the ready callbacks, which an end has only after it was
 * attached and then opened through the device table.
 */
#include "tests/support/lossy_line.h"

#include <algorithm>

struct LossyDevice {
  // Null until attach() and again once the line is destroyed; the device functions then answer 0
  // or do nothing.
  static LossyLine::End* end(NetConnection* c) { return reinterpret_cast<LossyLine::End*>(c->devicecontext); }

  static int open(NetConnection* c, NetDataReady ready) {
    LossyLine::End* e = end(c);
    if (!e) return 0;
    e->ready = ready;
    e->open = true;
    return 1;
  }
  static void close(NetConnection* c) {
    if (LossyLine::End* e = end(c)) {
      e->open = false;
      e->ready = nullptr;
    }
  }
  static int status(NetConnection* c) { return end(c) && end(c)->line->up_ ? 1 : 0; }
  static std::uint32_t freespace(NetConnection* c) { return end(c) ? end(c)->line->config_.space : 0; }
  static std::uint32_t readable(NetConnection* c) {
    LossyLine::End* e = end(c);
    if (!e) return 0;
    if (e->line->config_.framemode) return e->frames.empty() ? 0 : static_cast<std::uint32_t>(e->frames.front().size());
    return static_cast<std::uint32_t>(e->bytes.size());
  }
  static std::int32_t read(NetConnection* c, std::uint8_t* buffer, std::uint32_t maximum) {
    LossyLine::End* e = end(c);
    if (!e) return 0;
    if (e->line->config_.framemode) {
      if (e->frames.empty()) return 0;
      // A frame is used up by one read: with a maximum of 60, a 100-byte frame gives 60 bytes and
      // the other 40 are gone. In byte mode the rest stays queued.
      std::vector<std::uint8_t> f = std::move(e->frames.front());
      e->frames.pop_front();
      const std::uint32_t n = std::min<std::uint32_t>(maximum, static_cast<std::uint32_t>(f.size()));
      std::copy_n(f.begin(), n, buffer);
      return static_cast<std::int32_t>(n);
    }
    const std::uint32_t n = std::min<std::uint32_t>(maximum, static_cast<std::uint32_t>(e->bytes.size()));
    std::copy_n(e->bytes.begin(), n, buffer);
    e->bytes.erase(e->bytes.begin(), e->bytes.begin() + n);
    return static_cast<std::int32_t>(n);
  }
  static std::int32_t write(NetConnection* c, const std::uint8_t* data, std::uint32_t length) {
    LossyLine::End* e = end(c);
    if (!e || !e->line->up_) return 0;
    LossyLine& line = *e->line;
    line.writes_++;
    // The other end is 1 - index. The full length is returned even if arrive() loses the data, so
    // the sender can't tell.
    line.arrive(line.ends_[1 - e->index], std::vector<std::uint8_t>(data, data + length));
    return static_cast<std::int32_t>(length);
  }
};

namespace {
const NetDeviceOps bytedevice = {LossyDevice::open,     LossyDevice::close, LossyDevice::status,
                                 LossyDevice::freespace, LossyDevice::readable, LossyDevice::read,
                                 LossyDevice::write,    0,                  0,
                                 0};
const NetDeviceOps framedevice = {LossyDevice::open,     LossyDevice::close, LossyDevice::status,
                                  LossyDevice::freespace, LossyDevice::readable, LossyDevice::read,
                                  LossyDevice::write,    0,                  0,
                                  1};
}  // namespace

// The ends keep pointers to this object and the connections point into ends_, so a line in use
// must stay at its address.
LossyLine::LossyLine(const LossyConfig& config) : config_(config), rng_(config.seed) {
  for (int i = 0; i < 2; i++) {
    ends_[i].line = this;
    ends_[i].index = i;
  }
}

// Writes into the attached connections, so they must still exist here.
LossyLine::~LossyLine() {
  for (End& e : ends_)
    if (e.conn) e.conn->devicecontext = 0;
}

const NetDeviceOps* LossyLine::device() const { return config_.framemode ? &framedevice : &bytedevice; }

void LossyLine::attach(int end, NetConnection* conn) {
  ends_[end].conn = conn;
  conn->devicecontext = reinterpret_cast<std::uintptr_t>(&ends_[end]);
}

void LossyLine::arrive(End& to, std::vector<std::uint8_t> data) {
  std::uniform_real_distribution<double> chance(0, 1);
  // A chance of 0 draws no random number, so turning a fault on or off shifts the later draws of
  // the same seed.
  auto roll = [&](double p) { return p > 0 && chance(rng_) < p; };
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); };
  if (roll(config_.corrupt) && !data.empty()) {
    // The mask is 1 to 255, never 0, so the byte really changes.
    data[pick(data.size())] ^= static_cast<std::uint8_t>(1 + pick(255));
    faults_++;
  }
  if (config_.framemode) {
    if (roll(config_.lose)) {
      faults_++;
      return;
    }
    const bool twice = roll(config_.duplicate);
    if (roll(config_.reorder)) {
      faults_++;
      // A held frame waits for the next one that is queued normally: A held, then B, arrives as B,
      // A. If A is also doubled, one copy goes ahead at once.
      to.held.push_back(data);
      if (twice) to.frames.push_back(std::move(data));
      return;
    }
    to.frames.push_back(data);
    if (twice) {
      faults_++;
      to.frames.push_back(data);
    }
    // Frames held back go in behind this one.
    for (auto& h : to.held) to.frames.push_back(std::move(h));
    to.held.clear();
    return;
  }
  if (roll(config_.lose) && !data.empty()) {
    const std::size_t at = pick(data.size());
    // Loses 1 to 8 bytes in a row, kept within the data: from position 7 of 10, at most 3.
    const std::size_t n = 1 + pick(std::min<std::size_t>(8, data.size() - at));
    data.erase(data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + n));
    faults_++;
  }
  to.bytes.insert(to.bytes.end(), data.begin(), data.end());
}

int LossyLine::pump() {
  int calls = 0;
  // The bound ends the loop even if a callback never reads its data.
  for (int round = 0; round < 10000; round++) {
    bool moved = false;
    for (End& e : ends_) {
      if (!e.open || !e.ready || !e.conn) continue;
      if (LossyDevice::readable(e.conn) == 0) continue;
      e.ready(e.conn);
      calls++;
      moved = true;
    }
    // With no later frame to push them out, held frames are released once the line is quiet, and
    // another round delivers them.
    if (!moved) {
      bool released = false;
      for (End& e : ends_)
        if (!e.held.empty()) {
          for (auto& h : e.held) e.frames.push_back(std::move(h));
          e.held.clear();
          released = true;
        }
      if (!released) break;
    }
  }
  return calls;
}

// Skips arrive(), so the bytes meet no faults, count as no write and get in even while the line is
// down.
void LossyLine::inject(int end, const std::vector<std::uint8_t>& bytes) {
  End& e = ends_[end];
  if (config_.framemode)
    e.frames.push_back(bytes);
  else
    e.bytes.insert(e.bytes.end(), bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> LossyLine::takeraw(int end) {
  End& e = ends_[end];
  std::vector<std::uint8_t> r(e.bytes.begin(), e.bytes.end());
  e.bytes.clear();
  // Frames are joined without their boundaries, the held ones last.
  for (auto& f : e.frames) r.insert(r.end(), f.begin(), f.end());
  for (auto& f : e.held) r.insert(r.end(), f.begin(), f.end());
  e.frames.clear();
  e.held.clear();
  return r;
}

// Taking the line down refuses new writes, but data already queued can still be read and pumped.
void LossyLine::setup(bool up) { up_ = up; }
void LossyLine::setspace(std::uint32_t space) { config_.space = space; }
