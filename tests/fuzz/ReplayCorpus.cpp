// The fuzz target's seeds through the whole model in every ordinary build,
// without libFuzzer: each file of the folders named on the command line runs
// as one input, and any broken invariant fails the run, naming the file.

#include "fuzz/WholeModel.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int arg = 1; arg < argc; ++arg)
        for (const fs::directory_entry& entry : fs::directory_iterator(argv[arg]))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no seed files found\n");
        return 1;
    }
    int failures = 0;
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        try {
            velmar::test::RunWholeModel(bytes.data(), bytes.size());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", input.filename().string().c_str(), error.what());
            ++failures;
        }
    }
    std::printf("%zu seed files, %d failed\n", inputs.size(), failures);
    return failures == 0 ? 0 : 1;
}
