// Writes the fuzzing seeds into the folder named on the command line, one
// file per seed, so no binary corpus has to live in the repository.
//
//   kernmark_fuzz_seeds FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Seeds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 64;
    }
    std::filesystem::create_directories(argv[1]);
    int written = 0;
    for (const kernmark::fuzz::Seed& seed : kernmark::fuzz::MakeSeeds()) {
        std::ofstream f(std::string(argv[1]) + "/" + seed.name, std::ios::binary | std::ios::trunc);
        f.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
        if (!f) {
            std::fprintf(stderr, "cannot write seed %s\n", seed.name.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("%d seeds in %s\n", written, argv[1]);
    return 0;
}
