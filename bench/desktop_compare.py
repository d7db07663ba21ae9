#!/usr/bin/env python3
"""Measures the desktop window host under a virtual X server against the recorded goals.

    bench/desktop_compare.py [--build DIR] [--rounds N] [--frame WxH] [--renderer auto|gl|software]

Each round starts the game afresh (a new data folder, a fixed clock) several times. CPU is the
whole process's, every thread (the renderer's workers, SDL's, the store's): what the player's
machine pays.

  menu    exec to the first drawn frame; CPU in the first 3 s; CPU on the menu with its
          ambient animation (seconds 4 to 9); peak RSS
  board   CPU on a still classic board (seconds 8 to 13; its mascots breathe)
  play    CPU while a script plays the classic board, a tap every 2 s (seconds 6 to 16; the
          board opens at second 2)
  hidden  the window unmapped at second 4: CPU, seconds 5 to 10
  heap    peak heap (heaptrack's peak heap memory consumption) over 6 s on the menu

The goals are the figures recorded for the peer games of the same kind, measured the same way
on the same kind of machine; those games are not run here. CPU times are read from
/proc/PID/task/TID/schedstat (nanoseconds on a CPU), so they are exact whatever the load,
while start-up is wall time and moves with the load: compare rounds, not single runs.

Needs xvfb-run, xdotool (hiding the window) and heaptrack (the heap); a figure whose tool is
missing is left out. Runs itself under xvfb-run when there is no DISPLAY.
"""
import argparse
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

CLOCK = "1798027200"  # the scenarios' fixed day, so every round sees the same menu

# (key, label, goal, where the goal comes from)
GOALS = [
    ("startup_ms", "start-up to first frame (ms)", 167.0, "first paint, median, of the recorded game"),
    ("peak_rss_mb", "peak RSS on the menu (MB)", min(108.0, 1.2 * 81.0), "below 108 MB and within 1.2 x 81 MB"),
    ("heap_mb", "peak heap (MB)", 15.0, "under 15 MB (recorded: 4.5 and 9.7 MB)"),
    ("cpu_3s_s", "CPU, first 3 s (s)", 0.140, "the recorded 0.14 s (aim: 0.06 s)"),
    ("board_pct", "CPU, still classic board (% of a core)", 1.0, "1 % (recorded peers: 0.0)"),
    ("menu_pct", "CPU, menu with its animation (% of a core)", 3.0, "3 % (recorded peers: 0.0)"),
    ("play_pct", "CPU, play with a tap every 2 s (% of a core)", 5.8, "the recorded 5.8 %"),
    ("hidden_pct", "CPU while hidden (% of a core)", 1.0, "under 1 %"),
]
# Measured and shown, with no recorded goal: where the whole-process figures come from.
EXTRA = [
    ("main_3s_s", "main thread's CPU, first 3 s (s)"),
    ("menu_main_pct", "main thread's CPU, menu (% of a core)"),
    ("board_main_pct", "main thread's CPU, still board (% of a core)"),
]
# The first 3 s aim lower than their goal.
AIMS = {"cpu_3s_s": 0.060}
RENDERER = []  # extra arguments naming the renderer, from --renderer


def thread_cpu_seconds(pid, tid):
    try:
        with open("/proc/%d/task/%d/schedstat" % (pid, tid)) as f:
            return int(f.read().split()[0]) / 1e9
    except OSError:
        return None


def process_cpu_seconds(pid):
    total = 0.0
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return None
    for tid in tasks:
        value = thread_cpu_seconds(pid, int(tid))
        if value is not None:
            total += value
    return total


def peak_rss_mb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def children_running(pid, exe):
    """The processes whose parent is `pid` and whose program is `exe`."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
            if parent == pid and os.path.realpath("/proc/%s/exe" % entry) == os.path.realpath(exe):
                found.append(int(entry))
        except (OSError, ValueError, IndexError):
            continue
    return found


class Game:
    """One run of the window host; its standard error is read on a thread of its own."""

    def __init__(self, exe, frame, extra=(), wrapper=()):
        self.data = tempfile.mkdtemp(prefix="gr-compare-")
        command = (list(wrapper) + [exe, "--frame", frame, "--clock", CLOCK, "--data", self.data] + RENDERER +
                   list(extra))
        self.first_frame = None
        self.lines = []
        self.started = time.clock_gettime(time.CLOCK_MONOTONIC)
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stderr:
            self.lines.append(line.rstrip("\n"))
            m = re.search(r"first frame drawn .* monotonic ([0-9.]+) s", line)
            if m and self.first_frame is None:
                self.first_frame = float(m.group(1))
            # Builds before the monotonic stamp give the process age only (10 ms steps).
            m = re.search(r"first frame drawn .*process age ([0-9.]+) ms\)$", line)
            if m and self.first_frame is None:
                self.first_frame = self.started + float(m.group(1)) / 1000.0

    def at(self, seconds):
        """Sleeps until `seconds` after the exec."""
        left = self.started + seconds - time.clock_gettime(time.CLOCK_MONOTONIC)
        if left > 0:
            time.sleep(left)

    @property
    def pid(self):
        return self.process.pid

    def main_cpu(self):
        return thread_cpu_seconds(self.pid, self.pid)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.reader.join(timeout=5)
        shutil.rmtree(self.data, ignore_errors=True)


def cpu_percent(game, start, end):
    """(whole process, main thread) CPU between those seconds after the exec, % of a core."""
    game.at(start)
    p0, c0, t0 = process_cpu_seconds(game.pid), game.main_cpu(), time.clock_gettime(time.CLOCK_MONOTONIC)
    game.at(end)
    p1, c1, t1 = process_cpu_seconds(game.pid), game.main_cpu(), time.clock_gettime(time.CLOCK_MONOTONIC)
    if None in (c0, c1, p0, p1):
        return None, None
    return (p1 - p0) / (t1 - t0) * 100.0, (c1 - c0) / (t1 - t0) * 100.0


def menu_round(exe, frame):
    game = Game(exe, frame)
    out = {}
    try:
        game.at(3.0)
        out["cpu_3s_s"], out["main_3s_s"] = process_cpu_seconds(game.pid), game.main_cpu()
        out["menu_pct"], out["menu_main_pct"] = cpu_percent(game, 4.0, 9.0)
        out["peak_rss_mb"] = peak_rss_mb(game.pid)
        if game.first_frame is not None:
            out["startup_ms"] = (game.first_frame - game.started) * 1000.0
    finally:
        game.stop()
    return out


def board_round(exe, frame):
    game = Game(exe, frame, ["--start", "classic"])
    try:
        pct, main = cpu_percent(game, 8.0, 13.0)
        return {"board_pct": pct, "board_main_pct": main}
    finally:
        game.stop()


# Play: a board dealt at random once (a fixed seed), restored by the classic screen, and a
# tap every 2 s on the group a simple player picks (the first from the bottom left), worked
# out here by the board's own rules: the group goes, what is above falls, empty columns close
# up to the left. Rows count from the bottom, as the script's `cell` does.
def play_script(taps=10, seed=25):
    rng = random.Random(seed)
    grid = [[rng.randint(1, 5) for _ in range(10)] for _ in range(10)]  # grid[row][col]

    def group(r, c):
        seen, todo = {(r, c)}, [(r, c)]
        while todo:
            y, x = todo.pop()
            for ny, nx in ((y + 1, x), (y - 1, x), (y, x + 1), (y, x - 1)):
                if 0 <= ny < 10 and 0 <= nx < 10 and (ny, nx) not in seen and grid[ny][nx] == grid[r][c]:
                    seen.add((ny, nx))
                    todo.append((ny, nx))
        return seen

    lines = ["snapshot"] + ["".join(str(v) for v in grid[row]) for row in range(9, -1, -1)]
    lines += ["wait 2", "press btn_main_start_bg", "wait 3"]
    for _ in range(taps):
        pick = next(((r, c) for r in range(10) for c in range(10) if grid[r][c] and len(group(r, c)) > 1), None)
        if pick is None:
            break
        for y, x in group(*pick):
            grid[y][x] = 0
        columns = [[grid[r][c] for r in range(10) if grid[r][c]] for c in range(10)]
        columns = [col for col in columns if col] + [[]] * sum(1 for col in columns if not col)
        grid = [[columns[c][r] if r < len(columns[c]) else 0 for c in range(10)] for r in range(10)]
        lines += ["cell %d %d" % pick, "wait 2"]
    return "\n".join(lines) + "\n"


def play_round(exe, frame):
    folder = tempfile.mkdtemp(prefix="gr-compare-play-")
    try:
        script = os.path.join(folder, "play.scn")
        with open(script, "w") as f:
            f.write(play_script())
        game = Game(exe, frame, ["--script", script])
        try:
            return {"play_pct": cpu_percent(game, 6.0, 16.0)[0]}
        finally:
            game.stop()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def hidden_round(exe, frame):
    if not shutil.which("xdotool"):
        return {}
    game = Game(exe, frame)
    try:
        game.at(3.5)
        windows = subprocess.run(["xdotool", "search", "--sync", "--pid", str(game.pid)], capture_output=True,
                                 text=True, timeout=10).stdout.split()
        for window in windows:
            subprocess.run(["xdotool", "windowunmap", window], timeout=10)
        game.at(5.0)
        c0, t0 = process_cpu_seconds(game.pid), time.clock_gettime(time.CLOCK_MONOTONIC)
        game.at(10.0)
        c1, t1 = process_cpu_seconds(game.pid), time.clock_gettime(time.CLOCK_MONOTONIC)
        if c0 is None or c1 is None or not windows:
            return {}
        return {"hidden_pct": (c1 - c0) / (t1 - t0) * 100.0}
    finally:
        game.stop()


def heap_round(exe, frame):
    if not shutil.which("heaptrack") or not shutil.which("heaptrack_print"):
        return {}
    folder = tempfile.mkdtemp(prefix="gr-compare-heap-")
    try:
        game = Game(exe, frame, wrapper=["heaptrack", "-o", os.path.join(folder, "heap")])
        try:
            game.at(6.0)
            # heaptrack runs the game beside its own helpers (the interpreter, the compressor):
            # end the game alone, and heaptrack finishes its file.
            for child in children_running(game.pid, exe):
                os.kill(child, signal.SIGTERM)
            game.process.wait(timeout=60)
        finally:
            game.stop()
        files = [f for f in os.listdir(folder) if f.startswith("heap")]
        if not files:
            return {}
        report = subprocess.run(["heaptrack_print", "-f", os.path.join(folder, files[0])], capture_output=True,
                                text=True, timeout=300).stdout
        m = re.search(r"peak heap memory consumption:\s*([0-9.]+)([KMG]?)B?", report)
        if not m:
            return {}
        scale = {"": 1 / 1048576.0, "K": 1 / 1024.0, "M": 1.0, "G": 1024.0}[m.group(2)]
        return {"heap_mb": float(m.group(1)) * scale}
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--build", default=os.path.join(here, "build"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--frame", default="480x720")
    parser.add_argument("--renderer", choices=("auto", "gl", "software"),
                        help="passed to the game (default: the game's own choice)")
    args = parser.parse_args()
    if args.renderer:
        RENDERER.extend(["--renderer", args.renderer])

    if not os.environ.get("DISPLAY"):
        if not shutil.which("xvfb-run"):
            sys.exit("desktop_compare: no DISPLAY and no xvfb-run")
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1024x1024x24", sys.executable] + sys.argv)

    exe = os.path.join(args.build, "bin", "gumdroprush")
    if not os.access(exe, os.X_OK):
        sys.exit("desktop_compare: no %s (build it first)" % exe)

    rounds = []
    for r in range(args.rounds):
        figures = {}
        for run in (menu_round, board_round, play_round, hidden_round, heap_round):
            figures.update({k: v for k, v in run(exe, args.frame).items() if v is not None})
        rounds.append(figures)
        print("round %d: %s" % (r + 1, ", ".join("%s %.3f" % (k, v) for k, v in sorted(figures.items()))),
              flush=True)

    print()
    print("%-46s %22s %8s %6s   %s" % ("figure", "ours: median [range]", "goal", "ratio", "goal from"))
    for key, label, goal, source in GOALS:
        values = [r[key] for r in rounds if key in r]
        if not values:
            print("%-46s %22s %8.3f %6s   %s" % (label, "not measured", goal, "-", source))
            continue
        median = statistics.median(values)
        spread = "%.3f [%.3f-%.3f]" % (median, min(values), max(values))
        aim = " (aim %.2f: %.2f)" % (AIMS[key], median / AIMS[key]) if key in AIMS else ""
        print("%-46s %22s %8.3f %6.2f   %s%s" % (label, spread, goal, median / goal, source, aim))
    for key, label in EXTRA:
        values = [r[key] for r in rounds if key in r]
        if values:
            spread = "%.3f [%.3f-%.3f]" % (statistics.median(values), min(values), max(values))
            print("%-46s %22s %8s %6s   %s" % (label, spread, "-", "-", "no goal: part of the figure above"))
    print("\nratio = ours / goal: at or below 1.00 meets the goal (%d rounds). Load average: %s" %
          (len(rounds), " ".join("%.1f" % v for v in os.getloadavg())))


if __name__ == "__main__":
    main()
