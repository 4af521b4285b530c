// platform/streams.h: the standard streams, which of them is a terminal, whether standard output's reader has gone
// (linux/streams.cpp).
#pragma once

#include <cstdint>

enum PlatformStandardStream : int32_t {
    standardInput = 0,
    standardOutput = 1,
    standardError = 2,
};
bool PlatformIsTerminal(PlatformStandardStream stream);
// Standard output is a pipe or a socket whose reader has gone: what a failed
// write whose reason nobody noted most likely met.
bool PlatformStandardOutputReaderGone();
