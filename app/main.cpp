#include "WindowStartup.h"

int main(int, char** argv) {
    return app::Main(argv[0]);
}
