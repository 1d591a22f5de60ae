#include "OutOfMemory.h"
#include "WindowStartup.h"

#include <new>

int main(int, char** argv) {
    app::EndOnOutOfMemory("vobrin: der er ikke hukommelse nok\n");
    try {
        return app::Main(argv[0]);
    } catch (const std::bad_alloc&) { // caught here, so the run's folder goes on the way out
        app::OutOfMemory();
    }
}
