#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// A tiny benchmark registry: each bench file registers named cases; the main
// program runs those whose name contains the filter given on the command line.
namespace bench
{
struct Case
{
    std::string name;
    std::function<void()> run;
};

inline std::vector<Case>& registry()
{
    static std::vector<Case> cases;
    return cases;
}

struct Registrar
{
    Registrar (std::string name, std::function<void()> fn) { registry().push_back ({ std::move (name), std::move (fn) }); }
};

using Clock = std::chrono::steady_clock;

inline double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

// Prints one figure as "name: value unit" so the README table can quote it.
inline void report (const std::string& what, double value, const char* unit)
{
    std::printf ("%-60s %12.2f %s\n", what.c_str(), value, unit);
    std::fflush (stdout);
}
} // namespace bench

#define BENCH_CONCAT_INNER(a, b) a##b
#define BENCH_CONCAT(a, b) BENCH_CONCAT_INNER (a, b)
#define BENCH_CASE(name) \
    static void BENCH_CONCAT (benchFn_, __LINE__)(); \
    static const bench::Registrar BENCH_CONCAT (benchReg_, __LINE__) { name, &BENCH_CONCAT (benchFn_, __LINE__) }; \
    static void BENCH_CONCAT (benchFn_, __LINE__)()
