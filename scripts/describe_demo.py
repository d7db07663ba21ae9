#!/usr/bin/env python3
"""Tells a person what the headless demo showed: play.sh runs it when there is no display.

describe_demo.py OUTPUT STATE_FILE
OUTPUT is what the headless runner printed; its last dump is saved as STATE_FILE and summed up.
"""
import json
import sys

SCREENS = {
    "MainSceneLayer": "the main menu",
    "GameSceneLayer": "a classic game",
    "StepSceneLayer": "a step-mode game",
    "TimeSceneLayer": "a time-mode game",
}


def last_dump(lines):
    state = None
    for line in lines:
        if line.startswith("dump "):
            state = json.loads(line[len("dump "):])
    return state


def main():
    output, state_file = sys.argv[1], sys.argv[2]
    with open(output, encoding="utf-8", errors="replace") as f:
        state = last_dump(f.read().splitlines())
    print("No display found, so the game ran without a window: the headless runner played")
    print("tests/scenarios/demo.scn (boot the game, run 2 s of frames, look at the state).")
    if state is None:
        print("It printed no state; its output is in " + output + ".")
    else:
        with open(state_file, "w", encoding="utf-8") as f:
            json.dump(state, f, indent=1, ensure_ascii=False, sort_keys=True)
        scene = state.get("scene")
        progress = state.get("progress") or {}
        popups = state.get("popups") or []
        seconds = state.get("frame", 0) / 60
        print("After %d frames (%.1f s of game time) it showed %s%s%s." % (
            state.get("frame", 0), seconds, SCREENS.get(scene, scene or "no screen"),
            " (" + scene + ")" if scene in SCREENS else "",
            ", with " + ", ".join(popups) + " open" if popups else ", no popup open"))
        print("Level %s, score %s, best %s; music: %s." % (
            progress.get("level", "?"), progress.get("score", "?"), progress.get("historyScore", "?"),
            state.get("music") or "none"))
        print("The whole state is in " + state_file + " (its fields: docs/headless.md).")
    print()
    print("To see the game:")
    print("  - on a machine with a display, ./scripts/play.sh opens its window;")
    print("  - without one, take a picture of it on a virtual display (Debian's xvfb and xauth,")
    print("    which ./scripts/test.sh installs):")
    print("      xvfb-run -a build/bin/gumdroprush --screenshot menu.png --after 2")
    print("  - or write taps and checks for the headless runner: docs/headless.md.")


if __name__ == "__main__":
    main()
