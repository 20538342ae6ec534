#include <cstdio>

int main() {
  std::puts("tolvpcl: the game shell is not built yet; nothing to run.");
  return 0;
}
