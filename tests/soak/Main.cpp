// soak --gtest_filter=Soak.Meterra [--calls=N] [--seconds=S] [--cycles=N] [--seed=N]
// One plug-in per process: the failure injection serves one DLL at a time.
#include "tests/soak/Soak.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    soaktest::Options& options = soaktest::CurrentOptions();
    for (int i = 1; i < argc; ++i) {
        const char* value = std::strchr(argv[i], '=');
        const std::string name(argv[i],
                               value ? static_cast<size_t>(value - argv[i]) : std::strlen(argv[i]));
        if (value == nullptr || value[1] == '\0') {
            if (name == "--seed") continue;  // an empty SOAK_SEED: a fresh one
            std::fprintf(stderr, "soak: %s needs a value\n", argv[i]);
            return 2;
        }
        ++value;
        if (name == "--calls")
            options.calls = std::strtol(value, nullptr, 10);
        else if (name == "--seconds")
            options.seconds = std::strtod(value, nullptr);
        else if (name == "--cycles")
            options.cycles = std::atoi(value);
        else if (name == "--seed") {
            options.seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 0));
            options.seedGiven = true;
        } else {
            std::fprintf(stderr, "soak: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}
