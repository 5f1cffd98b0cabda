// Program entry of the Leafwright host: hands the command line to the application start-up.
#include "app/Application.h"

int main(int argc, char** argv) {
    return lw::RunApplication(argc, argv);
}
