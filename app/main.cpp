#include <cstdio>

int main() {
    std::puts("Vobrin: the window is not built yet; only the print path exists so far.");
    return 0;
}
