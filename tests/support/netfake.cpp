#include "tests/support/netfake.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/seams/transports_seam.h"
#include "net/netgame.h"

namespace netfake {
namespace {

std::vector<std::unique_ptr<Link>>& owned() {
  static std::vector<std::unique_ptr<Link>> v;
  return v;
}
std::vector<Link*>& all() {
  static std::vector<Link*> v;
  return v;
}
bool failopen = false;
NetFoundPlayer found = nullptr;
NetConnection* session = nullptr;
int stophosts = 0;
int advertises = 0;

int streamopen(NetConnection* c, const NetDeviceOps*, std::uint32_t, std::uint32_t) {
  if (failopen) {
    failopen = false;
    return 0;
  }
  owned().push_back(std::make_unique<Link>());
  Link* l = owned().back().get();
  all().push_back(l);
  l->conn = c;
  l->open = true;
  c->state = l;
  CONN_setalive(c, 1);
  CONN_enteropen(c);
  return 1;
}

int streamsend(NetConnection* c, const std::uint8_t* data, std::uint32_t lengthword) {
  auto* l = static_cast<Link*>(c->state);
  if (!l || CONN_alive(c) == 0) return 0;
  if (l->refuse > 0 && static_cast<int>(l->sent.size()) >= l->refuseafter) {
    l->refuse--;
    return 0;
  }
  std::uint32_t n = lengthword & CONN_LENGTHMASK;
  if (CONN_filtercount(c) && n >= 4) n -= 4;  // the latency trailer
  l->sent.emplace_back(data, data + n);
  return 1;
}

int streamclose(NetConnection* c) {
  if (auto* l = static_cast<Link*>(c->state)) l->open = false;
  CONN_leaveopen(c);
  CONN_leaveclosing(c);
  CONN_setalive(c, 0);
  c->state = nullptr;
  return 1;
}

const PacketLayer stream = {3, streamopen, streamsend, nullptr, streamclose};

std::uint32_t provideropen(NetConnection* c, const NetId*, const NetId*, std::uint16_t, const char*, const char*) {
  c->sessionpart.open = 1;
  session = c;
  return 1024;
}
int providerclose(NetConnection* c) {
  c->sessionpart.open = 0;
  if (session == c) session = nullptr;
  found = nullptr;
  return 1;
}
int providerjoin(NetConnection*, const NetAddress*, const char*) { return 1; }
int providerhost(NetConnection*, LobGameRecord*, const char*, NetFoundPlayer f) {
  found = f;
  return 1;
}
int providerstophost(NetConnection*, int) {
  stophosts++;
  return 1;
}
int provideradvertise(NetConnection*) {
  advertises++;
  return 1;
}
int providerleave(NetConnection*) { return 1; }
int provideropenstream(NetConnection* s, NetConnection* link, std::uint32_t max, std::uint32_t flags) {
  link->type = NETG_IPX;
  link->session = s;
  return CONN_deviceopen(link, &stream, nullptr, max, flags);
}

const NetProtocolOps protocol = {0,
                                 1,
                                 provideropen,
                                 providerclose,
                                 nullptr,
                                 providerjoin,
                                 nullptr,
                                 providerhost,
                                 nullptr,
                                 providerstophost,
                                 provideradvertise,
                                 providerleave,
                                 nullptr,
                                 nullptr,
                                 provideropenstream,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr};
NetProvider descriptor = {"IPX/SPX", {{0x11, 0x22}}, {}};

}  // namespace

void install() {
  owned().clear();
  all().clear();
  failopen = false;
  found = nullptr;
  session = nullptr;
  stophosts = advertises = 0;
  TRANSPORTSEAM_setipx(&protocol, &descriptor);
}

void uninstall() {
  TRANSPORTSEAM_setipx(nullptr, nullptr);
  owned().clear();
  all().clear();
}

const std::vector<Link*>& links() { return all(); }

Link* linkof(const NetConnection* conn) {
  // The newest link of that record (a record may be opened again).
  for (auto it = all().rbegin(); it != all().rend(); ++it)
    if ((*it)->conn == conn) return *it;
  return nullptr;
}

void failnextopen(bool fail) { failopen = fail; }

int openlink(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags) {
  return CONN_deviceopen(link, &stream, nullptr, maxpayload, windowflags);
}

std::vector<Bytes> takesent(const NetConnection* conn) {
  Link* l = linkof(conn);
  if (!l) return {};
  std::vector<Bytes> r;
  r.swap(l->sent);
  return r;
}

int deliver(NetConnection* conn, const Bytes& message) {
  Bytes b = message;
  if (CONN_filtercount(conn)) b.insert(b.end(), {255, 0, 0, 0});
  return CONN_deliver(conn, b.data(), static_cast<std::uint32_t>(b.size()));
}

NetFoundPlayer foundroutine() { return found; }
NetConnection* sessionconn() { return session; }

NetAddress address(int n) {
  NetAddress a{};
  a.bytes[0] = 0xA0;
  a.bytes[1] = static_cast<std::uint8_t>(n);
  return a;
}

int stophostcalls() { return stophosts; }
int advertisecalls() { return advertises; }

NetPlayer* pretendgame(std::uint32_t flags) {
  install();
  NETG_init();
  static const NetId app{};
  NetSettings settings{&app, nullptr, nullptr, nullptr, nullptr, {}};
  if (!NETG_openipx(&settings, 0)) return nullptr;
  NetPlayer* p = NETG_addplayer(NETG_IPX, 1, NETP_LOCAL, "ME", 0);
  if (p) p->flags = flags | NETP_LOCAL;
  return p;
}

void endgame() {
  NETG_shutdown();
  uninstall();
}

}  // namespace netfake
