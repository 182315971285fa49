#pragma once
// A program run to its end as a person runs it, from the exec on: its exit code, its wall time
// and its own peak resident memory, which the kernel still holds as the program exits (read
// there: a child's ru_maxrss would count the memory of the process it was forked from).

#include <string>
#include <vector>

namespace arbook::bench {

struct ProgramRun {
    int exitCode = -1;  // -1: it did not exit by itself
    double seconds = 0;
    long peakKilobytes = 0;
    std::string problem;  // why it could not run, else empty
};

// arguments[0] is the program's path; what it prints goes nowhere.
ProgramRun RunProgram(const std::vector<std::string>& arguments);

}  // namespace arbook::bench
