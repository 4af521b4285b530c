// platform/directories.h: the current directory, entered and held by paths of any length (linux/directories.cpp).
#pragma once

#include <cstddef>

// Current directory; both return 1 on success, 0 on failure. A path of any
// length is entered, one name at a time where the kernel would refuse it.
int PlatformGetCurrentDirectory(char* out, size_t size);
int PlatformSetCurrentDirectory(const char* path);
// The current directory held open (1 when held), so that it can be made
// current again whatever the length of its path.
int PlatformHoldCurrentDirectory();
int PlatformReturnToHeldDirectory();
void PlatformReleaseHeldDirectory();
