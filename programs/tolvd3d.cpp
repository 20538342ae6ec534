#include <cstdio>

int main() {
  std::puts("tolvd3d: the game shell is not built yet; nothing to run.");
  return 0;
}
