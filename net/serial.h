// The serial layer (ports 1-16, indexed 0-15) and the direct cable device.
// Each open port has a 2048-byte receive ring and a 2048-byte send ring;
// one I/O thread moves the bytes of every port between the rings and the
// lines, waiting on all of them and on a wake-up descriptor.
//
// Settled choices:
// - Port n opens the device path of the registry value "Serial port n"
//   (a tty device or a pseudo-terminal); a port without a path, or a
//   number outside 1-16, does not open.
// - A pseudo-terminal has no modem lines: it reports a carrier when the
//   registry value SERIAL_PTYCARRIERVALUE is "1" (the default is none).
// - SERIAL_readwait waits on the port's receive event with the clock
//   instead of spinning; closing a port waits a bounded time for the I/O
//   thread to release it.
// - A speed without a standard line rate (2000, 3600, 7200, 14400, 28800)
//   sets the nearest standard rate below it.
#pragma once

#include <cstdint>
#include <string>

#include "net/conn.h"

inline constexpr int SERIAL_PORTS = 16;
inline constexpr std::uint32_t SERIAL_RING = 2048;
inline constexpr const char* SERIAL_PTYCARRIERVALUE = "Serial pseudo-terminal carrier";

// The speed table (bits per second) of speed indexes 0-15.
std::uint32_t SERIAL_speedofindex(std::uint32_t speed);

int SERIAL_open(int index);
int SERIAL_attach(int slot, int fd);
int SERIAL_close(int index);
int SERIAL_configure(int index, std::uint32_t speed, int parity, int stopbits, int databits);
int SERIAL_purgereceive(int index);
int SERIAL_purgesend(int index);
int SERIAL_carrier(int index);
std::uint32_t SERIAL_readable(int index);
std::uint32_t SERIAL_freespace(int index);
std::uint32_t SERIAL_write(int index, std::uint32_t length, const std::uint8_t* data);
std::uint32_t SERIAL_writesome(int index, std::uint32_t length, const std::uint8_t* data);
std::uint32_t SERIAL_peek(int index, std::uint32_t length, std::uint8_t* buffer);
std::uint32_t SERIAL_read(int index, std::uint32_t length, std::uint8_t* buffer);
std::uint32_t SERIAL_readwait(int index, std::uint32_t length, std::uint8_t* buffer, std::uint32_t ticks);
// The speed the port's line reports (bits per second).
std::uint32_t SERIAL_linespeed(int index);
// The device path of port n (1-16) from the settings ("" when none); a
// test may set one for the run (an empty path forgets it).
std::string SERIAL_portpath(int port);
void SERIAL_setportpath(int port, const std::string& path);

// The direct cable device and its opener.
extern const NetDeviceOps serial_cabledevice;
int SERIAL_deviceopen(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags);
// A test that plays the whole line: SERIAL_deviceopen calls this opener in
// place of its own (null: the serial port again).
using SerialOpener = int (*)(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags);
void SERIAL_useopener(SerialOpener opener);
