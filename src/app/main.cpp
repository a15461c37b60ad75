#include <cstdio>

int main() {
    std::puts("crowd-arena");
    return 0;
}
