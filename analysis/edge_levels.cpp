// analysis/edge_levels.cpp: which cache level each of a probe's steps is the edge of.
//
// The k-th step is the edge of the k-th data or unified level when there
// are as many steps as levels. Otherwise each step takes the level whose
// nominal size is nearest, within a factor of two (a shared level only at
// or below its nominal size: this processor's share is never more than
// all of it); where two steps want one level the nearer has it. A level
// with no step is not found, and a step with no level is one that no
// reported cache explains. Reported sizes are often wrong, so a level's
// measured edge stands whatever its nominal size, and a nominal size more
// than a factor of two from its edge is marked.
#include <cstring>

#include "analysis/analysis.h"

namespace {

// How far a step's edge lies from a level's nominal size, in octaves; a
// negative figure when the level cannot take it.
double Distance(const ProbeStep& step, const ProbeLevel& level) {
    const double octaves = OctavesApart(level.nominalBytes, level.nominalBytes, step.edgeBytes[0], step.edgeBytes[1]);
    if (octaves > 1.0) return -1.0;
    if (level.sharedBy > 1 && step.edgeBytes[0] > level.nominalBytes) return -1.0;
    return octaves;
}

void Assign(ProbeFindings* findings, int32_t stepIndex, int32_t levelIndex) {
    findings->steps[stepIndex].level = findings->levels[levelIndex].level;
    findings->levels[levelIndex].step = stepIndex;
}

}  // namespace

void MapStepsToLevels(const PlatformCache* caches, int32_t count, ProbeFindings* findings) {
    PlatformCache levels[platformCacheMax];
    findings->levelCount = DataLevels(caches, count, levels);
    for (int32_t k = 0; k < findings->levelCount; k++) {
        ProbeLevel* level = &findings->levels[k];
        *level = ProbeLevel{};
        level->level = levels[k].level;
        memcpy(level->type, levels[k].type, sizeof level->type);
        level->nominalBytes = levels[k].bytes;
        level->sharedBy = levels[k].sharedBy;
        level->step = -1;
    }
    for (int32_t s = 0; s < findings->stepCount; s++) findings->steps[s].level = levelUnknown;
    if (findings->stepCount == findings->levelCount) {
        for (int32_t k = 0; k < findings->levelCount; k++) Assign(findings, k, k);
    } else {
        for (int32_t s = 0; s < findings->stepCount; s++) {
            int32_t nearest = -1;
            double nearestDistance = 0.0;
            for (int32_t k = 0; k < findings->levelCount; k++) {
                double distance = Distance(findings->steps[s], findings->levels[k]);
                if (distance >= 0.0 && (nearest < 0 || distance < nearestDistance)) {
                    nearest = k;
                    nearestDistance = distance;
                }
            }
            if (nearest < 0) continue;
            const int32_t rival = findings->levels[nearest].step;
            if (rival >= 0 && Distance(findings->steps[rival], findings->levels[nearest]) <= nearestDistance) continue;
            if (rival >= 0) findings->steps[rival].level = levelUnknown;
            Assign(findings, s, nearest);
        }
    }
    for (int32_t k = 0; k < findings->levelCount; k++) {
        ProbeLevel* level = &findings->levels[k];
        if (level->step < 0) continue;
        const ProbeStep& step = findings->steps[level->step];
        const LatencyPlateau& plateau = findings->plateaus[step.below];
        level->edgeBytes[0] = step.edgeBytes[0];
        level->edgeBytes[1] = step.edgeBytes[1];
        level->latencyNs = plateau.latencyNs;
        level->readGBs = plateau.readGBs;
        level->nominalOff =
            OctavesApart(level->nominalBytes, level->nominalBytes, step.edgeBytes[0], step.edgeBytes[1]) > 1.0;
    }
}

void FindProbeLevels(const ProbeCurve* curve, const PlatformCache* caches, int32_t count, ProbeFindings* findings) {
    *findings = ProbeFindings{};
    findings->plateauCount = FindPlateaus(curve, findings->plateaus, probePlateauMax);
    FindSteps(curve, findings);
    MapStepsToLevels(caches, count, findings);
}

void SetProbeEdges(CacheAnalysis* analysis, const ProbeFindings* findings) {
    analysis->probed = 1;
    for (int32_t k = 0; k < analysis->levelCount; k++) {
        LevelFigures* level = &analysis->levels[k];
        level->edgeBytes[0] = level->edgeBytes[1] = 0;
        for (int32_t j = 0; j < findings->levelCount; j++)
            if (findings->levels[j].level == level->level && findings->levels[j].step >= 0) {
                level->edgeBytes[0] = findings->levels[j].edgeBytes[0];
                level->edgeBytes[1] = findings->levels[j].edgeBytes[1];
            }
    }
}
