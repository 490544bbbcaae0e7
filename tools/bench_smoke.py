#!/usr/bin/env python3
"""Runs every benchmark group of a benchmark program once, briefly, each group in a
process of its own (some benchmarks fork and need a process with one thread), and
fails when a group cannot run: an error reported by a benchmark, a crash or a missing
guest routine. It checks that the benchmarks still run, not how fast they are."""
import argparse
import re
import subprocess
import sys

FAILURE_MARKS = ("ERROR OCCURRED", "Failed to find function")


def groups_of(program):
    names = subprocess.run([program, "--benchmark_list_tests=true"], check=True, capture_output=True,
                           text=True).stdout.split()
    groups = []
    for name in names:
        group = re.split(r"[:/]", name, maxsplit=1)[0]
        if group not in groups:
            groups.append(group)
    return groups


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--min-time", default="0.001")
    args = parser.parse_args()
    failed = []
    for group in groups_of(args.program):
        run = subprocess.run([args.program, f"--benchmark_filter=^{re.escape(group)}([:/]|$)",
                              f"--benchmark_min_time={args.min_time}"], capture_output=True, text=True)
        output = run.stdout + run.stderr
        if run.returncode != 0 or any(mark in output for mark in FAILURE_MARKS):
            failed.append(group)
            sys.stdout.write(f"--- {group}: exit {run.returncode}\n{output}\n")
    if failed:
        print("benchmark groups that did not run: " + ", ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
