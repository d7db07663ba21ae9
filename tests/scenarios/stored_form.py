#!/usr/bin/env python3
"""Boots the game twice on one data folder and checks the preference file it leaves:
every game key is an MD5 digest (32 hexadecimal digits) and every value Base64, so neither
a key nor a value can be read. Only the analytics queues are stored in the clear, under
their own names, as the collection side expects."""
import base64
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PLAIN_KEYS = {"game_start", "levels_info", "items_info", "coins_info", "iap_info",
              "share_info", "hero_info", "icon@2x"}
READABLE = ["numBombs", "curlevel", "popuphelp", "NumBombLeft", "true", "false"]


def main():
    runner = sys.argv[1]
    with tempfile.TemporaryDirectory() as data:
        # A classic level saved on the board, so the snapshot's 100 entries are there too.
        board = "snapshot\n" + "1122334455\n" * 10
        script = board + "boot\nframes 3\nad success\nframes 1\nquit\nboot\nframes 3\nquit\n"
        subprocess.run([runner, "--data", data, "--clock", "1798027200", "-"], input=script.encode(),
                       check=True, env=dict(os.environ, TZ="UTC"))
        path = os.path.join(data, "UserDefault.xml")
        text = open(path, encoding="utf-8").read()
        entries = ET.fromstring(text)
        checked = 0
        for entry in entries:
            key, value = entry.get("key"), entry.text or ""
            if key in PLAIN_KEYS:
                continue
            assert re.fullmatch(r"[0-9a-f]{32}", key), f"readable key {key!r}"
            assert re.fullmatch(r"[A-Za-z0-9+/]*={0,2}", value), f"value of {key} is not Base64: {value!r}"
            base64.b64decode(base64.b64decode(value))  # double Base64 decodes cleanly
            checked += 1
        assert checked >= 100, f"only {checked} encrypted entries; the snapshot alone has 100"
        for word in READABLE:
            assert f">{word}<" not in text and f'"{word}"' not in text, f"{word} readable in the file"
        leftovers = [n for n in os.listdir(data) if n.startswith("UserDefault.xml") and n != "UserDefault.xml"]
        assert not leftovers, f"temporary files left behind: {leftovers}"
    print("stored form ok:", checked, "encrypted entries")


if __name__ == "__main__":
    main()
