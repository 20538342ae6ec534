/*
 * Keeps a table of offered libraries by folded name and hands out handles to private copies of
 * their routines. Opening looks the name up and counts the request; symbol lookups then use the
 * handle alone. One mutex guards the tables and the open handles.
 */
#include "platform/library.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

struct Library {
  std::string name;
  std::map<std::string, void*> symbols;
};

namespace {

std::mutex lock;
std::map<std::string, std::map<std::string, void*>> offered;
std::map<std::string, int> requests;
std::vector<std::unique_ptr<Library>> open;

std::string folded(const char* name) {
  std::string s = name ? name : "";
  // tolower is undefined for negative values, hence the unsigned char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

Library* library_open(const char* name) {
  const std::string key = folded(name);
  std::lock_guard<std::mutex> g(lock);
  // Counted before the lookup, so requests for absent libraries count too.
  requests[key]++;
  auto it = offered.find(key);
  if (it == offered.end()) return nullptr;
  // The symbols are copied, so a later offer or reset leaves this handle alone; the unique_ptr
  // keeps its address fixed while the vector grows.
  open.push_back(std::make_unique<Library>(Library{key, it->second}));
  return open.back().get();
}

void* library_symbol(Library* library, const char* name) {
  if (!library || !name) return nullptr;
  std::lock_guard<std::mutex> g(lock);
  auto it = library->symbols.find(name);
  return it == library->symbols.end() ? nullptr : it->second;
}

void library_close(Library* library) {
  std::lock_guard<std::mutex> g(lock);
  // Matches by address only, so null removes nothing.
  std::erase_if(open, [library](const std::unique_ptr<Library>& l) { return l.get() == library; });
}

int library_requests(const char* name) {
  std::lock_guard<std::mutex> g(lock);
  auto it = requests.find(folded(name));
  return it == requests.end() ? 0 : it->second;
}

void library_offer(const std::string& name, const std::map<std::string, void*>& symbols) {
  std::lock_guard<std::mutex> g(lock);
  offered[folded(name.c_str())] = symbols;
}

void library_reset() {
  std::lock_guard<std::mutex> g(lock);
  offered.clear();
  requests.clear();
}

}  // namespace plat
