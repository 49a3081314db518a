// The program of a group of fuzz targets. It is started under a target's name, fuzz_<name> (a
// link to it that the build makes), and fuzzes that target alone; libFuzzer starts it again by
// the same name when it forks or merges.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "fuzz/fuzzTarget.h"

namespace {

std::map<std::string, fuzz::TTargetFunction>& Targets()
{
    static std::map<std::string, fuzz::TTargetFunction> targets;
    return targets;
}

fuzz::TTargetFunction chosen = nullptr;

} // namespace

bool fuzz::RegisterTarget(const char* Name, TTargetFunction Run)
{
    if (!Targets().emplace(Name, Run).second) {
        std::fprintf(stderr, "fuzz: the target %s is defined twice\n", Name);
        std::abort();
    }
    return true;
}

extern "C" int LLVMFuzzerInitialize(int* /*Argc*/, char*** Argv)
{
    std::string name = (*Argv)[0];
    if (size_t slash = name.rfind('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::string prefix = "fuzz_";
    if (name.compare(0, prefix.size(), prefix) == 0)
        name.erase(0, prefix.size());
    auto target = Targets().find(name);
    if (target == Targets().end()) {
        std::fprintf(stderr, "fuzz: start this program as fuzz_<name>, the link the build makes;"
                             " its targets are:\n");
        for (const auto& [known, run] : Targets())
            std::fprintf(stderr, "  fuzz_%s\n", known.c_str());
        std::exit(2);
    }
    chosen = target->second;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    return chosen(Data, Size);
}

// The font library keeps what it looks up for each new text size beyond the reach of any
// pointer; that is its own, not the targets' (those that drive forms meet it).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
