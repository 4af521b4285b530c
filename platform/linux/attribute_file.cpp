// platform/linux/attribute_file.cpp: the first line of a small file the kernel writes, as sysfs attributes are.
#include "platform/linux/attribute_file.h"

#include <cstdio>
#include <cstring>

void ReadAttribute(const char* path, char* out, size_t size) {
    out[0] = '\0';
    FILE* file = fopen(path, "re");
    if (!file) return;
    if (!fgets(out, static_cast<int>(size), file)) out[0] = '\0';
    fclose(file);
    out[strcspn(out, "\r\n")] = '\0';
}
