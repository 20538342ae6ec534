/*
 * Prints a warning to standard error the first time each file name is reported, keeping the names
 * seen in a locked set; a null name prints nothing.
 */
#include "core/files/missing.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "platform/files.h"

void FILE_warnmissing(const char* name, const char* without) {
  static std::mutex lock;
  static std::set<std::string>* warned = new std::set<std::string>;
  std::lock_guard<std::mutex> hold(lock);
  if (!name || !warned->insert(name).second) return;
  std::fprintf(stderr, "Tolvar Football: warning: %s is missing from the program folder %s/ and the data disc: %s\n",
               name, plat::program_folder().c_str(), without ? without : "");
}
