#include "BatchPrint.h"
#include "OutOfMemory.h"

#include <new>

int main(int argc, char** argv) {
    app::EndOnOutOfMemory("vobrin-batch: der er ikke hukommelse nok\n");
    try {
        return app::batch::Main(argc, argv);
    } catch (const std::bad_alloc&) {
        app::OutOfMemory();
    }
}
