#!/usr/bin/env python3
"""Feeds the game, the collection server and the scenario runner damaged inputs: a real
preference file, a settings file, a real upload body and the scenario scripts, each mutated,
and fails on any crash, hang, sanitizer report, process left running or file left behind.

A seed and a case number name one input exactly: a failure prints the command that replays
it alone. CI runs a short pass under the sanitizers; longer runs are by hand (docs/fuzz.md).
"""
import argparse
import ctypes
import glob
import json
import multiprocessing
import os
import random
import shutil
import sys
import tempfile
import time
import traceback

import mutate
from targets import Collector, Failure, Tools, check_output_clean

TARGETS = ["prefs", "settings", "upload", "script"]
GAME_KEYS = ["continue", "isContinue", "isStartOrNot", "isFirstTime", "curlevel", "curScore",
             "LevelStartScore", "historyTotalScore", "historyTimeScore", "historyStepScore", "numBombs",
             "NumBombLeft", "NumPaintLeft", "NumRefreshLeft", "NumLightningLeft", "itemLabel", "isBuyOver",
             "isFirstDraw", "lasttimeinday", "popuphelp", "givebomb", "isNewGiftHave", "isNewGiftPopup",
             "popup_flag_gift", "isEveryPopup"]
BASE_SETTINGS = {"maker_url": "https://gumdroprush.example/", "analytics_url": "http://127.0.0.1:1/collect/",
                 "analytics_signing_constant": "gd7Rk2Qm", "analytics_separator": "#sep#|"}
# Plays a little on whatever the store holds: the menu (its start button) or the classic
# board, taps across the board's cells, the background and back, an exit save, and a second
# launch that reads it all back.
BOARD_TAPS = "".join(f"tap {32 + 64 * col} {138 + 64 * row}\nframes 20\n" for row, col in
                     [(0, 0), (0, 5), (1, 2), (2, 8), (3, 4), (4, 1), (5, 6), (6, 3), (7, 9), (9, 9)])
PLAY = ("boot\nwait 3\n" + BOARD_TAPS + "background\nforeground\nwait 1\nquit\nboot\nframes 30\nquit\n").encode()
BODIES_PER_CASE = 6
PR_SET_CHILD_SUBREAPER = 36


class Seeds:
    """The originals every case mutates, made once from the real programs."""

    def __init__(self, tools, scenarios, folder):
        self.preferences = self.played_preferences(tools, folder)
        self.upload = self.real_upload(tools, folder)
        self.settings = json.dumps(BASE_SETTINGS, indent=2).encode()
        self.scripts = []
        for path in sorted(glob.glob(os.path.join(scenarios, "*.scn")) + glob.glob(os.path.join(scenarios, "errors", "*.scn"))):
            with open(path, "rb") as f:
                self.scripts.append((os.path.basename(path), f.read()))
        if not self.scripts:
            raise SystemExit(f"no scenario scripts in {scenarios}")

    @staticmethod
    def played_preferences(tools, folder):
        data = os.path.join(folder, "played")
        os.mkdir(data)
        tools.run_runner("making the seed preference file", PLAY, ["--data", data, "--start", "classic"], allowed=(0,))
        with open(os.path.join(data, "UserDefault.xml"), "rb") as f:
            return f.read()

    @staticmethod
    def real_upload(tools, folder):
        bodies = os.path.join(folder, "bodies")
        os.mkdir(bodies)
        collector = Collector(tools, folder)
        refused = collector.start(["--save-bodies", bodies])
        if refused:
            raise SystemExit(f"the collector did not start: {refused}")
        settings = os.path.join(folder, "seed-settings.json")
        with open(settings, "w") as f:
            json.dump(dict(BASE_SETTINGS, analytics_url=f"http://127.0.0.1:{collector.port}/collect/"), f)
        try:
            tools.run_runner("making the seed upload", b"boot\nframes 2\nnet\nquit\n", ["--settings", settings],
                             allowed=(0,))
        finally:
            collector.stop("the seed collector")
        found = sorted(glob.glob(os.path.join(bodies, "*")))
        if not found:
            raise SystemExit("the game's upload never reached the collector")
        with open(found[0], "rb") as f:
            return f.read()


def options_of(script):
    for line in script.split(b"\n"):
        if line.startswith(b"# options: "):
            return line[len(b"# options: "):].decode().split()
    return []


def keep(name, data):
    """With --save, every input is also written there, for a look or a replay by hand."""
    if _state.get("save"):
        with open(os.path.join(_state["save"], name), "wb") as f:
            f.write(data)
    return data


def fuzz_prefs(rng, tools, seeds, folder, number):
    data = os.path.join(folder, "data")
    os.mkdir(data)
    with open(os.path.join(data, "UserDefault.xml"), "wb") as f:
        f.write(keep(f"prefs-{number}.xml", mutate.mutate_preferences(rng, seeds.preferences, GAME_KEYS)))
    # The backup beside it is read when the file does not parse: damaged too, now and then.
    if rng.random() < 0.5:
        with open(os.path.join(data, "UserDefault.backup.xml"), "wb") as f:
            f.write(keep(f"prefs-{number}.backup.xml", mutate.mutate_preferences(rng, seeds.preferences, GAME_KEYS)))
    start = ["--start", "classic"] if rng.random() < 0.7 else []
    tools.run_runner("the game on a damaged preference file", PLAY, ["--data", data, *start], allowed=(0,))
    return "played"


def fuzz_settings(rng, tools, seeds, folder, number):
    path = os.path.join(folder, "settings.json")
    with open(path, "wb") as f:
        f.write(keep(f"settings-{number}.json", mutate.mutate_json_document(rng, seeds.settings)))
    tools.run_runner("the game with damaged settings", b"boot\nframes 30\nquit\n", ["--settings", path], allowed=(0,))
    collector = Collector(tools, folder)
    refused = collector.start(["--settings", path])
    if refused is None:
        collector.stop("the collector with damaged settings")
        return "collector took them"
    out, err = refused
    check_output_clean("the collector with damaged settings", err)
    if "settings:" not in err:
        raise Failure(f"the collector refused damaged settings without saying why: {out}\n{err}")
    return "collector refused them"


def fuzz_upload(rng, tools, seeds, folder, number):
    collector = Collector(tools, folder)
    refused = collector.start()
    if refused:
        raise Failure(f"the collector did not start: {refused}")
    statuses = []
    try:
        for n in range(BODIES_PER_CASE):
            body = keep(f"upload-{number}-{n}.json", mutate.mutate_json_document(rng, seeds.upload))
            try:
                status, _ = collector.post(body)
            except OSError as e:
                raise Failure(f"body {n}: no answer from the collector ({e}); alive: {collector.alive()}")
            if status >= 500:
                raise Failure(f"body {n}: the collector answered {status}")
            statuses.append(status)
    finally:
        collector.stop("the collector after damaged bodies")
    return "answers " + ",".join(str(s) for s in sorted(set(statuses)))


def fuzz_script(rng, tools, seeds, folder, number):
    name, original = rng.choice(seeds.scripts)
    script = keep(f"script-{number}.scn", mutate.mutate_script(rng, original.decode("utf-8", "surrogateescape"), GAME_KEYS))
    status, _ = tools.run_runner(f"the runner on a damaged {name}", script, options_of(original))
    return f"exit {status}"


FUZZERS = {"prefs": fuzz_prefs, "settings": fuzz_settings, "upload": fuzz_upload, "script": fuzz_script}

# --- the worker pool ------------------------------------------------------------------------

_state = {}


def start_worker(tools, seeds, save=None):
    # Whatever a runner leaves running is re-parented here instead of to init, where the
    # check for processes left behind finds it.
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    _state.update(tools=tools, seeds=seeds, save=save)


def run_case(job):
    seed, number, target = job
    rng = random.Random(f"{seed}/{number}/{target}")
    folder = tempfile.mkdtemp(prefix="gr-fuzz-")
    started = time.monotonic()
    try:
        outcome = FUZZERS[target](rng, _state["tools"], _state["seeds"], folder, number)
        return number, target, None, outcome, time.monotonic() - started
    except Failure as e:
        return number, target, str(e), None, time.monotonic() - started
    except Exception:  # a fault of the fuzzer itself: report it with the case that hit it
        return number, target, "the fuzzer failed:\n" + traceback.format_exc(), None, time.monotonic() - started
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runner", required=True)
    parser.add_argument("--collector", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--scenarios", default=os.path.join(here, "..", "..", "tests", "scenarios"))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--cases", type=int, default=40, help="cases per target")
    parser.add_argument("--targets", default=",".join(TARGETS))
    parser.add_argument("--only", type=int, help="replay this one case number")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--timeout", type=float, default=120.0, help="seconds one program may take")
    parser.add_argument("--save", help="also write every input into this folder")
    args = parser.parse_args()
    targets = [t for t in args.targets.split(",") if t]
    unknown = set(targets) - set(FUZZERS)
    if unknown:
        parser.error(f"unknown targets: {', '.join(sorted(unknown))}")

    tools = Tools(args.runner, args.collector, args.resources, args.timeout)
    numbers = [args.only] if args.only is not None else range(args.cases)
    jobs = [(args.seed, n, t) for n in numbers for t in targets]
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="gr-fuzz-seeds-") as folder:
        start_worker(tools, None)
        seeds = Seeds(tools, args.scenarios, folder)
        with multiprocessing.get_context("fork").Pool(args.jobs, start_worker, (tools, seeds, args.save)) as pool:
            results = list(pool.imap_unordered(run_case, jobs))
    failures = sorted(r for r in results if r[2])
    outcomes = {}
    for _, target, _, outcome, _ in results:
        if outcome:
            outcomes.setdefault(target, {}).setdefault(outcome, 0)
            outcomes[target][outcome] += 1
    for target in targets:
        print(f"{target}: " + ", ".join(f"{k} x{v}" for k, v in sorted(outcomes.get(target, {}).items())))
    slowest = max(results, key=lambda r: r[4]) if results else None
    print(f"{len(results)} cases, {len(failures)} failed, {time.monotonic() - started:.1f} s"
          + (f"; slowest {slowest[1]} #{slowest[0]} {slowest[4]:.1f} s" if slowest else ""))
    for number, target, message, _, _ in failures:
        print(f"\nFAILED {target} #{number}: {message}\n  replay: {sys.argv[0]} --runner {args.runner} "
              f"--collector {args.collector} --resources {args.resources} --seed {args.seed} "
              f"--targets {target} --only {number}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
