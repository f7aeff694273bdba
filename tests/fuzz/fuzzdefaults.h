#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The longest input a target is given unless its command line says otherwise (-max_len=N).
// libFuzzer's own default, 4096 bytes, costs the readers here many times the time per run of a
// few hundred bytes, which already reach every state of their rules; the fuzzer then spends its
// time on length instead of variety. Call from LLVMFuzzerInitialize, which libFuzzer runs before
// it reads its flags.
inline void defaultMaxLen(int *argc, char ***argv, const char *flag)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return;
    static std::vector<char *> args;
    args.assign(*argv, *argv + *argc);
    args.push_back(const_cast<char *>(flag));
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

// Stops the run on a broken promise and names it, so that a finding explains itself.
#define REQUIRE(condition)                                                        \
    do {                                                                          \
        if (!(condition)) {                                                       \
            std::fprintf(stderr, "broken: %s (line %d)\n", #condition, __LINE__); \
            std::abort();                                                         \
        }                                                                         \
    } while (false)
