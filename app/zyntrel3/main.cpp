// app/zyntrel3/main.cpp: zyntrel3, the desktop program, version 3 (SIMD kernels where the processor has them).
#include "app/desktop/desktop.h"
#include "fft/fft.h"

int main(int argc, char** argv) {
    return DesktopMain(argc, argv, {"zyntrel3", "3.00", "org.zyntrel.Zyntrel3", 3, InstallSimdKernels});
}
