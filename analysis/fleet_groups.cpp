// analysis/fleet_groups.cpp: a fleet's entries grouped by processor and edition.
//
// A group holds the entries of one vendor, Features Code and Model Code and
// one edition whose measured clocks lie within fleetMhzTolerance (2%)
// above the group's lowest. The entries of one processor and edition are taken in
// ascending order of MHz: the lowest clock not yet in a group starts one,
// which takes every clock up to 2% above it. So a chain of clocks each near
// the next is cut where it has spread 2% from its start, every two members
// of a group are within 2% of each other, and the groups depend only on the
// entries, never on the order of the files. Groups are numbered in the order
// of their processor, edition and lowest clock.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "analysis/analysis.h"

namespace {

// Two processor lines in the order of their bytes, as strcmp orders them.
int32_t CompareLines(const FleetProcessor& x, const FleetProcessor& y) {
    const int32_t shorter = x.lineLength < y.lineLength ? x.lineLength : y.lineLength;
    int32_t order = shorter > 0 ? memcmp(x.line, y.line, static_cast<size_t>(shorter)) : 0;
    if (order != 0) return order;
    return x.lineLength == y.lineLength ? 0 : x.lineLength < y.lineLength ? -1 : 1;
}

}  // namespace

int32_t CompareFleetProcessors(const FleetProcessor* x, const char* editionX, const FleetProcessor* y,
                               const char* editionY) {
    if (x->parsed != y->parsed) return x->parsed ? -1 : 1;
    int32_t order = x->parsed ? strcmp(x->vendor, y->vendor) : CompareLines(*x, *y);
    if (order != 0) return order;
    if (x->parsed && x->featuresCode != y->featuresCode) return x->featuresCode < y->featuresCode ? -1 : 1;
    if (x->parsed && x->modelCode != y->modelCode) return x->modelCode < y->modelCode ? -1 : 1;
    return strcmp(editionX, editionY);
}

namespace {

bool JoinsGroup(const FleetGroup& group, const FleetEntry& entry) {
    const FleetProcessor& p = entry.processor;
    if (CompareFleetProcessors(&p, entry.edition, &group.processor, group.edition) != 0) return false;
    // The clocks are whole numbers: a clock exactly 2% above the lowest must not be lost in binary.
    return !p.parsed || p.mhz <= group.processor.mhz * (1.0 + fleetMhzTolerance) + 1e-9;
}

}  // namespace

void GroupFleet(FleetReport* report) {
    report->groupCount = 0;
    int32_t readable = 0;
    for (int32_t e = 0; e < report->entryCount; e++) {
        report->entries[e].group = -1;
        if (report->entries[e].readable) report->order[readable++] = e;
    }
    const FleetEntry* entries = report->entries;
    std::sort(report->order, report->order + readable, [entries](int32_t a, int32_t b) {
        // Processor and edition, then clock; the entry's place in the input only settles ties.
        int32_t order = CompareFleetProcessors(&entries[a].processor, entries[a].edition, &entries[b].processor,
                                               entries[b].edition);
        if (order != 0) return order < 0;
        if (entries[a].processor.mhz != entries[b].processor.mhz)
            return entries[a].processor.mhz < entries[b].processor.mhz;
        return a < b;
    });
    for (int32_t k = 0; k < readable; k++) {
        FleetEntry* entry = &report->entries[report->order[k]];
        FleetGroup* group = report->groupCount > 0 ? &report->groups[report->groupCount - 1] : nullptr;
        if (!group || !JoinsGroup(*group, *entry)) {
            group = &report->groups[report->groupCount++];
            *group = FleetGroup{};
            group->processor = entry->processor;  // its clock, the lowest, stays the group's
            snprintf(group->edition, sizeof group->edition, "%s", entry->edition);
        }
        group->mhzHighest = entry->processor.mhz;
        group->entryCount++;
        entry->group = report->groupCount - 1;
    }
}
