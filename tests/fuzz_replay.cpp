// Runs a fuzz target's check on every file of the given folders: its seed
// corpus and any cases a long fuzzing run has saved.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    int cases = 0;
    for (int k = 1; k < argc; ++k) {
        for (const auto& entry : std::filesystem::directory_iterator(argv[k])) {
            std::ifstream f(entry.path(), std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(f), {}};
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   bytes.size());
            ++cases;
        }
    }
    std::printf("%d cases replayed\n", cases);
    return cases > 0 ? 0 : 1;
}
