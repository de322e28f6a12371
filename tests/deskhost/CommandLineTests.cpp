// deskhost's options: values taken, mistakes refused with a reason.
#include "deskhost/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Hands argument lists to ParseCommandLine and checks either the options it fills in or the
// problem text it leaves. One test passes five options with their values and compares each field.
// The other runs six faulty lists, each with fresh Options and an empty problem, so a reason left
// by one list cannot satisfy the check on the next.
TEST(CommandLine, TakesEveryOption) {
    deskhost::Options options;
    std::string problem;
    ASSERT_TRUE(deskhost::ParseCommandLine({"--desktop", "d.ini", "--plugins", "C:\\p", "--log", "l.txt",
                                            "--snapshot", "s.png", "--after", "2.5"},
                                           options, problem))
        << problem;
    EXPECT_EQ(options.desktopPath, "d.ini");
    EXPECT_EQ(options.pluginDirectory, "C:\\p");
    EXPECT_EQ(options.logPath, "l.txt");
    EXPECT_EQ(options.snapshotPath, "s.png");
    EXPECT_DOUBLE_EQ(options.snapshotAfter, 2.5);
}

TEST(CommandLine, RefusesMistakesWithAReason) {
    // The faulty delays come with a --snapshot, so the value alone is at fault; without it they
    // would be mistakes of the "--after 3" kind as well.
    const std::vector<std::vector<std::string>> mistakes = {
        {"--snapshot"},                             // no value
        {"--snapshot", "s.png", "--after", "-1"},   // negative delay
        {"--snapshot", "s.png", "--after", "5s"},   // not a number
        {"--snapshot", "s.png", "--after", "1e9"},  // beyond an hour
        {"--after", "3"},                           // a delay for no snapshot
        {"--verbose"},                              // unknown
    };
    for (const auto& arguments : mistakes) {
        deskhost::Options options;
        std::string problem;
        EXPECT_FALSE(deskhost::ParseCommandLine(arguments, options, problem)) << arguments[0];
        EXPECT_FALSE(problem.empty());
    }
}

}  // namespace
