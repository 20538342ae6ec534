#include "net/session.h"

int NET_openconnection(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags,
                       NetConnection* session) {
  if (!link || !session || !session->provider || !session->provider->openstream) return 0;
  CONN_setlinkword(link, 0);
  link->session = session;
  return session->provider->openstream(session, link, maxpayload, windowflags);
}
