#pragma once
// A fuzz target: the reader's name and the body that takes one input (Data, Size).
//
//   RADIZ_FUZZ_TARGET(sgfImport)
//   {
//       ... Data, Size ...
//       return 0;
//   }
//
// The targets of a group are linked into one program (fuzz/fuzzMain.cpp), and each is started
// under its own name, fuzz_<name>, a link to that program. Each target file keeps its code in a
// namespace of its own: the files of a group are compiled in batches and linked together.

#include <cstddef>
#include <cstdint>

namespace fuzz {

using TTargetFunction = int (*)(const uint8_t* Data, size_t Size);

// Records a target under its name; a name given twice ends the program.
bool RegisterTarget(const char* Name, TTargetFunction Run);

} // namespace fuzz

#define RADIZ_FUZZ_TARGET(Name)                                                                    \
    static int Name##FuzzInput(const uint8_t* Data, size_t Size);                                  \
    [[maybe_unused]] static const bool Name##FuzzRegistered =                                      \
        ::fuzz::RegisterTarget(#Name, Name##FuzzInput);                                            \
    static int Name##FuzzInput(const uint8_t* Data, size_t Size)
