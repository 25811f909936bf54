#pragma once
// A benchmark that measures each phase in a fresh process of itself, so
// that every phase starts as a program starts: from exec, with nothing
// loaded or warmed up. The driver starts `PROGRAM --phase NAME START`
// (START its clock just before the start); the phase prints its figures as
// "name value" lines on standard output.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// CLOCK_MONOTONIC, in seconds: the same clock in the driver and its phases.
double wallNow();

// One figure of a phase, as a "name value" line on standard output.
void report(const char* name, double value);

using Figures = std::map<std::string, double>;

// Runs a program to its end; its "name value" lines, and the wall time from
// just before its start to its end as "elapsed_s". Throws when it cannot be
// started or does not exit with 0.
Figures runProcess(std::vector<std::string> arguments);

// This program's own file, from /proc/self/exe.
std::string selfPath();

// This program, as a phase.
Figures runPhaseProcess(const std::string& phase);

double median(std::vector<double> values);

// The median of each figure over `runs` processes of the phase.
Figures medianOf(const std::string& phase, int runs);

// A phased benchmark's main: `PROGRAM --phase NAME START` runs the phase
// (given its name and START), `PROGRAM [--runs N]` the driver with N runs
// (default `defaultRuns`); a failure is one line on standard error, naming
// the program, and exit code 1.
int phasedMain(int argc, char** argv, const char* program, int defaultRuns,
               const std::function<int(const std::string&, double)>& phase,
               const std::function<int(int)>& drive);

}  // namespace bench
