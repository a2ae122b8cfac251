#pragma once
// A benchmark's headline figures: the lines `make bench` gathers into its one-screen
// summary (bench/summary). Each is "headline<TAB>what<TAB>figure" on standard output;
// everything else a benchmark prints goes to its log only.
//
//   headline("Enter to filled grid, 1,000 rows", "median %.1f ms (target <= 40)", ms);
#include <cstdarg>
#include <cstdio>

[[gnu::format(printf, 2, 3)]] inline void headline(const char *what, const char *format, ...)
{
    char figure[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(figure, sizeof figure, format, args);
    va_end(args);
    std::printf("headline\t%s\t%s\n", what, figure);
    std::fflush(stdout);
}
