// Runs a fuzz target's check on every file of the given folders: its seed
// corpus and any cases a long fuzzing run has saved.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// The program a target's case is made for; null for a target whose cases
// are made for none, "" for a case made for no program.
extern "C" const char* KonzolFuzzProgramOf(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    int cases = 0, misnamed = 0;
    for (int k = 1; k < argc; ++k) {
        for (const auto& entry : std::filesystem::directory_iterator(argv[k])) {
            std::ifstream f(entry.path(), std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(f), {}};
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
            // A case named for a program (wordlines, wordlines-unreadable) runs that one.
            const std::string name = entry.path().filename().string();
            const char* program = KonzolFuzzProgramOf(data, bytes.size());
            if (program != nullptr && name.size() != 40 &&
                name.substr(0, name.find('-')) != program) {
                std::fprintf(stderr, "%s runs %s\n", name.c_str(), *program ? program : "nothing");
                ++misnamed;
            }
            LLVMFuzzerTestOneInput(data, bytes.size());
            ++cases;
        }
    }
    std::printf("%d cases replayed\n", cases);
    return cases > 0 && misnamed == 0 ? 0 : 1;
}
