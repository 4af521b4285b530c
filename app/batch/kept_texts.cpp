// app/batch/kept_texts.cpp: texts that many entries share, kept once.
#include "app/batch/batch.h"

// The set's nodes never move, so neither do their strings' bytes.
const char* KeepText(KeptTexts* kept, const char* text) { return kept->texts.emplace(text).first->c_str(); }
