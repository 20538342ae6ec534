/*
 * Opens and configures terminal devices through termios, moves bytes over them without waiting,
 * and makes pseudo-terminal pairs whose far end can play the modem. Callers hold plain
 * descriptors: serial_openline gives one, the other calls work on it, and serial_closeline ends
 * it. The state kept here is a locked map from near-end path to carrier, written by pty_setcarrier
 * and read by serial_carrier when a line has no modem signals.
 */
#include "platform/serialline.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

namespace plat {

namespace {

struct SpeedCode {
  std::uint32_t bps;
  speed_t code;
};
// Must stay in ascending order: serial_setline keeps the last entry that does not exceed the
// wanted speed.
constexpr SpeedCode kSpeeds[] = {{300, B300},     {600, B600},     {1200, B1200},     {1800, B1800},
                                 {2400, B2400},   {4800, B4800},   {9600, B9600},     {19200, B19200},
                                 {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}};

std::mutex ptylock;
// Hold ptylock while using the map. It is never destroyed, so calls made during program exit still
// find it.
std::map<std::string, bool>& ptycarriers() {
  static auto* m = new std::map<std::string, bool>;
  return *m;
}

}  // namespace

// The path must equal the name ttyname_r gives for the near end, since serial_carrier looks it up
// by that; PtyPair::nearpath is meant for this.
void pty_setcarrier(const std::string& nearpath, int carrier) {
  std::lock_guard g(ptylock);
  if (carrier < 0) ptycarriers().erase(nearpath);
  else ptycarriers()[nearpath] = carrier != 0;
}

int serial_openline(const std::string& path) {
  if (path.empty()) return -1;
  // O_NONBLOCK also keeps the open itself from waiting for a carrier, and O_NOCTTY keeps the line
  // from becoming the process's controlling terminal.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    ::close(fd);
    return -1;
  }
  ::cfmakeraw(&t);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // CLOCAL ignores the modem lines, so a lost carrier does not hang up the line; CREAD enables the
  // receiver.
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::tcsetattr(fd, TCSANOW, &t);
  return fd;
}

void serial_closeline(int fd) {
  if (fd >= 0) ::close(fd);
}

std::uint32_t serial_setline(int fd, std::uint32_t bps, int databits, int parity, int stopbits) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return 0;
  ::cfmakeraw(&t);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
  t.c_cflag |= databits <= 5 ? CS5 : databits == 6 ? CS6 : databits == 7 ? CS7 : CS8;
  if (parity == 1) t.c_cflag |= PARENB | PARODD;
  if (parity == 2) t.c_cflag |= PARENB;
  if (stopbits == 2) t.c_cflag |= CSTOPB;
  // The slowest speed is the starting choice, so a request of 100 gives 300; 14400 gives 9600, the
  // last entry not above it.
  SpeedCode chosen = kSpeeds[0];
  for (const SpeedCode& s : kSpeeds)
    if (s.bps <= bps) chosen = s;
  ::cfsetispeed(&t, chosen.code);
  ::cfsetospeed(&t, chosen.code);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return 0;
  return chosen.bps;
}

std::uint32_t serial_linespeed(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return 0;
  const speed_t code = ::cfgetospeed(&t);
  for (const SpeedCode& s : kSpeeds)
    if (s.code == code) return s.bps;
  // The line runs at a speed the table does not hold.
  return 0;
}

void serial_flushinput(int fd) { ::tcflush(fd, TCIFLUSH); }
void serial_flushoutput(int fd) { ::tcflush(fd, TCOFLUSH); }

bool serial_carrier(int fd, bool ptycarrier) {
  int lines = 0;
  // Pseudo-terminals fail this request, which leads to the carrier map and then to the caller's
  // default.
  if (::ioctl(fd, TIOCMGET, &lines) != 0) {
    char name[128];
    if (::ttyname_r(fd, name, sizeof name) != 0) return ptycarrier;
    std::lock_guard g(ptylock);
    auto it = ptycarriers().find(name);
    return it != ptycarriers().end() ? it->second : ptycarrier;
  }
  return (lines & TIOCM_CAR) != 0;
}

long serial_readsome(int fd, std::uint8_t* to, std::size_t n) {
  const long r = ::read(fd, to, n);
  if (r > 0) return r;
  // With VMIN and VTIME at 0, a zero count can simply mean that nothing waits, so it is not
  // treated as an error.
  if (r == 0) return 0;
  // A pseudo-terminal whose far end is closed reports EIO until it opens again.
  return errno == EAGAIN || errno == EINTR || errno == EIO ? 0 : -1;
}

long serial_writesome(int fd, const std::uint8_t* from, std::size_t n) {
  const long r = ::write(fd, from, n);
  if (r >= 0) return r;
  return errno == EAGAIN || errno == EINTR ? 0 : -1;
}

bool pty_open(PtyPair* out) {
  const int far = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (far < 0) return false;
  if (::grantpt(far) != 0 || ::unlockpt(far) != 0) {
    ::close(far);
    return false;
  }
  char name[128];
  if (::ptsname_r(far, name, sizeof name) != 0) {
    ::close(far);
    return false;
  }
  termios t{};
  if (::tcgetattr(far, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(far, TCSANOW, &t);
  }
  ::fcntl(far, F_SETFL, ::fcntl(far, F_GETFL, 0) | O_NONBLOCK);
  // The caller now owns the far descriptor and must close it; on the failure paths *out is left
  // untouched.
  out->far = far;
  out->nearpath = name;
  return true;
}

}  // namespace plat
