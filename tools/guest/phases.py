#!/usr/bin/env python3
"""Where the emulated guest's test time went, from the phase log its suite writes
(QZ_TEST_PHASE_LOG: tools/wine-run.sh's process start and end, tests/support/TestMain.cpp's
main start and end, each under a run's id).

Usage: phases.py LOG [COUNT]. Prints the COUNT slowest runs (default 8), each split into its
start (process to main), its tests (main), its end (main's return to the process's end), and
every run that never ended (ctest stopped it) with the phase it was in.
"""
import sys


def main():
    log, count = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 8
    runs = {}
    try:
        with open(log, encoding="utf-8", errors="replace") as f:
            for line in f:
                parts = line.rstrip("\n").split(" ", 3)
                if len(parts) < 3 or not parts[0].isdigit():
                    continue
                run = runs.setdefault(parts[1], {"what": parts[1]})
                run[parts[2]] = int(parts[0]) / 1000.0
                if parts[2] == "process-started" and len(parts) > 3:
                    run["what"] = parts[3]
    except OSError:
        print(f"phases: no log at {log}")
        return 0

    def span(run, a, b):
        return f"{run[b] - run[a]:6.1f}" if a in run and b in run else "     -"

    ended = [r for r in runs.values() if "process-started" in r and "process-ended" in r]
    ended.sort(key=lambda r: r["process-ended"] - r["process-started"], reverse=True)
    print(f"phases: {len(runs)} runs; the {min(count, len(ended))} slowest (seconds: start, tests, end, all):")
    for r in ended[:count]:
        print(f"  {span(r, 'process-started', 'main-entered')} {span(r, 'main-entered', 'main-left')}"
              f" {span(r, 'main-left', 'process-ended')} {span(r, 'process-started', 'process-ended')}  {r['what']}")
    for r in runs.values():
        if "process-ended" in r:
            continue
        phase = ("ending (main had returned)" if "main-left" in r else
                 "its tests" if "main-entered" in r else "starting (main never began)")
        print(f"phases: never ended, stopped while {phase}: {r['what']}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
