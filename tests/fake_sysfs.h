// tests/fake_sysfs.h: a processor tree as sysfs lays it out, in a temporary folder, for the cache reader.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// One ROOT/cpuN/cache/indexK/ folder; an empty field is not written.
struct FakeCache {
    const char* level;
    const char* type;
    const char* size;
    const char* sharedList = "";
};

struct FakeSysfs {
    std::string root;

    FakeSysfs() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fake-sysfs-XXXXXX").string();
        root = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~FakeSysfs() {
        if (!root.empty()) std::filesystem::remove_all(root);
    }
    FakeSysfs(const FakeSysfs&) = delete;
    FakeSysfs& operator=(const FakeSysfs&) = delete;

    void Write(const std::filesystem::path& path, const char* value) const {
        if (!*value) return;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << value << "\n";
    }
    // The caches of processor `cpu`, as index0, index1 ... in the order given.
    void AddCpu(int cpu, const std::vector<FakeCache>& caches) const {
        std::filesystem::path cache = std::filesystem::path(root) / ("cpu" + std::to_string(cpu)) / "cache";
        std::filesystem::create_directories(cache);
        for (size_t k = 0; k < caches.size(); k++) {
            std::filesystem::path index = cache / ("index" + std::to_string(k));
            std::filesystem::create_directories(index);
            Write(index / "level", caches[k].level);
            Write(index / "type", caches[k].type);
            Write(index / "size", caches[k].size);
            Write(index / "shared_cpu_list", caches[k].sharedList);
        }
    }
    void SetGovernor(int cpu, const char* governor) const {
        Write(std::filesystem::path(root) / ("cpu" + std::to_string(cpu)) / "cpufreq" / "scaling_governor", governor);
    }
};
