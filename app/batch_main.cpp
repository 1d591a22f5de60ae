#include "BatchPrint.h"

int main(int argc, char** argv) {
    return app::batch::Main(argc, argv);
}
