#include "Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    return app::Run(app::CreateMainForm, app::ShowStartupBox);
}
