#pragma once
#include "chips/catalogue.h"
#include "cli/cli_console.h"
#include "cli/cli_options.h"
#include "ops/production/bench_station.h"

#include <QString>

// program on a bench: several programmers at once (--port given more than
// once, or --all-ports), or chip after chip (--repeat), each programmer on
// its own chip through a station of its own, with serial numbers from one
// state file and one log. A line per programmer shows where it is (redrawn in
// place on a terminal); each chip's end is printed as it comes; at the end a
// summary: passed, failed, per programmer, chips per hour. The exit status
// is 0 when every chip passed, else the highest of the programmers' (130
// when interrupted). The file was checked by the caller, which loaded it.
int RunProgramOnBench(const CliOptions& options, const ChipEntry& chip, const ProductionPlan& plan,
                      CliConsole& console, bool terminal);

// A programmer's line: its device, then where it is (the status without the
// percentage, and the percentage), at most `width` characters.
QString StationLine(const QString& device, const StationView& view, int width);
