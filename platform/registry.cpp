/*
 * Finds text values by key and name. Injected values are tried first, under a mutex that also
 * guards the file path; failing that, the file is read and parsed anew for each lookup, so an edit
 * to it shows at the next read. The parsing half keeps no state and works on any text given to it.
 */
#include "platform/registry.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "platform/dirs.h"
#include "platform/files.h"

namespace plat {

namespace {

struct Registry {
  std::mutex m;
  std::map<std::string, std::string> injected;  // "key\nname" in lower case
  std::string file;
};

Registry& R() {
  static Registry* r = new Registry;
  return *r;
}

// Folds only A to Z, whatever the locale; other bytes have to match exactly.
std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool registry_lookup(std::string_view text, std::string_view key, std::string_view name,
                     std::string* value) {
  const std::string wantkey = lower(key);
  const std::string wantname = lower(name);
  bool inkey = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      // A header without its closing bracket clears inkey, so the lines below it belong to no key
      // instead of the previous one. A lone "[" fails the bracket test first, which keeps size() -
      // 2 from wrapping.
      inkey = line.back() == ']' && lower(trim(line.substr(1, line.size() - 2))) == wantkey;
      continue;
    }
    if (!inkey) continue;
    // Splits at the first '=', so NAME=a=b has the value a=b.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (lower(trim(line.substr(0, eq))) != wantname) continue;
    if (value) *value = std::string(trim(line.substr(eq + 1)));
    // The first match wins, and a key may be spread over several sections, since a repeated header
    // turns inkey on again.
    return true;
  }
  return false;
}

bool registry_read(std::string_view key, std::string_view name, std::string* value,
                   std::size_t max_bytes) {
  Registry& r = R();
  std::string path;
  {
    std::lock_guard g(r.m);
    // The newline keeps pairs apart: without it, key "ab" with name "c" and key "a" with name "bc"
    // would be the same entry.
    auto it = r.injected.find(lower(key) + "\n" + lower(name));
    if (it != r.injected.end()) {
      // An injected value that is too long ends the lookup; the file is not tried in its place.
      if (it->second.size() > max_bytes) return false;
      if (value) *value = it->second;
      return true;
    }
    // Copied so that the file can be read after the mutex is released.
    path = r.file;
  }
  if (path.empty()) {
    const std::string dir = config_dir();
    if (dir.empty()) return false;
    path = dir + "/registry";
  }
  // The registry file is read without waiting on it: a FIFO or a device in
  // its place is refused.
  std::string text, why;
  if (!read_host_file(path, kRegistryMaxBytes, &text, &why)) {
    if (!why.empty()) std::fprintf(stderr, "registry: %s; not read\n", why.c_str());
    return false;
  }
  std::string v;
  if (!registry_lookup(text, key, name, &v)) return false;
  if (v.size() > max_bytes) {
    std::fprintf(stderr, "registry: value %.*s is longer than %zu bytes; not used\n",
                 static_cast<int>(name.size()), name.data(), max_bytes);
    return false;
  }
  if (value) *value = std::move(v);
  return true;
}

void registry_inject(std::string_view key, std::string_view name, std::string_view value) {
  Registry& r = R();
  std::lock_guard g(r.m);
  r.injected[lower(key) + "\n" + lower(name)] = std::string(value);
}

void registry_clear_injected() {
  Registry& r = R();
  std::lock_guard g(r.m);
  r.injected.clear();
}

void registry_set_file(std::string path) {
  Registry& r = R();
  std::lock_guard g(r.m);
  r.file = std::move(path);
}

std::string registry_file() {
  Registry& r = R();
  {
    std::lock_guard g(r.m);
    if (!r.file.empty()) return r.file;
  }
  const std::string dir = config_dir();
  return dir.empty() ? std::string() : dir + "/registry";
}

}  // namespace plat
