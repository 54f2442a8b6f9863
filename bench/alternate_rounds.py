"""Two builds of the engine set beside each other in one session: the
speed issue's figures (decal frames and the Wildroam frame against the SDL2
peer, the headless game frame against a memcpy and against SDL2's blitter),
old and new build alternating round by round, medians over the rounds, each
ratio taken within its own run. Prints a Markdown table and the load average
before and after. Run from the repository root with both builds' bench_peer
and bench_game built:

    /usr/bin/python3 bench/alternate_rounds.py OLD_BUILD NEW_BUILD [ROUNDS]

e.g. OLD_BUILD build/old (the same benchmark sources built against the older
engine) and NEW_BUILD build/dev.
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
PEER_FILTER = "BM_Decals/who:[12]/small:1|BM_Frame/who:[12]|BM_HeadlessFrame"


def run(cmd, out):
    subprocess.run(cmd + ["--benchmark_out=" + out, "--benchmark_out_format=json"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=ROOT)
    with open(out) as f:
        return {b["name"]: b for b in json.load(f)["benchmarks"] if b.get("run_type") == "iteration"}


def one_round(build, tmp):
    peer = run(["bash", "tests/tools/xvfb-session.sh", os.path.join(build, "bench/peer/bench_peer"),
                "--benchmark_filter=" + PEER_FILTER, "--benchmark_min_time=0.5"], os.path.join(tmp, "peer.json"))
    game = run([os.path.join(build, "bench/bench_game"), "--benchmark_filter=BM_GameFrameHeadless",
                "--benchmark_min_time=0.3"], os.path.join(tmp, "game.json"))
    pt = "/process_time/real_time"
    figures = {}
    for n in (10000, 50000):
        ours = peer["BM_Decals/who:1/small:1/decals:%d%s" % (n, pt)]
        sdl = peer["BM_Decals/who:2/small:1/decals:%d%s" % (n, pt)]
        figures["%dk decals, wall" % (n // 1000)] = ours["real_time"] / sdl["real_time"]
        figures["%dk decals, thread CPU per decal" % (n // 1000)] = \
            ours["cpu_ns_per_decal"] / sdl["cpu_ns_per_decal"]
        figures["%dk decals, thread ns per decal" % (n // 1000)] = ours["cpu_ns_per_decal"]
    ours, sdl = peer["BM_Frame/who:1" + pt], peer["BM_Frame/who:2" + pt]
    figures["Wildroam gl33 frame, wall"] = ours["real_time"] / sdl["real_time"]
    figures["Wildroam gl33 frame, process CPU"] = ours["cpu_time"] / sdl["cpu_time"]
    figures["headless frame vs SDL2 blitter"] = peer["BM_HeadlessFrame"]["x_ref"]
    figures["headless frame, us"] = peer["BM_HeadlessFrame"]["ns"] / 1000.0
    figures["SDL2 blitter frame, us"] = peer["BM_HeadlessFrame"]["ref_ns"] / 1000.0
    figures["headless standing vs memcpy"] = game["BM_GameFrameHeadless/walking:0"]["x_ref"]
    figures["headless walking vs memcpy"] = game["BM_GameFrameHeadless/walking:1"]["x_ref"]
    return figures


def main():
    old, new = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    load0 = os.getloadavg()
    results = {old: [], new: []}
    with tempfile.TemporaryDirectory() as tmp:
        for r in range(rounds):
            for build in (old, new):
                results[build].append(one_round(build, tmp))
                print("round %d %s done, load %.1f" % (r + 1, build, os.getloadavg()[0]), file=sys.stderr)
    load1 = os.getloadavg()
    print("| Measure | Before | After | Before, each round | After, each round |")
    print("|---|---|---|---|---|")
    for key in results[old][0]:
        a = [f[key] for f in results[old]]
        b = [f[key] for f in results[new]]
        each = lambda v: ", ".join("%.3g" % x for x in v)  # noqa: E731
        print("| %s | %.3g | %.3g | %s | %s |" % (key, statistics.median(a), statistics.median(b), each(a), each(b)))
    print("\nload average (1, 5, 15 min): before %.1f %.1f %.1f, after %.1f %.1f %.1f" % (load0 + load1))


if __name__ == "__main__":
    main()
