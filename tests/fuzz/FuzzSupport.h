#pragma once
// What every fuzz target shares: a headless application made once, dialogs answered by themselves,
// a scratch folder, and a check that stops the run loudly when a reader breaks its promise.
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// A folder of this process for readers that take a path; removed at exit.
QString FuzzScratchFolder();

[[noreturn]] void FuzzFail(const char *check, const QString &detail);
#define FUZZ_CHECK(cond, detail)                                                                                       \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            FuzzFail(#cond, detail);                                                                                   \
    } while (0)
