// Stands in for the main client in the updater's tests: writes its working folder and then
// each argument, one a line, to "radiz.record" beside its own file, and ends.
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    std::string folder(self, static_cast<size_t>(n));
    folder.erase(folder.find_last_of('/') + 1);
    char cwd[PATH_MAX] = {};
    if (!getcwd(cwd, sizeof cwd))
        return 1;
    const std::string temp = folder + "radiz.record.part";
    FILE* out = std::fopen(temp.c_str(), "w");
    if (!out)
        return 1;
    std::fprintf(out, "%s\n", cwd);
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    std::fclose(out);
    // Whole or not at all: the test reads the record as soon as it appears.
    return std::rename(temp.c_str(), (folder + "radiz.record").c_str()) == 0 ? 0 : 1;
}
