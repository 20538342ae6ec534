#include <cstdio>

int main() {
  std::puts("tolv3dfx: the game shell is not built yet; nothing to run.");
  return 0;
}
