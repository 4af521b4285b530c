// platform/processor.h: CPUID, the time-stamp counter, the fault guard and its probe instructions
// (linux/processor.cpp).
#pragma once

#include <cstdint>

struct CpuidRegisters {
    uint32_t eax, ebx, ecx, edx;
};
CpuidRegisters PlatformCpuid(uint32_t leaf);

// The processor's time-stamp counter.
uint64_t PlatformTimestamp();

// Processor type number of the system information query: 386 and 486 name
// those processors; this platform reports 8664 (x86-64).
int32_t PlatformProcessorType();

// Runs one instruction under a fault guard and returns the fault code it
// raised, 0 when it ran cleanly. An illegal instruction gives this code:
inline constexpr uint32_t faultIllegalInstruction = 0xC000001D;
using GuardedInstruction = void (*)();
uint32_t PlatformFaultGuard(GuardedInstruction instruction);

// The instructions the guard is used with: xorps and xorpd of an XMM
// register with itself (the SSE and SSE2 probes) and ud2 (always faults).
void PlatformXorps();
void PlatformXorpd();
void PlatformUd2();
