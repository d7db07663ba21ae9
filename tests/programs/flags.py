#!/usr/bin/env python3
"""Every program of the game answers --help and --version alike, and the flags the hosts share
are refused with the same words in each.

    flags.py VERSION_SOURCE NAME=COMMAND...

COMMAND is the program's command line before its own arguments (words split on spaces); NAME
is what the program calls itself. The version every program prints is the one in
VERSION_SOURCE (the C++ constant), so the Java host cannot drift from the native ones.
"""
import re
import subprocess
import sys
import tempfile

# What each program shares: the frame and the language rules (the hosts, the bot's language),
# a flag that takes a value, and the command words that come before the flags.
PROGRAMS = {
    "gumdroprush": {"frame": True, "lang": True, "valued": "--lang"},
    "gumdroprush-headless": {"frame": True, "lang": True, "valued": "--lang"},
    "JvmHost": {"frame": True, "lang": True, "valued": "--lang"},
    "gumdroprush-bot": {"lang": True, "valued": "--lang"},
    "gumdroprush-solver": {"valued": "--nodes"},
    "gumdroprush-collector": {"prefix": ["serve"], "valued": "--db"},
    "artgen": {"positional": True},
}

# The shared refusals: arguments, and the problem every program that takes the flag prints.
FRAME_CASES = [
    (["--frame", "10x10"], "--frame wants WxH with both sides 64..16384, not '10x10'"),
    (["--frame", "0x720"], "--frame wants WxH with both sides 64..16384, not '0x720'"),
    (["--frame", "720"], "--frame wants WxH with both sides 64..16384, not '720'"),
    (["--frame", "720x16385"], "--frame wants WxH with both sides 64..16384, not '720x16385'"),
    (["--frame", "-720x720"], "--frame wants WxH with both sides 64..16384, not '-720x720'"),
]
LANG_CASES = [
    (["--lang", "fr"], "--lang is zh or en, not 'fr'"),
    (["--lang", "ZH"], "--lang is zh or en, not 'ZH'"),
]


def run(command, args, scratch):
    # A scratch working folder: a program that wrongly went on to run leaves its files there,
    # not in the tree.
    return subprocess.run(command + args, cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=60)


def main():
    version = re.search(r'kGameVersion = "([^"]+)"', open(sys.argv[1], encoding="utf-8").read()).group(1)
    failures = []
    seen = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as scratch:
        for entry in sys.argv[2:]:
            name, command = entry.split("=", 1)
            command = command.split(" ")
            rules = PROGRAMS[name]
            seen.append(name)

            for ask in (["--help"], ["-h"], rules.get("prefix", []) + ["--help"]):
                done = run(command, ask, scratch)
                check(done.returncode == 0, f"{name} {' '.join(ask)}: status {done.returncode}: {done.stderr}")
                check(done.stdout.startswith("usage: "), f"{name} {' '.join(ask)}: usage on stdout: {done.stdout!r}")
                check(done.stderr == "", f"{name} {' '.join(ask)}: nothing on stderr: {done.stderr!r}")
            done = run(command, ["--version"], scratch)
            check(done.returncode == 0, f"{name} --version: status {done.returncode}: {done.stderr}")
            check(done.stdout == f"{name} {version}\n", f"{name} --version: {done.stdout!r}")

            refusals = []
            if rules.get("frame"):
                refusals += FRAME_CASES
            if rules.get("lang"):
                refusals += LANG_CASES
            if "valued" in rules:
                refusals.append(([rules["valued"]], f"{rules['valued']} needs a value"))
            if not rules.get("positional"):
                refusals.append((["--bogus"], "unknown option --bogus"))
            else:
                refusals.append(([], None))
            for args, problem in refusals:
                args = rules.get("prefix", []) + args
                done = run(command, args, scratch)
                what = f"{name} {' '.join(args)}"
                check(done.returncode == 2, f"{what}: status {done.returncode}, not 2")
                first = done.stderr.split("\n", 1)[0]
                if problem is None:
                    check(first.startswith(f"{name}: "), f"{what}: says what is wrong: {first!r}")
                else:
                    check(first == f"{name}: {problem}", f"{what}: {first!r}, not {name}: {problem!r}")
                check("usage: " in done.stderr, f"{what}: the usage follows the problem")
                check(done.stdout == "", f"{what}: nothing on stdout: {done.stdout!r}")

    for failure in failures:
        print("FAIL", failure)
    print(f"{len(seen)} programs: {' '.join(seen)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
