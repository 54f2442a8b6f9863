#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each one in
# turn for SECONDS (default 60), starting from its committed seeds in
# tests/fuzz/corpus/<name>/. New inputs the fuzzer keeps go to
# build/fuzz/corpus/<name>/, findings to build/fuzz/findings/. Exits non-zero
# on the first finding (crash, leak, sanitizer report, timeout, or an
# allocation far beyond what the input can justify).
#
#   bash scripts/fuzz.sh 1200            # twenty minutes per target
#   bash scripts/fuzz.sh 600 fuzz_png    # one target
#   bash scripts/fuzz.sh --runs 200000   # a fixed search: seed 1, that many
#                                        # inputs each, from the seeds alone
#
# The test command uses --runs: the same inputs on every machine, so a run
# that passed here passes there, and a finding can be had again at will.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

runs=""
if [ "${1:-}" = "--runs" ]; then
  runs="${2:?fuzz.sh: --runs wants a count}"
  shift 2
  limit=(-seed=1 -runs="$runs")
else
  seconds="${1:-60}"
  shift || true
  limit=(-max_total_time="$seconds")
fi
build="$root/build/fuzz"

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMENFORGE_FUZZ=ON \
  -DLUMENFORGE_BUILD_GAME=OFF -DLUMENFORGE_BUILD_TOOLS=OFF -DLUMENFORGE_BUILD_EXAMPLES=OFF \
  -DLUMENFORGE_BUILD_TESTS=OFF -DLUMENFORGE_BUILD_BENCH=OFF -DLUMENFORGE_BUILD_DOCS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/tests/fuzz/fuzz_*; do
    [ -x "$exe" ] && [ -f "$exe" ] && targets+=("$(basename "$exe")")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz.sh: no fuzz targets were built" >&2; exit 1; }

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/findings"

for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  seeds="$root/tests/fuzz/corpus/$name"
  work="$build/corpus/$name"
  if [ -n "$runs" ]; then
    # Inputs kept by earlier searches would change what this one tries.
    work="$build/corpus-fixed/$name"
    rm -rf "$work"
    # A target whose every input reads files from disk and decodes images
    # runs a share of the search: tests/fuzz/<target>.share holds the divisor.
    share=1
    [ -f "$root/tests/fuzz/$target.share" ] && share=$(cat "$root/tests/fuzz/$target.share")
    limit=(-seed=1 -runs=$((runs / share)))
    echo "== $target: $((runs / share)) inputs from seed 1 =="
  else
    echo "== $target: $seconds s =="
  fi
  mkdir -p "$work"
  # Inputs are a few KiB; an allocation of 64 MiB or a resident size of
  # 1 GiB is out of all proportion to them.
  if ! "$build/tests/fuzz/$target" "${limit[@]}" -timeout=10 \
      -malloc_limit_mb=64 -rss_limit_mb=1024 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$target-" "$work" "$seeds" 2>"$build/$target.log"; then
    tail -n 60 "$build/$target.log" >&2
    echo "fuzz.sh: $target found a problem; the input is in $build/findings/" >&2
    exit 1
  fi
  grep -E '^(#[0-9]+ +DONE|stat::)' "$build/$target.log" || tail -n 3 "$build/$target.log"
done
echo "fuzz.sh: no findings"
