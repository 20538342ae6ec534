// mkdata DIR: writes the sample data set into DIR, the same bytes on every
// run: the program folder's packed data files and archives, the empty
// "rosters" and "save" folders, and the data disc's folder beside them.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/files/io.h"
#include "tools/mkdata/formats/commentarywriter.h"
#include "tools/mkdata/formats/matchboards.h"
#include "tools/mkdata/formats/pcallscreens.h"
#include "tools/mkdata/formats/playbookwriter.h"
#include "tools/mkdata/formats/rostdata.h"
#include "tools/mkdata/formats/savewriters.h"
#include "tools/mkdata/formats/screenwriters.h"
#include "tools/mkdata/formats/smallpictures.h"
#include "tools/mkdata/formats/stadiumtiles.h"
#include "tools/mkdata/ctpix.h"
#include "tools/mkdata/cart.h"
#include "tools/mkdata/fieldtext.h"
#include "tools/mkdata/figures.h"
#include "tools/mkdata/uniforms.h"
#include "tools/mkdata/frontshell.h"
#include "tools/mkdata/models.h"
#include "tools/mkdata/movies.h"
#include "tools/mkdata/music.h"
#include "tools/mkdata/officials.h"
#include "tools/mkdata/pictures.h"
#include "tools/mkdata/playart.h"
#include "tools/mkdata/replaypix.h"
#include "tools/mkdata/savedgame.h"
#include "tools/mkdata/cteams.h"
#include "tools/mkdata/sounds.h"
#include "tools/mkdata/spritesdat.h"
#include "tools/mkdata/controlpix.h"
#include "tools/mkdata/weather.h"
#include "tools/mkdata/writers.h"

namespace {

using mkdata::Bytes;
using mkdata::Section;

// Every packed data file a program opens, with the index length its opener
// passes (12 bytes per entry) and where it lies: the program folder ("") or
// a folder of the data disc.
struct PackSpec {
  const char* name;
  std::uint32_t indexbytes;
  const char* folder;
};

constexpr PackSpec kPacks[] = {
    {"ig.dat", 1704, ""},
    {"pix01.dat", 3384, ""},
    {"stpix.dat", 12, ""},
    {"model01.dat", 3528, ""},
    {"loaddata.dat", 2736, ""},
    {"holding.dat", 1068, ""},
    {"mouse1.dat", 48, ""},
    {"ctpix.dat", 1668, ""},
    {"fonts01.dat", 48, ""},
    {"snddata.dat", 204, ""},
    {"sprites.dat", 780, ""},
    {"igt.dat", 50100, "tolvar99/teams"},
    {"helmets.dat", 4812, "tolvar99/teams"},
    {"portrait.dat", 22584, "tolvar99/pictures"},
    {"portr_sr.dat", 22584, "tolvar99/pictures"},
    {"COMNTARY.DAT", 26736, "tolvar99/sound"},
};

// Entries whose formats are not built yet hold an empty record. Every
// fourth is stored LZ-compressed so that both load paths are exercised.
std::vector<Section> emptyentries(std::uint32_t count) {
  std::vector<Section> s(count);
  for (std::uint32_t i = 0; i < count; i++) s[i].compress = i % 4 == 3;
  return s;
}

// Entry of holding.dat that holds the force-feedback effect project.
constexpr std::uint32_t kEffectProjectEntry = 85;

std::vector<Section> sectionsof(const PackSpec& p) {
  const std::uint32_t count = p.indexbytes / 12;
  if (std::string(p.name) == "stpix.dat") return {mkdata::frontshellentries(p.name).at(0)};
  if (std::string(p.name) == "snddata.dat") return mkdata::soundentries();
  if (std::string(p.name) == "COMNTARY.DAT") {
    std::vector<Section> s;
    for (Bytes& e : MKSND_commentary()) s.push_back(Section{std::move(e), false});
    return s;
  }
  std::vector<Section> s = emptyentries(count);
  // The intro's fly-by paths, first: a writer that later took one of these entries fails their test.
  if (std::string(p.name) == "holding.dat") for (std::uint32_t e = MKBOARD_FIRSTPATH; e <= MKBOARD_LASTPATH; e++) s[e] = Section{MKBOARD_flightpath(e), false};
  for (auto& [entry, section] : mkdata::pictureentries(p.name))
    if (entry < count) s[entry] = std::move(section);
  for (auto& [entry, section] : mkdata::modelentries(p.name))
    if (entry < count) s[entry] = std::move(section);
  for (auto& [entry, section] : mkdata::spriteentries(p.name))
    if (entry < count) s[entry] = std::move(section);
  for (auto& [entry, section] : mkdata::weatherentries(p.name))
    if (entry < count) s[entry] = std::move(section);
  for (auto& [entry, section] : mkdata::officialsentries(p.name))
    if (entry < count) s[entry] = std::move(section);
  for (auto& [entry, section] : mkdata::frontshellentries(p.name))
    if (entry < count) s[entry] = std::move(section);
  for (auto& [entry, section] : mkdata::playartentries(p.name))
    if (entry < count) s[entry] = std::move(section);
  for (auto& [entry, section] : mkdata::ctpixentries(p.name))
    if (entry < count) s[entry] = std::move(section);
  if (std::string(p.name) == "igt.dat")
    for (auto& [entry, bytes] : MKTILE_entries())
      if (entry < count) s[entry] = Section{std::move(bytes), false};
  for (auto& [entry, section] : mkdata::cartentries(p.name))
    if (entry < count) s[entry] = std::move(section);
  for (auto& [entry, section] : mkdata::controlpictureentries(p.name))
    if (entry < count) s[entry] = std::move(section);
  for (auto& [entry, section] : mkdata::fieldtextentries(p.name))
    if (entry < count) s[entry] = std::move(section);
  for (auto& [entry, section] : mkdata::videolibraryentries(p.name))
    if (entry < count) s[entry] = std::move(section);
  for (auto& [entry, section] : mkdata::replaypictureentries(p.name))
    if (entry < count) s[entry] = std::move(section);
  for (auto& [entry, section] : mkdata::figureentries(p.name))
    if (entry < count) s[entry] = std::move(section);
  for (auto& [entry, section] : mkdata::uniformentries(p.name))
    if (entry < count) s[entry] = std::move(section);
  if (std::string(p.name) == "ig.dat") {
    // The playbooks and the computer coach's scripts.
    for (std::uint32_t e = MKBOOK_FIRST; e <= MKBOOK_LAST; e++) s[e] = Section{MKBOOK_playbook(e), false};
    s[MKBOOK_COACHENTRY] = Section{MKBOOK_coachscripts(), false};
    for (auto& [entry, picture] : MKSCR_playcallpictures()) s[entry] = Section{std::move(picture), false};
  }
  // The breath puff and the field-mark pictures.
  if (std::string(p.name) == "model01.dat") s[MKSMALL_PARTICLEENTRY] = Section{MKSMALL_particles(), false};
  if (std::string(p.name) == "ig.dat")
    for (int n = 0; n < MKSMALL_MARKS; n++) s[MKSMALL_FIRSTMARK + static_cast<std::uint32_t>(n)] = Section{MKSMALL_mark(n), false};
  if (std::string(p.name) == "holding.dat") s[MKBOOK_CATALOGUEENTRY] = Section{MKBOOK_catalogue(), true};
  if (std::string(p.name) == "holding.dat") {
    // Screen packages (front end, match, second package) and the effect
    // project; the holding picture (entry 84) is among the pictures.
    s[59].data = MKSCR_frontendpackage();
    s[60].data = MKSCR_matchpackage();
    s[62].data = MKSCR_subprimpackage();
    s[kEffectProjectEntry].data = mkdata::effectproject();
  }
  return s;
}

Bytes text(const char* t) { return Bytes(t, t + std::char_traits<char>::length(t)); }

// The user roster files of the ROSTERS folder: two the roster-file listing
// takes (SAMPLE.DAT, and my.roster.dat, shown as MY) and three it leaves
// out (the first team's name in lower case, the name followed by a further
// letter, and a file that is no pack). None is named rost*.dat, so the
// start-up's search for the newest shipped rosters never meets them.
bool writeuserrosters(const std::filesystem::path& folder) {
  const Bytes good = MKROST_image();
  constexpr std::size_t kFirstName = 36 + 1;  // section 0 starts after the index; the name at byte 1
  Bytes lower = good, longer = good;
  for (std::size_t i = 0; i < 5; i++) lower[kFirstName + i] = static_cast<std::uint8_t>(lower[kFirstName + i] | 0x20);
  longer[kFirstName + 5] = 'X';
  bool ok = mkdata::writefile(folder / "SAMPLE.DAT", good);
  ok = mkdata::writefile(folder / "my.roster.dat", good) && ok;
  ok = mkdata::writefile(folder / "LOWER.DAT", lower) && ok;
  ok = mkdata::writefile(folder / "LONGER.DAT", longer) && ok;
  ok = mkdata::writefile(folder / "NOTPACK.DAT", text("NOT A ROSTER FILE\r\n")) && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // One argument, the folder to write into. An option-looking argument is a
  // mistyped request, not a folder name: writing 19 MB of data into a folder
  // called "--help" helps nobody.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("usage: mkdata DIR\nWrites the sample data set into DIR.\n");
    return 0;
  }
  if (argc != 2 || argv[1][0] == '-' || argv[1][0] == 0) {
    std::fprintf(stderr, "usage: mkdata DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const std::filesystem::path disc = dir / IO_DISCLABEL;
  bool ok = true;
  for (const PackSpec& p : kPacks) {
    const std::filesystem::path folder = *p.folder ? disc / p.folder : dir;
    ok = mkdata::writefile(folder / p.name, mkdata::packimage(sectionsof(p))) && ok;
  }
  // The background music, in the program's data folder.
  ok = mkdata::writefile(dir / "pcbgm.asf", mkdata::musicfile()) && ok;
  // The cinema clips: chunked movies in the program folder and on the disc.
  ok = mkdata::writemovies(dir, disc) && ok;
  ok = mkdata::writevideodisc(dir) && ok;
  // The roster data file is not padded like the packs: its own writer.
  ok = mkdata::writefile(dir / "rostdata.dat", MKROST_image()) && ok;
  const std::vector<mkdata::ArchiveEntry> entries = {
      {"README.TXT", text("Sample archive of the Tolvar Football data set.\r\n")},
      {"EMPTY.BIN", {}},
      {"DATA\\NUMBERS.BIN", {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  ok = mkdata::writefile(dir / "archive1.big", mkdata::archiveimage(1, entries)) && ok;
  ok = mkdata::writefile(dir / "archive2.big", mkdata::archiveimage(2, entries)) && ok;
  std::error_code ec;
  for (const char* folder : {"rosters", "save"}) std::filesystem::create_directories(dir / folder, ec);
  ok = writeuserrosters(dir / "rosters") && ok;
  for (const char* folder : discfolders) {
    std::string f = folder;
    for (char& c : f)
      if (c == '\\') c = '/';
    std::filesystem::create_directories(disc / f, ec);
  }
  // A playbook profile that start-up loads.
  ok = mkdata::writefile(dir / "save" / "SAMPLE.PRO0", MKSAVE_profile("SAMPLE", 0, 0)) && ok;
  ok = mkdata::writecustomteams(dir / "save") && ok;
  // A saved game the match can continue, kept out of "save" so that the
  // programs' load screens list only what the player saved.
  std::filesystem::create_directories(dir / "samples", ec);
  ok = mkdata::writefile(dir / "samples" / "EXHIB, HOME VS AWAY.SAV0", mkdata::savedgamefile()) && ok;
  if (ec) {
    std::fprintf(stderr, "mkdata: cannot create folders in %s: %s\n", dir.string().c_str(), ec.message().c_str());
    ok = false;
  }
  return ok ? 0 : 1;
}
