#!/usr/bin/env python3
"""A step or a time game killed between its last group and its result screen (the screen
waits about a second for the points in flight) once came back unpaid: a 30-move game of
3,075 points left the currency at 20, not 23, and the best score without its last points.
The result is now stored the moment the game's outcome is known. Each mode is played to
its end twice on the same fixed clock: once killed 45 frames after its last group, then
relaunched; once left to show its result screen, which must pay nothing a second time.

The step game is the 30 groups of step_whole_game.scn. The time game is found by a probe
run: 30 frames before its last second goes, a lightning takes every piece of the colour
the board holds most of, so the group is still popping when the time runs out.

usage: killed_before_result.py RUNNER SCENARIO_FOLDER"""
import json
import os
import subprocess
import sys

CLOCK = "1798027200"
FIRST_BALANCE = 20  # what a new installation starts with


def run(runner, mode, script):
    done = subprocess.run([runner, "--clock", CLOCK, "--start", mode, "-"], input=script.encode(),
                          capture_output=True, timeout=300, env=dict(os.environ, TZ="UTC"))
    assert done.returncode == 0, f"{mode}: runner ended with {done.returncode}:\n{done.stderr.decode()[-3000:]}"
    return [json.loads(line[5:]) for line in done.stdout.decode().splitlines() if line.startswith("dump ")]


def check(runner, mode, play, best_key):
    """`play` ends with the last group taken."""
    shown = run(runner, mode, play + "wait 4\ndump\nwait 12\ndump\nquit\n")
    result = shown[0]["result"]
    assert shown[0]["scene"] == "Resultlayer", shown[0]["scene"]
    score, rewards = result["score"], result["rewards"]
    assert rewards == min(score // 1000, 10) and rewards > 0, result
    for state in shown:  # paid once: when the outcome was known, not again by the screen
        assert state["progress"]["numBombs"] == FIRST_BALANCE + rewards, state["progress"]
        assert state["progress"][best_key] == score, state["progress"]

    killed = run(runner, mode, play + "frames 45\ndump\nkill\nboot\nframes 1\ndump\nquit\n")
    before, after = killed
    assert before["scene"] != "Resultlayer", "the result screen came before the kill: no window tried"
    assert after["progress"]["numBombs"] == FIRST_BALANCE + rewards, \
        f"{mode}: relaunched with {after['progress']['numBombs']}, not {FIRST_BALANCE + rewards}"
    assert after["progress"][best_key] == score, \
        f"{mode}: best {after['progress'][best_key]} after the kill, not {score}"
    print(f"{mode}: {score} points, {rewards} units, kept through a kill before the result", flush=True)


def step_game(scenarios):
    """The lines of step_whole_game.scn up to its 30th group."""
    lines, groups = [], 0
    with open(os.path.join(scenarios, "step_whole_game.scn")) as f:
        for line in f:
            if line.startswith("#"):
                continue
            lines.append(line)
            groups += line.startswith("cell ")
            if groups == 30:
                return "".join(lines)
    raise AssertionError("step_whole_game.scn has fewer than 30 groups")


def time_game(runner):
    # A few seconds before the end (the intro and the deal come before the 60 seconds).
    left = run(runner, "time", "boot\nframes 3300\ndump\nquit\n")[0]["board"]["seconds"]
    start = 3300 + (left - 3) * 60
    probe = run(runner, "time", f"boot\nframes {start}\n" + "frames 1\ndump\n" * 360 + "quit\n")
    over = next(i for i, state in enumerate(probe) if state["board"]["seconds"] == 0)
    at = probe[over - 30]
    assert at["board"]["state"] == "running" and at["touch"], at["board"]
    grid = at["board"]["grid"]
    colours = [c for row in grid for c in row if c != "0"]
    colour = max(set(colours), key=colours.count)
    row = next(r for r, cells in enumerate(grid) if colour in cells)
    frames = start + over + 1 - 30
    return f"boot\nframes {frames}\npress box_lightning\ncell {row} {grid[row].index(colour)}\n"


def main():
    runner, scenarios = sys.argv[1], sys.argv[2]
    check(runner, "step", step_game(scenarios), "historyStepScore")
    check(runner, "time", time_game(runner), "historyTimeScore")
    print("killed before the result ok")


if __name__ == "__main__":
    main()
