#include "ui/msgfmt.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/debug.h"
#include "core/gmem.h"
#include "render/images/font.h"

namespace {

// Line slots beyond this are taken for a damaged array.
constexpr std::uintptr_t kMaxLines = 4096;

std::uint32_t slotsof(const PrmText* lines) {
  if (!lines) return 0;
  if (lines[0] > kMaxLines) {
    errorf("MSGFMT_format - %lu LINE SLOTS, AT MOST %lu\n", static_cast<unsigned long>(lines[0]),
           static_cast<unsigned long>(kMaxLines));
    return 0;
  }
  return static_cast<std::uint32_t>(lines[0]);
}

bool placeholder(const char* p) { return p[0] == '~' && p[1] >= 'A' && p[1] <= 'Z'; }

const char* argumentof(std::span<const char* const> args, char letter) {
  const std::size_t k = static_cast<std::size_t>(letter - 'A' + 1);
  return k < args.size() ? args[k] : nullptr;
}

// The font measures in 16 bits and saturates: a long line is measured in
// pieces, and a saturated piece counts as wider than any line.
constexpr std::size_t kPiece = 256;

std::int32_t saturated(long w) {
  const long c = std::clamp<long>(w, -32768, 32767);
  return c >= 32767 ? 32768 : static_cast<std::int32_t>(c);
}

// The width of work[start, at) as it grows a character at a time, exactly
// as measuring it whole in pieces of kPiece characters gives it, so that
// trying longer and longer candidates of one line costs the length of the
// line, not its square.
class LineMeasure {
 public:
  LineMeasure(const char* work, std::int16_t font) : work_(work), font_(font), loaded_(FONT_getslot(font)) {}
  void restart(std::size_t start) {
    start_ = at_ = start;
    total_ = 0;
    piece();
  }
  std::int32_t upto(std::size_t end) {
    if (!loaded_) return slowmeasure(std::string_view(work_ + start_, end - start_));
    for (; at_ < end; at_++) {
      if (at_ > start_ && (at_ - start_) % kPiece == 0) {
        total_ += saturated(std::max(widest_, sum_));
        piece();
      }
      const int c = static_cast<unsigned char>(work_[at_]);
      if (c == '\n') {
        widest_ = std::max(widest_, sum_);
        sum_ = 0;
      } else {
        sum_ += FONT_addwidth(font_, prev_, c);
      }
      prev_ = c;
    }
    return at_ == start_ ? 0 : total_ + saturated(std::max(widest_, sum_));
  }
  std::size_t at() const { return at_; }
  std::size_t start() const { return start_; }

 private:
  void piece() {
    widest_ = sum_ = 0;
    prev_ = -1;
  }
  // A font that is not loaded: measured as the font measures it (nothing,
  // with its diagnostic).
  std::int32_t slowmeasure(std::string_view line) const {
    std::int32_t total = 0;
    for (std::size_t k = 0; k < line.size(); k += kPiece) total += saturated(FONT_textwidth(font_, line.substr(k, kPiece)));
    return total;
  }

  const char* work_;
  std::int16_t font_;
  bool loaded_;
  std::size_t start_ = 0, at_ = 0;
  std::int32_t total_ = 0;
  long widest_ = 0, sum_ = 0;
  int prev_ = -1;
};

// The longest start of work[s, p) that fits, as shortening it from its end
// one character at a time finds it, after a halving search brings a long
// word near the point; the widths of every start come from one pass.
std::size_t longestfit(const char* work, std::size_t s, std::size_t p, std::int16_t width, std::int16_t font) {
  std::vector<std::int32_t> widths(p - s + 1);
  LineMeasure m(work, font);
  m.restart(s);
  for (std::size_t k = s; k <= p; k++) widths[k - s] = m.upto(k);
  auto fits = [&](std::size_t k) { return widths[k - s] <= width; };
  std::size_t lo = s, hi = p;
  while (hi - lo > 16) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid;
  }
  std::size_t k = hi;
  while (k > s && !fits(k)) k--;
  return k;
}

bool boundary(char c) { return c == ' ' || c == '|' || c == 0; }

}  // namespace

void MSGFMT_format(const char* text, std::span<const char* const> args, PrmText* lines, std::int16_t width,
                   std::int16_t font) {
  const std::uint32_t n = slotsof(lines);
  for (std::uint32_t i = 1; i <= n; i++) lines[i] = 0;
  if (!text || n == 0) return;

  // The work buffer: the template with every placeholder replaced by its
  // argument, whose text is not scanned again. Lengths are 16-bit: a text
  // that grows past them is cut there.
  std::size_t need = 1;
  for (const char* p = text; *p; p++) {
    if (placeholder(p)) {
      if (const char* a = argumentof(args, p[1])) need += std::strlen(a);
      p++;
    } else {
      need++;
    }
  }
  if (need > MSGFMT_MAXTEXT + 1) {
    errorf("MSGFMT_format - TEXT OF %lu BYTES CUT TO %lu\n", static_cast<unsigned long>(need - 1),
           static_cast<unsigned long>(MSGFMT_MAXTEXT));
    need = MSGFMT_MAXTEXT + 1;
  }
  void* block = GMEM_alloc(0, need);
  if (block == GMEM_FAILED) {
    errorf("MSGFMT_format - NO MEMORY FOR %lu BYTES\n", static_cast<unsigned long>(need));
    return;
  }
  char* work = static_cast<char*>(block);
  std::size_t length = 0;
  const std::size_t room = need - 1;
  for (const char* p = text; *p && length < room; p++) {
    if (placeholder(p)) {
      if (const char* a = argumentof(args, p[1])) {
        const std::size_t k = std::min(std::strlen(a), room - length);
        std::memcpy(work + length, a, k);
        length += k;
      }
      p++;
    } else {
      work[length++] = *p;
    }
  }
  work[length] = 0;

  // Greedy line breaking. s starts the line, b is the last blank accepted
  // on it, p the boundary looked at.
  std::uint32_t stored = 0;
  auto store = [&](std::size_t from, std::size_t to) {
    const std::size_t k = to - from;
    void* line = GMEM_alloc(0, k + 1);
    if (line == GMEM_FAILED) {
      errorf("MSGFMT_format - NO MEMORY FOR A LINE\n");
      return false;
    }
    std::memcpy(line, work + from, k);
    static_cast<char*>(line)[k] = 0;
    lines[++stored] = reinterpret_cast<PrmText>(line);
    return true;
  };
  std::size_t s = 0, b = 0, p = 0;
  // The candidate line's width, measured from s as p moves on.
  LineMeasure measure(work, font);
  measure.restart(0);
  while (stored < n && s <= length) {
    while (!boundary(work[p])) p++;
    if (p == s) {
      // A blank at the start of a line is part of it; a break there, or
      // the end, adds nothing.
      if (work[p] == ' ') {
        p++;
        continue;
      }
      if (p == length) break;
      s = b = p = p + 1;
      continue;
    }
    // A new line, or a line that starts again behind its last blank, is
    // measured afresh; otherwise the width grows by the characters added.
    if (measure.start() != s || measure.at() > p) measure.restart(s);
    if (measure.upto(p) <= width) {
      if (work[p] == ' ') {
        b = p++;
        continue;
      }
      if (!store(s, p)) break;
      if (p == length) break;
      s = b = p = p + 1;
      continue;
    }
    if (b == s) {
      // No blank accepted on this line: the word is split where it stops
      // fitting.
      const std::size_t k = longestfit(work, s, p, width, font);
      if (!store(s, k)) break;
      s = b = p = k;
      continue;
    }
    if (!store(s, b)) break;
    s = p = b + 1;
    b = s;
  }
  GMEM_free(0, block);
}

void MSGFMT_free(PrmText* lines) {
  const std::uint32_t n = slotsof(lines);
  for (std::uint32_t i = 1; i <= n; i++) {
    if (lines[i]) GMEM_free(0, reinterpret_cast<void*>(lines[i]));
    lines[i] = 0;
  }
}
