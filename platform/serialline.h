// Serial lines for the cable and modem transports: a real tty device or a
// pseudo-terminal, opened non-blocking in raw binary mode with no XON/XOFF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// Opens a line by its path; -1 when it cannot be opened.
int serial_openline(const std::string& path);
void serial_closeline(int fd);
// Speed in bits per second (the nearest standard speed at or below it),
// data bits 5-8, parity 0 none / 1 odd / 2 even, stop bits 1 or 2. The
// speed set, or 0 when the line refused the settings.
std::uint32_t serial_setline(int fd, std::uint32_t bitspersecond, int databits, int parity, int stopbits);
// The speed the line reports, in bits per second.
std::uint32_t serial_linespeed(int fd);
// Drops what waits to be read, or to be sent.
void serial_flushinput(int fd);
void serial_flushoutput(int fd);
// Whether the line reports a carrier; a pseudo-terminal (which has no
// modem lines) reports `ptycarrier`.
bool serial_carrier(int fd, bool ptycarrier);
// The carrier the near end of a pseudo-terminal reports, set by what plays
// the modem on its far end; -1 forgets it (the line then reports the
// `ptycarrier` given to serial_carrier).
void pty_setcarrier(const std::string& nearpath, int carrier);
// Reads or writes what it can without waiting: the count, 0 when nothing
// moves now, -1 when the line is gone.
long serial_readsome(int fd, std::uint8_t* to, std::size_t n);
long serial_writesome(int fd, const std::uint8_t* from, std::size_t n);

// A pseudo-terminal pair for tests: the far (controlling) end's descriptor
// and the path of the near end, which the serial layer opens as a port.
struct PtyPair {
  int far = -1;
  std::string nearpath;
};
bool pty_open(PtyPair* out);

}  // namespace plat
