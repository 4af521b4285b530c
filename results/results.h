// results/results.h: results files, what the other folders may use.
//
// Contents, by the file that defines them:
//   log_writer.cpp  WriteLogEntry
#pragma once

#include <cstdint>

// Appends the run in the shared records to the results log; returns 1 when
// the entry was written, 0 when the file could not be opened or filled.
int WriteLogEntry();
