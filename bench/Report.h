// The one table the benchmark prints and writes to results.md: a row per
// figure, each candidate against a baseline measured in the same run.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Row {
    std::string figure;
    std::string candidate;
    std::string baseline;
    std::string ratio;    // candidate / baseline, or "-"
    std::string target;   // the target the figure is held to, or "report"
    std::string verdict;  // "met", "MISSED", "-" or why it could not be measured
};

std::string Duration(double seconds);  // "12.3 us", or in ms from 10 ms on
std::string Milli(double seconds);     // "4.56 ms"
std::string Fixed(double value, int decimals);
std::string Ratio(double ratio);  // "1.23"
std::string Verdict(bool met);

class Report {
public:
    void add(Row row);
    // Says aloud as soon as a figure is known, so a long run shows progress.
    void note(const std::string& line);
    const std::vector<Row>& rows() const { return rows_; }
    std::string table() const;
    std::vector<std::string> missed() const;

private:
    std::vector<Row> rows_;
};

// Date and time, processor, cores, memory and the Wine under which it ran.
std::string MachineDescription();
std::string Today();

}  // namespace bench
