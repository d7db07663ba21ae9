#!/usr/bin/env python3
"""What a screen reader is told, in both languages, after real play: the keys scenarios
(a classic level passed by keys, a whole step game, a time game to its end) played again
with one dump at their end, whose "a11y" announcements must hold the lines of each game in
order; and a classic board's cells, the cursor's cell and the menu's buttons by name, with a
board version that moves only when the board settles looking different.

usage: spoken.py RUNNER SCENARIO_DIR"""
import json
import os
import subprocess
import sys
import tempfile

CLOCK = "1798027200"
TIMEOUT = 240

# Announcements a game must make, in this order (others may come between).
GAMES = {
    "keys_classic_level": {
        "en": ["Score 990, target 1000", "Brush ready: choose a candy to repaint", "Pick a new colour",
               "Brush used, 1 free left", "3 red hearts, 45 points", "Target reached!",
               "Level 1 passed! 11 candies left, bonus 0 points"],
        "zh": ["得分 990，目标 1000", "刷子已就绪：选一颗糖果给它换颜色", "选一种新颜色", "已使用刷子，还可免费使用 1 次",
               "3 颗红色爱心，45 分", "目标达成！", "第 1 关过关！剩余 11 块，奖励 0 分"],
    },
    "keys_step_game": {
        "en": ["Step Mode. Get ready!", "Score 0, 30 moves left", "5 purple diamonds, 125 points",
               "Score 125, 29 moves left", "Score 2990, 1 move left", "3 blue balls, 45 points",
               "Step Mode over. Score 3035, you win 3 stars", "New best!"],
        "zh": ["限步模式，准备开始！", "得分 0，剩余 30 步", "5 颗紫色钻石，125 分", "得分 125，剩余 29 步",
               "得分 2990，剩余 1 步", "3 颗蓝色圆球，45 分", "限步模式结束。得分 3035，获得 3 颗星星", "新纪录！"],
    },
    "keys_time_game": {
        "en": ["Time Mode. Get ready!", "Paused", "Bomb ready: choose a candy to blast the 3×3 around it",
               "9 candies, 405 points", "Bomb used, 1 free left", "3 green squares, 45 points",
               "Star shop. You have 20 stars. Watch a video to get 50 stars", "50 seconds left, score 450",
               "10 seconds left, score 450", "5 seconds left, score 450", "1 second left, score 450",
               "Time Mode over. Score 450, you win 0 stars"],
        "zh": ["限时模式，准备开始！", "暂停", "炸弹已就绪：选一颗糖果，炸掉它周围一圈", "9 颗糖果，405 分",
               "已使用炸弹，还可免费使用 1 次", "3 颗绿色方块，45 分", "星星商店。你有 20 颗星星。看完一段视频立得 50 颗星星",
               "剩余 50 秒，得分 450", "剩余 10 秒，得分 450", "剩余 5 秒，得分 450", "剩余 1 秒，得分 450",
               "限时模式结束。得分 450，获得 0 颗星星"],
    },
}
# The step game speaks its standing after each of its 30 moves but the last, which ends it.
STANDINGS = {"keys_step_game": {"en": ("Score ", " left"), "zh": ("得分 ", " 步")}}

# A classic board to read: the bottom row red, yellow, green, blue, purple twice over, the
# row above two blue balls, the rest empty.
BOARD = ["0000000000"] * 8 + ["4400000000", "1234512345"]
CELLS = {
    "en": {0: "empty", 90: "red heart, row 10, column 1", 94: "purple diamond, row 10, column 5",
           81: "blue ball, row 9, column 2", 82: "empty"},
    "zh": {0: "空", 90: "红色爱心，第 10 行，第 1 列", 94: "紫色钻石，第 10 行，第 5 列", 81: "蓝色圆球，第 9 行，第 2 列",
           82: "空"},
}
MENU = {
    "en": {"btn_main_start_bg": "Classic", "btn_main_start_bg2": "Time Mode", "btn_main_start_bg3": "Step Mode",
           "box_help": "Help", "box_effect": "Sound: on", "btn_box_shop": "Star Shop"},
    "zh": {"btn_main_start_bg": "经典模式", "btn_main_start_bg2": "限时模式", "btn_main_start_bg3": "限步模式",
           "box_help": "游戏帮助", "box_effect": "声音：开", "btn_box_shop": "星星商店"},
}
FOCUS = {"en": ("Classic", "blue ball, row 9, column 1", "yellow star, row 10, column 2"),
         "zh": ("经典模式", "蓝色圆球，第 9 行，第 1 列", "黄色星星，第 10 行，第 2 列")}


def play(runner, lang, script):
    with tempfile.TemporaryDirectory(prefix="spoken-") as data:
        out = subprocess.run([runner, "--data", data, "--clock", CLOCK, "--lang", lang, "-"], input=script,
                             capture_output=True, text=True, timeout=TIMEOUT)
    if out.returncode != 0:
        raise AssertionError("runner ended with %d: %s" % (out.returncode, out.stderr[-2000:]))
    return [json.loads(line[5:])["a11y"] for line in out.stdout.splitlines() if line.startswith("dump ")]


def in_order(expected, said):
    at = 0
    for line in said:
        if at < len(expected) and line == expected[at]:
            at += 1
    return at == len(expected), expected[at] if at < len(expected) else None


def check_games(runner, folder, lang, failures):
    for name, wanted in GAMES.items():
        lines = open(os.path.join(folder, name + ".scn"), encoding="utf-8").read().split("\n")
        # Lines comparing the HUD's English words are the keys scenario's own business.
        if lang != "en":
            lines = [line for line in lines if not line.startswith("expect labels.info")]
        last_quit = max(i for i, line in enumerate(lines) if line.strip() == "quit")
        lines.insert(last_quit, "dump")
        said = play(runner, lang, "\n".join(lines) + "\n")[-1]["announcements"]
        ok, missing = in_order(wanted[lang], said)
        if not ok:
            failures.append("%s %s: %r not said in order; said %r" % (lang, name, missing, said))
        standing = STANDINGS.get(name, {}).get(lang)
        if standing:
            count = sum(line.startswith(standing[0]) and line.endswith(standing[1]) for line in said)
            if count != 30:
                failures.append("%s %s: %d standings, not 30" % (lang, name, count))


def check_board(runner, lang, failures):
    script = "\n".join(["pref popuphelp true", "pref curScore 990", "pref LevelStartScore 990", "snapshot"] + BOARD + [
        "boot", "frames 2", "key down", "dump",            # the menu, focus on Classic
        "key enter", "wait 1", "dump",                     # the board at rest
        "wait 1", "dump",                                  # nothing moved: the same version, no cells
        "key up", "dump", "key down", "key right", "dump",  # the cursor's cell by name
        "quit"]) + "\n"
    menu, board, still, up, right = play(runner, lang, script)
    names = {entry["button"]: entry["name"] for entry in menu["buttons"]}
    for button, name in MENU[lang].items():
        if names.get(button) != name:
            failures.append("%s menu: %s is %r, not %r" % (lang, button, names.get(button), name))
    if menu["focusName"] != FOCUS[lang][0]:
        failures.append("%s menu focus: %r" % (lang, menu["focusName"]))
    cells = board["cells"] or []
    if len(cells) != 100:
        failures.append("%s: %d cells" % (lang, len(cells)))
    for index, name in CELLS[lang].items():
        if index < len(cells) and cells[index] != name:
            failures.append("%s cell %d: %r, not %r" % (lang, index, cells[index], name))
    if still["boardVersion"] != board["boardVersion"] or still["cells"] is not None:
        failures.append("%s: the version moved on a board at rest (%d, %d)" % (
            lang, board["boardVersion"], still["boardVersion"]))
    for snap, name in ((up, FOCUS[lang][1]), (right, FOCUS[lang][2])):
        if snap["focusName"] != name:
            failures.append("%s cursor: %r, not %r" % (lang, snap["focusName"], name))


def main():
    runner, folder = sys.argv[1], sys.argv[2]
    failures = []
    for lang in ("en", "zh"):
        check_board(runner, lang, failures)
        check_games(runner, folder, lang, failures)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
