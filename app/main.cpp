// Entry point of the program.
#include <cstdio>

int main() {
  std::puts("Tessarine: the application window is not built yet.");
  return 0;
}
