// core/startup.cpp: the program's start-up, memory sizing and end.
#include <cstdio>
#include <cstring>

#include "core/core.h"

namespace {

// The blocks obtained at start-up, and how (edition 2 takes whole pages).
struct Blocks {
    void* workspace;
    size_t workspaceBytes;
    int32_t workspaceIsPages;
    void* constants;
};
Blocks blocks;

// The start folder is held open from start-up, so that it is found again
// whatever the length of its path (its name may not even fit
// startDirectory). The handle stands for the name start-up recorded; a start
// directory named since then is entered by its name. It stays held after
// ShutDown: the batch program writes its report after the loop has ended.
struct StartFolder {
    int32_t held;
    char recordedName[sizeof runSettings.startDirectory];
};
StartFolder startFolder;

void CannotAllocate() {
    runState.stopRequested = 1;
    PlatformMessageBox("Cannot Allocate Memory", "ERROR", mbOk | mbIconWarning, 0);
}

void AllocateWorkspace() {
    blocks.workspaceBytes = static_cast<size_t>(runSettings.workspaceBytesPerPoint) * runSettings.maxPoints;
    blocks.workspaceIsPages = programEdition == 2;
    blocks.workspace = blocks.workspaceIsPages ? PlatformAllocatePages(blocks.workspaceBytes)
                                               : PlatformAllocateAligned(blocks.workspaceBytes, workspaceAlignment);
    if (!blocks.workspace) {
        CannotAllocate();
        return;
    }
    // Committed pages arrive mapped; a heap block's pages are mapped at their
    // first touch, which must not fall inside a timed transform.
    if (!blocks.workspaceIsPages && prepareRuns) TouchWorkspacePages(blocks.workspace, blocks.workspaceBytes);
    CarveWorkspace(blocks.workspace, runSettings.maxPoints);
}

void AllocateSimdConstants() {
    blocks.constants = PlatformAllocateAligned(simdConstantsBytes, 16);
    if (!blocks.constants) {
        CannotAllocate();
        return;
    }
    simdConstants = static_cast<unsigned char*>(blocks.constants);
}

}  // namespace

int32_t SizeMemory(int32_t memoryMB) {
    // A cascade: each lower row whose condition holds wins over the ones above.
    int32_t index = largestSizeIndex;
    if (memoryMB < 63) index = 9;
    if (memoryMB < 31) index = 8;
    if (memoryMB < 20) index = 7;
    if (memoryMB < 11) index = 6;
    return index;
}

int StartUp(int32_t showMode) {
    // Version 3 derives PI_F from PI_D; version 2 keeps it as a stored constant
    // of the same value.
    PI_F = programEdition == 2 ? 3.14159274f : static_cast<float>(PI_D);
    // Version 2 leaves the floating-point unit at its extended working
    // precision; version 3 works in double precision.
    fftExtendedPrecision = programEdition == 2;
    CollectSystemSummary();
    systemSummary.memoryKB = static_cast<int32_t>(systemSummary.totalPhysBytes / 1024);
    uint64_t megabytes = systemSummary.totalPhysBytes / 1048576;
    systemSummary.memoryMB = megabytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(megabytes);
    RecordStartDirectory();
    if (programEdition != 2) DeriveSimdChoice();
    runSettings.maxSizeIndex = SizeMemory(systemSummary.memoryMB);
    runSettings.maxPoints = 1 << SizeExponentOf(runSettings.maxSizeIndex);
    InitRunSettings();
    runState.escState = PlatformEscKeyState();
    PlatformShowMainWindow(showMode);
    if (runHooks.paintGraphNow) runHooks.paintGraphNow();
    if (runSettings.maxSizeIndex < largestSizeIndex) {
        char text[64];
        snprintf(text, sizeof text, "RAM %dMB, maximum size FFT reduced to %dK", systemSummary.memoryMB,
                 runSettings.sizeK[runSettings.maxSizeIndex]);
        PlatformMessageBox(text, "Not enough RAM", mbOk | mbIconWarning, 0);
    }
    AllocateWorkspace();
    if (programEdition != 2) AllocateSimdConstants();  // tried even when the workspace failed
    return !runState.stopRequested;
}

void ShutDown() {
    if (blocks.workspace) {
        if (blocks.workspaceIsPages)
            PlatformFreePages(blocks.workspace, blocks.workspaceBytes);
        else
            PlatformFreeAligned(blocks.workspace);
    }
    PlatformFreeAligned(blocks.constants);
    blocks = Blocks{};
    fftWorkspace = FftWorkspace{};
    simdConstants = nullptr;
}

void RecordStartDirectory() {
    if (!PlatformGetCurrentDirectory(runSettings.startDirectory, sizeof runSettings.startDirectory))
        runSettings.startDirectory[0] = '\0';
    startFolder.held = PlatformHoldCurrentDirectory();
    memcpy(startFolder.recordedName, runSettings.startDirectory, sizeof startFolder.recordedName);
}

int ReturnToStartDirectory() {
    if (startFolder.held && strcmp(runSettings.startDirectory, startFolder.recordedName) == 0)
        return PlatformReturnToHeldDirectory();
    return PlatformSetCurrentDirectory(runSettings.startDirectory);
}

int ProgramMain(int32_t showMode) {
    if (!PlatformRegisterWindowClass(runHooks.windowClass)) return 0;
    if (!PlatformCreateMainWindow(" Zyntrel Benchmark ", 0, 0, 640, 480)) return 0;
    if (StartUp(showMode)) RunLoop();
    ShutDown();
    return 0;
}
