// app/batch/result_exports.cpp: a result set's outputs, in the one order run and show give them.
#include <cstdio>

#include "app/batch/batch.h"

bool ExportResultSet(const BatchOptions& options, const ResultRecord& record, bool cacheBlock) {
    if (!OutputsToStandardOutput(options)) {
        PrintMinimumTable(record, options.mflops);
        if (cacheBlock) PrintCacheBlock(record);
    }
    bool exported = true;
    if (ExportWanted(options.jsonFile, &exported) && !WriteJsonReport(options.jsonFile, record)) {
        SayFileFailure(options.jsonFile, "Cannot write JSON file");
        exported = false;
    }
    if (!SaveImages(options, &record)) exported = false;
    return exported;
}
