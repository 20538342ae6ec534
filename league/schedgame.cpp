/*
 * Converts games and standings rows to and from their stored bytes; each writer lists the fields
 * in its reader's order, since position alone identifies a byte.
 */
#include "league/schedgame.h"

#include "league/bytes.h"

void SCHED_readgame(ByteReader& r, ScheduleGame& g) {
  for (std::uint8_t* b : {&g.home, &g.away, &g.homescore, &g.awayscore, &g.flags, &g.usergame}) *b = r.u8();
}

void SCHED_writegame(ByteWriter& w, const ScheduleGame& g) {
  for (std::uint8_t b : {g.home, g.away, g.homescore, g.awayscore, g.flags, g.usergame}) w.u8(b);
}

void SCHED_readentry(ByteReader& r, StandingsEntry& e) {
  // The nine counters are signed, so a stored 0xFF reads back as -1; the two 16-bit point totals
  // follow them.
  for (std::int8_t* c : {&e.wins, &e.losses, &e.ties, &e.confwins, &e.conflosses, &e.confties, &e.divwins,
                         &e.divlosses, &e.divties})
    *c = static_cast<std::int8_t>(r.u8());
  e.pointsfor = r.le16();
  e.pointsagainst = r.le16();
}

void SCHED_writeentry(ByteWriter& w, const StandingsEntry& e) {
  for (std::int8_t c : {e.wins, e.losses, e.ties, e.confwins, e.conflosses, e.confties, e.divwins, e.divlosses,
                        e.divties})
    w.u8(static_cast<std::uint8_t>(c));
  w.le16(e.pointsfor);
  w.le16(e.pointsagainst);
}
