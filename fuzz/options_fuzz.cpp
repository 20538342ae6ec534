// The command-line options on any words: the input, cut at zero bytes, is
// the argument list. Checked: a refusal says why and leaves the options of
// the run as they were; what is taken is within range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words{"tolvd3d"};
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at <= text.size() && words.size() < 24;) {
    std::size_t z = text.find('\0', at);
    if (z == std::string_view::npos) z = text.size();
    words.emplace_back(text.substr(at, z - at));
    at = z + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  const plat::RunOptions before = plat::options();
  std::string error;
  if (!plat::parse_options(static_cast<int>(argv.size()), argv.data(), &error)) {
    if (error.empty()) __builtin_trap();
    const plat::RunOptions& now = plat::options();
    if (now.frames != before.frames || now.root != before.root || now.input != before.input) __builtin_trap();
  } else {
    const plat::RunOptions& o = plat::options();
    if (o.frames < -1 || o.frames > 0xFFFFFFFFll || o.snapshot_at < -1 || o.snapshot_at > 0xFFFFFFFFll)
      __builtin_trap();
  }
  if (plat::options_help(argv[0]).empty()) __builtin_trap();
  plat::options() = plat::RunOptions{};
  return 0;
}
