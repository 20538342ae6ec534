// The listen address's reader (--listen and the registry's value) on any
// text: what it takes, written back as dotted numbers and a port, reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/tcp.h"
#include "platform/socket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  TcpListenSetting s;
  if (!TCP_parselisten(text, &s)) return 0;
  if (s.port < -1 || s.port > 65535) std::abort();
  std::string again = plat::ipv4_text(s.ip);
  if (s.port >= 0) again += ":" + std::to_string(s.port);
  TcpListenSetting t;
  if (!TCP_parselisten(again, &t) || t.ip != s.ip || t.port != s.port) std::abort();
  return 0;
}
