// Tests of CPUID, the time-stamp counter and the fault guard.
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <cstring>

#include "platform/platform.h"

// Checks the platform's processor services against facts that hold on x86-64 in general, so no
// expectation names a processor model. The fault-guard cases hand it small functions that fault or
// run through, then compare the code it returns: 0 for no fault, otherwise a value for the kind of
// fault. Signal handlers belong to the whole process, so the last case puts back the ones it
// replaced.
TEST(Cpuid, VendorIsTwelvePrintableCharacters) {
    CpuidRegisters r = PlatformCpuid(0);
    EXPECT_GE(r.eax, 1u);  // leaf 1 exists on every x86-64 processor
    char vendor[12];
    // Leaf 0 spells the vendor in the order EBX, EDX, ECX: "GenuineIntel" comes as "Genu", "ineI",
    // "ntel".
    memcpy(vendor, &r.ebx, 4);
    memcpy(vendor + 4, &r.edx, 4);
    memcpy(vendor + 8, &r.ecx, 4);
    for (char c : vendor) EXPECT_TRUE(isprint(static_cast<unsigned char>(c))) << static_cast<int>(c);
}

// x86-64 guarantees these bits, which pins each register to its name.
TEST(Cpuid, ReportsTheBaselineOfX86_64) {
    CpuidRegisters features = PlatformCpuid(1);
    EXPECT_TRUE(features.edx & (1u << 25)) << "SSE";
    EXPECT_TRUE(features.edx & (1u << 26)) << "SSE2";
    // Leaf 0x80000000 returns the highest extended leaf; 0x80000001 means nothing unless that
    // reaches it, hence ASSERT.
    ASSERT_GE(PlatformCpuid(0x80000000).eax, 0x80000001u);
    EXPECT_TRUE(PlatformCpuid(0x80000001).edx & (1u << 29)) << "long mode";
}

TEST(Timestamp, Advances) {
    uint64_t t0 = PlatformTimestamp();
    // Volatile keeps the compiler from dropping the loop, so time does pass between the two
    // readings.
    volatile int32_t countdown = 100000;
    while (countdown > 0) countdown = countdown - 1;
    EXPECT_GT(PlatformTimestamp(), t0);
}

// Assembly, because a compiler may assume that C++ code never dereferences null and drop the load.
static void ReadAddressZero() { asm volatile("movq 0, %%rax" ::: "rax", "memory"); }

TEST(FaultGuard, ReportsTheFaultOfEachInstruction) {
    EXPECT_EQ(PlatformFaultGuard(PlatformUd2), faultIllegalInstruction);
    EXPECT_EQ(PlatformFaultGuard(PlatformXorps), 0u);
    EXPECT_EQ(PlatformFaultGuard(PlatformXorpd), 0u);
    uint32_t other = PlatformFaultGuard(ReadAddressZero);
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, faultIllegalInstruction);
}

// The first fault leaves the signal unblocked and the guard reusable.
TEST(FaultGuard, WorksTwiceInARow) {
    EXPECT_EQ(PlatformFaultGuard(PlatformUd2), faultIllegalInstruction);
    EXPECT_EQ(PlatformFaultGuard(PlatformUd2), faultIllegalInstruction);
    EXPECT_EQ(PlatformFaultGuard(PlatformXorps), 0u);
}

static void MarkerHandler(int) {}

TEST(FaultGuard, RestoresThePreviousHandlers) {
    struct sigaction marker = {};
    marker.sa_handler = MarkerHandler;
    sigemptyset(&marker.sa_mask);
    struct sigaction savedIll, savedSegv;
    sigaction(SIGILL, &marker, &savedIll);
    sigaction(SIGSEGV, &marker, &savedSegv);

    // The guard has to take a real fault here while both markers are installed.
    PlatformFaultGuard(PlatformUd2);
    struct sigaction ill, segv;
    sigaction(SIGILL, nullptr, &ill);
    sigaction(SIGSEGV, nullptr, &segv);

    // The saved handlers go back before the comparisons, whatever these find.
    sigaction(SIGILL, &savedIll, nullptr);
    sigaction(SIGSEGV, &savedSegv, nullptr);
    EXPECT_EQ(ill.sa_handler, MarkerHandler);
    EXPECT_EQ(segv.sa_handler, MarkerHandler);
}
