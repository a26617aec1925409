// Writes the fuzzing seeds of the conversion run into the folder named on
// the command line, one file per seed, so no binary corpus has to live in
// the repository.
//
//   kernmark_fuzz_seeds FOLDER

#include <cstdio>

#include "FuzzFiles.h"
#include "Seeds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 64;
    }
    return kernmark::fuzz::WriteSeeds(kernmark::fuzz::MakeSeeds(), argv[1]);
}
