// fuzz/fleet_fuzz.cpp: several arbitrary logs judged as a fleet, in their order and in others, as fleet does.
//
// The input is split into logs at each separator line. Each log is read as
// the fleet command reads it (from start-up's settings, every entry made a
// record and a fleet entry), then the fleet is judged with the logs in the
// input's order, reversed, and rotated by one. Checked on every input:
// - the logs' order changes nothing: the same partition of the entries into
//   groups, and the same set of outliers (log, entry, precision, size,
//   ratio), whatever order they are listed in (ties are ordered by entry);
// - every entry with a readable table is in exactly one group, of the size
//   the group says; one without is in none;
// - an outlier's group judges its size: at least fleetGroupMinimum of its
//   members have a time there, counted from their records;
// - every ratio (each entry's at each size, each outlier's) and every
//   group's median is finite, an outlier's ratio at least 1 + fleetSlowerMinimum
//   (to the rounding the analysis allows), and the outliers come worst first.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/analysis.h"
#include "fuzz/fuzz_records.h"

namespace {

const char fzSeparator[] = "\n=== log ===\n";
constexpr size_t fzLogsMax = 16;  // more separators than this join the last log

// One entry as read: which log and header it is, its fleet entry, and the
// sizes its record has a time at.
struct FzEntry {
    int32_t log;
    int32_t number;
    FleetEntry fleet;
    bool timed[2][sizeCountMax];
};

using FzKey = std::pair<int32_t, int32_t>;  // log, header number
using FzOutlier = std::tuple<int32_t, int32_t, int32_t, int32_t, double>;

// What a judgement found, told apart from the order it was listed in.
struct FzVerdict {
    std::set<std::set<FzKey>> groups;
    std::set<FzOutlier> outliers;
};

std::vector<std::string> FzSplit(const std::string& input) {
    std::vector<std::string> logs;
    size_t from = 0;
    for (;;) {
        size_t at = logs.size() + 1 < fzLogsMax ? input.find(fzSeparator, from) : std::string::npos;
        logs.push_back(input.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return logs;
        from = at + sizeof fzSeparator - 1;
    }
}

// Every entry of one log, read from `start` as the fleet command reads it;
// its processor lines kept in `lines`, which the entries point into.
void FzReadLog(const std::string& log, int32_t index, const LogSettings& start, std::set<std::string>* lines,
               std::vector<FzEntry>* out) {
    LogCursor cursor;
    OpenLogCursor(&cursor, log.data(), log.size(), &start);
    LogEntry entry;
    ResultRecord record;
    while (NextLogEntry(&cursor, &entry)) {
        RecordOfLogEntry(&record, &entry, -1);
        FzEntry taken{index, entry.number, FleetEntry{}, {}};
        FillFleetEntry(&taken.fleet, &record, lines->insert(record.cpuText).first->c_str());
        for (int32_t p = 0; p < 2; p++)
            for (int32_t i = 0; i < sizeCountMax; i++)
                taken.timed[p][i] = record.readable && record.minimumMs[p][i] > 0.0;
        out->push_back(taken);
        cursor.carried.memoryKB = 0;
    }
}

// The fleet of the entries in `order` judged, checked, and what it found.
FzVerdict FzJudge(const std::vector<FzEntry>& read, const std::vector<size_t>& order) {
    const size_t count = order.size();
    std::vector<FleetEntry> entries;
    for (size_t k : order) entries.push_back(read[k].fleet);
    std::vector<FleetGroup> groups(count);
    std::vector<FleetOutlier> outliers(static_cast<size_t>(FleetOutliersRoom(static_cast<int64_t>(count))));
    std::vector<int32_t> room(count);
    std::vector<double> scratch(count);
    FleetReport report{};
    report.entries = entries.data();
    report.entryCount = static_cast<int32_t>(count);
    report.groups = groups.data();
    report.outliers = outliers.data();
    report.order = room.data();
    report.scratch = scratch.data();
    JudgeFleet(&report);

    FUZZ_CHECK(report.groupCount >= 0 && report.groupCount <= report.entryCount);
    FUZZ_CHECK(report.outlierCount >= 0 && report.outlierCount <= FleetOutliersRoom(report.entryCount));
    FzVerdict verdict;
    std::vector<std::set<FzKey>> members(static_cast<size_t>(report.groupCount));
    for (size_t e = 0; e < count; e++) {
        const FleetEntry& entry = report.entries[e];
        const FzEntry& source = read[order[e]];
        FUZZ_CHECK(source.fleet.readable ? entry.group >= 0 && entry.group < report.groupCount : entry.group == -1);
        FUZZ_CHECK(std::isfinite(entry.worstRatio) && entry.worstRatio >= 0.0);
        for (int32_t p = 0; p < 2; p++)
            for (int32_t i = 0; i < sizeCountMax; i++) {
                const double ratio = FleetRatio(&report, static_cast<int32_t>(e), p, i);
                FUZZ_CHECK(std::isfinite(ratio) && ratio >= 0.0);
            }
        if (entry.group >= 0) members[static_cast<size_t>(entry.group)].insert({source.log, source.number});
    }
    for (int32_t g = 0; g < report.groupCount; g++) {
        const std::set<FzKey>& group = members[static_cast<size_t>(g)];
        FUZZ_CHECK(!group.empty());
        FUZZ_CHECK(static_cast<size_t>(report.groups[g].entryCount) == group.size());
        for (int32_t p = 0; p < 2; p++)
            for (int32_t i = 0; i < sizeCountMax; i++) FUZZ_CHECK(std::isfinite(report.groups[g].medianMs[p][i]));
        verdict.groups.insert(group);
    }
    for (int32_t k = 0; k < report.outlierCount; k++) {
        const FleetOutlier& o = report.outliers[k];
        FUZZ_CHECK(o.entry >= 0 && o.entry < report.entryCount);
        FUZZ_CHECK(o.precision >= 0 && o.precision < 2 && o.sizeIndex >= 0 && o.sizeIndex < sizeCountMax);
        FUZZ_CHECK(std::isfinite(o.ratio) && o.ratio >= 1.0 + fleetSlowerMinimum - 1e-9);
        FUZZ_CHECK(k == 0 || o.ratio <= report.outliers[k - 1].ratio);
        const int32_t g = report.entries[o.entry].group;
        FUZZ_CHECK(g >= 0);
        FUZZ_CHECK(GroupJudges(&report.groups[g], o.precision, o.sizeIndex));
        int32_t timed = 0;
        for (size_t e = 0; e < count; e++)
            if (report.entries[e].group == g && read[order[e]].timed[o.precision][o.sizeIndex]) timed++;
        FUZZ_CHECK(timed >= fleetGroupMinimum);
        FUZZ_CHECK(read[order[static_cast<size_t>(o.entry)]].timed[o.precision][o.sizeIndex]);
        const FzEntry& source = read[order[static_cast<size_t>(o.entry)]];
        FUZZ_CHECK(verdict.outliers.insert({source.log, source.number, o.precision, o.sizeIndex, o.ratio}).second);
    }
    return verdict;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFreshRecords();
    const std::vector<std::string> logs = FzSplit(std::string(reinterpret_cast<const char*>(data), size));
    LogSettings start = LogSettingsOfRecords();
    start.memoryKB = 0;
    std::set<std::string> lines;
    std::vector<FzEntry> read;
    std::vector<std::vector<size_t>> byLog(logs.size());
    for (size_t k = 0; k < logs.size(); k++) {
        const size_t first = read.size();
        FzReadLog(logs[k], static_cast<int32_t>(k), start, &lines, &read);
        for (size_t e = first; e < read.size(); e++) byLog[k].push_back(e);
    }

    // The entries log by log, the logs in the input's order, reversed, and rotated by one.
    std::vector<size_t> logOrder(logs.size());
    for (size_t k = 0; k < logs.size(); k++) logOrder[k] = k;
    const auto entriesOf = [&byLog](const std::vector<size_t>& order) {
        std::vector<size_t> entries;
        for (size_t k : order) entries.insert(entries.end(), byLog[k].begin(), byLog[k].end());
        return entries;
    };
    const FzVerdict given = FzJudge(read, entriesOf(logOrder));
    std::reverse(logOrder.begin(), logOrder.end());
    const FzVerdict reversed = FzJudge(read, entriesOf(logOrder));
    std::rotate(logOrder.begin(), logOrder.begin() + 1, logOrder.end());
    const FzVerdict rotated = FzJudge(read, entriesOf(logOrder));
    FUZZ_CHECK(reversed.groups == given.groups && rotated.groups == given.groups);
    FUZZ_CHECK(reversed.outliers == given.outliers && rotated.outliers == given.outliers);

    size_t readable = 0;
    for (const FzEntry& entry : read) readable += entry.fleet.readable != 0;
    size_t grouped = 0;
    for (const std::set<FzKey>& group : given.groups) grouped += group.size();
    FUZZ_CHECK(grouped == readable);
    return 0;
}
