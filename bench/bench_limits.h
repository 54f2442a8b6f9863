#pragma once

// The machine's limits, measured in the benchmark's own process alongside the
// primitive: each iteration runs a batch of the primitive, then a batch of
// the reference (a memcpy or fill of the same bytes, or the per-pixel path),
// timing both on the thread's CPU clock, so that other work on a shared
// machine hits both alike. Counters:
//   x_ref    primitive time / reference time (lower is better; 1 is the limit)
//   pct_ref  reference time / primitive time in percent: the share of the
//            reference's bandwidth the primitive reaches
//   ns       CPU time of one primitive call
//   ref_ns   CPU time of one reference call
// The Time column is the time of a whole iteration (both batches).

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>

namespace lfbench {

inline double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Calls per batch: enough for a batch of about 200 microseconds, so the clock
// readings (a system call each) cost little beside it. Warmed up first, so
// that first-touch costs do not make the batch too small.
template <class Body>
int64_t BatchSize(Body& body) {
    for (int i = 0; i < 3; i++) body();
    int64_t n = 1;
    for (;;) {
        const double t0 = CpuSeconds();
        for (int64_t i = 0; i < n; i++) {
            body();
            benchmark::ClobberMemory();
        }
        const double t = CpuSeconds() - t0;
        if (t >= 200e-6 || n >= (int64_t(1) << 20)) return n;
        n *= 2;
    }
}

template <class Body, class Reference>
void MeasureAgainst(benchmark::State& state, Body&& body, Reference&& reference) {
    const int64_t batch = BatchSize(body);
    double primitive = 0.0, ref = 0.0;
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        for (int64_t i = 0; i < batch; i++) {
            body();
            benchmark::ClobberMemory();
        }
        const double t1 = CpuSeconds();
        for (int64_t i = 0; i < batch; i++) {
            reference();
            benchmark::ClobberMemory();
        }
        const double t2 = CpuSeconds();
        primitive += t1 - t0;
        ref += t2 - t1;
    }
    const double calls = double(state.iterations()) * double(batch);
    if (calls == 0.0 || primitive <= 0.0 || ref <= 0.0) return;
    state.counters["x_ref"] = primitive / ref;
    state.counters["pct_ref"] = 100.0 * ref / primitive;
    state.counters["ns"] = 1e9 * primitive / calls;
    state.counters["ref_ns"] = 1e9 * ref / calls;
}

} // namespace lfbench
