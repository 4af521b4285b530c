// platform/linux/attribute_file.h: what the kernel-tree readers share; not part of the platform's interface.
//
// Contents, by the file that defines them:
//   attribute_file.cpp  ReadAttribute: the first line of a small file of sysfs or procfs
#pragma once

#include <stddef.h>

// The first line of a small attribute file, without its line end; empty
// when it cannot be read.
void ReadAttribute(const char* path, char* out, size_t size);
