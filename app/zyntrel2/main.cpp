// app/zyntrel2/main.cpp: zyntrel2, the desktop program, version 2 (plain floating-point kernels only).
#include "app/desktop/desktop.h"

int main(int argc, char** argv) {
    return DesktopMain(argc, argv, {"zyntrel2", "2.00", "org.zyntrel.Zyntrel2", 2, nullptr});
}
