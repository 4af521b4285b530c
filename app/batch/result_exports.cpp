// app/batch/result_exports.cpp: a result set's outputs, in the one order run and show give them.
#include <cstdio>

#include "app/batch/batch.h"

bool ExportResultSet(const BatchOptions& options, const ResultRecord& record, bool cacheBlock) {
    if (!OutputsToStandardOutput(options)) {
        PrintMinimumTable(record, options.mflops);
        if (cacheBlock) PrintCacheBlock(record);
    }
    // A run cancelled before its entry leaves its files as it leaves the
    // log: none replaced by a partial run.
    if (!record.logged && !record.completed) {
        for (const QString* file : {&options.jsonFile, &options.bmpFile, &options.pngFile, &options.plotFile})
            if (!file->isEmpty())
                fprintf(stderr, "%s: Not written (run cancelled)\n", VisibleText(file->toUtf8()).constData());
        return false;
    }
    bool exported = true;
    if (ExportWanted(options.jsonFile, &exported) && !WriteJsonReport(options.jsonFile, record)) {
        SayFileFailure(options.jsonFile, "Cannot write JSON file");
        exported = false;
    }
    if (!SaveImages(options, &record)) exported = false;
    return exported;
}
