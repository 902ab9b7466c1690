// Writes the benchmark's long score to a file, for whole-process runs.
#include <fstream>

#include "bench/LongScore.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::ofstream(argv[1], std::ios::binary) << tovrik::bench::LongScore(2000);
    return 0;
}
