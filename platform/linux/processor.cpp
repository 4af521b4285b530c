// platform/linux/processor.cpp: CPUID, the time-stamp counter and the fault guard on x86-64.
#include <cpuid.h>
#include <setjmp.h>
#include <signal.h>
#include <x86intrin.h>

#include "platform/platform.h"

// Code of any other caught fault (memory, bus, arithmetic): the access
// violation code of the same family as faultIllegalInstruction.
static constexpr uint32_t faultOther = 0xC0000005;

CpuidRegisters PlatformCpuid(uint32_t leaf) {
    CpuidRegisters r;
    __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
    return r;
}

uint64_t PlatformTimestamp() { return __rdtsc(); }

int32_t PlatformProcessorType() { return 8664; }

// The guard's state lives only while one guarded call runs.
static sigjmp_buf guardJump;
static volatile sig_atomic_t guardSignal;

static void GuardHandler(int signal) {
    guardSignal = signal;
    siglongjmp(guardJump, 1);
}

static const int guardedSignals[] = {SIGILL, SIGSEGV, SIGBUS, SIGFPE};
static constexpr int guardedCount = sizeof guardedSignals / sizeof guardedSignals[0];

uint32_t PlatformFaultGuard(GuardedInstruction instruction) {
    // Our handlers stand in front of whatever is installed (a sanitizer's,
    // for one) only for the guarded call; the old ones come back after it.
    struct sigaction guard = {};
    guard.sa_handler = GuardHandler;
    sigemptyset(&guard.sa_mask);
    struct sigaction previous[guardedCount];
    for (int i = 0; i < guardedCount; i++) sigaction(guardedSignals[i], &guard, &previous[i]);

    guardSignal = 0;
    // savemask 1: the handler runs with its signal blocked, and the jump must
    // unblock it or the next fault would kill the process.
    if (sigsetjmp(guardJump, 1) == 0) instruction();

    for (int i = 0; i < guardedCount; i++) sigaction(guardedSignals[i], &previous[i], nullptr);

    if (guardSignal == 0) return 0;
    return guardSignal == SIGILL ? faultIllegalInstruction : faultOther;
}

void PlatformXorps() { asm volatile("xorps %%xmm0, %%xmm0" ::: "xmm0"); }

void PlatformXorpd() { asm volatile("xorpd %%xmm0, %%xmm0" ::: "xmm0"); }

void PlatformUd2() { asm volatile("ud2"); }
