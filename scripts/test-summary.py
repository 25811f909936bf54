#!/usr/bin/env python3
"""Sums up the test command's runs from ctest's JUnit files.

Usage: test-summary.py NAME=FILE... [--failed-step NAME:WHAT]...

--failed-step names a step (set-up, configure, build, a run that left no
results) that failed; each counts as one failure.
Prints each run's counts, every failed test, every skipped test with the
reason it gave, and last one line: "N passed, N failed, N skipped".
Exits 1 when anything failed.

A skipped test's reason is what it printed: a line "SKIPPED: why" (the
scripts), or the message of GoogleTest's GTEST_SKIP() (the lines between
"...: Skipped" and "[  SKIPPED ]").
"""
import sys
import xml.etree.ElementTree as ElementTree

# ctest's own words for a skip; any other test that did not run (a failed
# fixture, a missing file) is a failure, as ctest counts it.
SKIP_MESSAGES = ("SKIP_RETURN_CODE=", "SKIP_REGULAR_EXPRESSION_MATCHED")


def skip_reason(output):
    lines = output.splitlines()
    for line in lines:
        if line.startswith("SKIPPED: "):
            return line[len("SKIPPED: "):].strip()
    reason, inside = [], False
    for line in lines:
        if line.startswith("[  SKIPPED ]"):
            break
        if inside and line.strip():
            reason.append(line.strip())
        if line.endswith(": Skipped"):
            inside = True
    return " ".join(reason) or "(it printed no reason)"


def read_run(path):
    """The run's passed names, failed names and (name, reason) skips."""
    passed, failed, skipped = [], [], []
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        name, status = case.get("name"), case.get("status")
        output = case.findtext("system-out") or ""
        if status == "run":
            passed.append(name)
        elif status == "disabled":
            skipped.append((name, "disabled"))
        elif status == "notrun":
            message = case.find("skipped").get("message", "")
            if message.startswith(SKIP_MESSAGES):
                skipped.append((name, skip_reason(output)))
            else:
                failed.append(f"{name} (not run: {output.strip() or message})")
        else:
            failed.append(name)
    return passed, failed, skipped


def main(arguments):
    runs, failed_steps = [], []
    while arguments:
        argument = arguments.pop(0)
        if argument == "--failed-step":
            failed_steps.append(arguments.pop(0))
        else:
            runs.append(argument.split("=", 1))
    totals = [0, 0, 0]
    print("== Summary of the test runs ==")
    for name, path in runs:
        try:
            passed, failed, skipped = read_run(path)
        except (OSError, ElementTree.ParseError):
            print(f"{name}: no test results")
            continue
        print(f"{name}: {len(passed)} passed, {len(failed)} failed, {len(skipped)} skipped")
        for test in failed:
            print(f"  failed:  {test}")
        for test, reason in skipped:
            print(f"  skipped: {test}: {reason}")
        for index, count in enumerate((len(passed), len(failed), len(skipped))):
            totals[index] += count
    for step in failed_steps:
        print(f"failed step: {step}")
    totals[1] += len(failed_steps)
    print(f"{totals[0]} passed, {totals[1]} failed, {totals[2]} skipped")
    return 1 if totals[1] else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
