// core/system_summary.cpp: the machine description (version, processor, memory) and SimdChoice.
#include <cstdio>
#include <cstring>

#include "core/core.h"

// Every summary line stays below this many characters, so that the painter
// and the log always have room for it.
static constexpr size_t summaryLineLimit = 118;

void FormatWindowsText(const PlatformVersion* version, char* out, size_t size) {
    const char* name = "OS?";
    char buildText[32] = "";
    switch (version->family) {
        case platformWin32s: name = " Windows 3.1"; break;
        case platformWindows95:
            name = version->minor > 0 ? " Windows 98" : " Windows 95";
            snprintf(buildText, sizeof buildText, "build %d,", static_cast<int>(version->build & 0xFFFF));
            break;
        case platformWindowsNt:
            name = " Windows NT";
            snprintf(buildText, sizeof buildText, "build %d,", static_cast<int>(version->build));
            break;
        case platformLinux:
            name = " Linux";
            snprintf(buildText, sizeof buildText, "build %d,", static_cast<int>(version->build));
            break;
    }
    snprintf(out, size, "%s Version %d.%d, %s %s", name, static_cast<int>(version->major),
             static_cast<int>(version->minor), buildText, version->servicePack);
    // The service-pack text comes last, so cutting the line cuts only it.
    if (size > summaryLineLimit - 1) out[summaryLineLimit - 1] = '\0';
}

int32_t prepareRuns = 1;

uint32_t MhzFromCycles(uint32_t t0, uint32_t t1, double seconds) {
    uint32_t cycles = t1 - t0;  // unsigned: a wrap of the low 32 bits in between is harmless
    return static_cast<uint32_t>(cycles / seconds * 0.000001 + 0.5);
}

uint32_t MeasureMhz() {
    uint32_t best = 0;
    for (int32_t repetition = 0; repetition < 10; repetition++) {
        StartTimer();
        uint32_t t0 = static_cast<uint32_t>(PlatformTimestamp());
        uint32_t t1 = t0;
        for (;;) {
            StopTimer();
            if (runState.lastSeconds >= 0.01) break;
            // volatile keeps the optimiser from removing the empty loop.
            volatile int32_t countdown = 1000;
            while (countdown > 0) countdown = countdown - 1;
            t1 = static_cast<uint32_t>(PlatformTimestamp());
        }
        uint32_t value = MhzFromCycles(t0, t1, runState.lastSeconds);
        systemSummary.mhz = value;
        if (value > best) best = value;
    }
    systemSummary.mhz = best;
    return best;
}

// The operating system supports an extension unless its instruction raises
// the illegal-instruction fault; any other fault says nothing about support.
static int32_t ProbeOsSupport(GuardedInstruction instruction) {
    return PlatformFaultGuard(instruction) == faultIllegalInstruction ? 0 : 1;
}

static void DescribeProcessor() {
    SystemSummary& s = systemSummary;
    int32_t type = PlatformProcessorType();
    if (type == 386 || type == 486) {
        // No identification instruction on these: no clock, no flags.
        if (type == 386)
            snprintf(s.cpuText, sizeof s.cpuText, " CPU Type 80386");
        else
            snprintf(s.cpuText, sizeof s.cpuText, " CPU Type 80486");
        return;
    }
    CpuidRegisters r = PlatformCpuid(0);
    memcpy(s.vendor, &r.ebx, 4);
    memcpy(s.vendor + 4, &r.edx, 4);
    memcpy(s.vendor + 8, &r.ecx, 4);
    s.vendor[12] = '\0';
    r = PlatformCpuid(1);
    s.modelCode = r.eax;
    s.featuresCode = r.edx;
    int32_t simdEdition = programEdition != 2;  // version 2 knows no SIMD extension
    if (simdEdition) {
        s.extFeaturesCode = 0;
        if (PlatformCpuid(0x80000000).eax >= 0x80000000u) s.extFeaturesCode = PlatformCpuid(0x80000001).edx;
    }
    if (prepareRuns)
        MeasureMhz();
    else
        s.mhz = 0;
    if (simdEdition) {
        if (s.featuresCode & (1u << 25)) {
            s.hasSse = 1;
            s.sseOsSupport = ProbeOsSupport(PlatformXorps);
        }
        if (s.featuresCode & (1u << 26)) {
            s.hasSse2 = 1;
            s.sse2OsSupport = ProbeOsSupport(PlatformXorpd);
        }
        if (s.extFeaturesCode & (1u << 31)) s.has3dNow = 1;
    }
    snprintf(s.cpuText, sizeof s.cpuText, " CPU %s, Features Code %8.8X, Model Code %8.8X, %d MHz", s.vendor,
             s.featuresCode, s.modelCode, static_cast<int>(s.mhz));
}

// The figures are 64-bit (machines have more than 4 GB), so they are printed
// with %llu in place of %d; the text reads the same.
static void DescribeMemory() {
    SystemSummary& s = systemSummary;
    PlatformMemory memory = PlatformMemoryStatus();
    s.totalPhysBytes = memory.totalBytes;
    s.availPhysBytes = memory.availBytes;
    unsigned long long totalKB = s.totalPhysBytes >> 10;
    unsigned long long availKB = s.availPhysBytes >> 10;
    if (programEdition == 2)
        snprintf(s.memoryText, sizeof s.memoryText, " Memory %llu KB, Free %llu KB", totalKB, availKB);
    else
        snprintf(s.memoryText, sizeof s.memoryText, " From GlobalMemoryStatus: Size %llu KB, Free %llu KB", totalKB,
                 availKB);
}

void CollectSystemSummary() {
    SystemSummary& s = systemSummary;
    s.hasSse = 0;
    s.hasSse2 = 0;
    s.sseOsSupport = 0;
    s.sse2OsSupport = 0;
    s.has3dNow = 0;
    PlatformVersion version = PlatformVersionInfo();
    FormatWindowsText(&version, s.windowsText, sizeof s.windowsText);
    DescribeProcessor();
    DescribeMemory();
    simdChoice.use3dNow = s.has3dNow && SimdKernelsInstalled() ? 1 : 0;
}

// A program without the SIMD kernels installed names no instruction set.
void DeriveSimdChoice() {
    const SystemSummary& s = systemSummary;
    const int32_t installed = SimdKernelsInstalled();
    simdChoice.useSse = s.hasSse && s.sseOsSupport && installed ? 1 : 0;
    simdChoice.useSse2 = s.hasSse2 && s.sse2OsSupport && installed ? 1 : 0;
    simdChoice.use3dNow = s.has3dNow && installed ? 1 : 0;
}
