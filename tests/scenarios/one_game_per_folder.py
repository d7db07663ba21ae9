#!/usr/bin/env python3
"""Two games on one data folder would overwrite each other's progress. While another game
holds the folder (stood in for by this script, which takes the same lock the game takes),
the runner's boot and its offline `pref` writes are refused with a reason naming the holder,
a second desktop game says the game is already running and exits, and nothing touches the
store. With --lock-wait the runner waits and boots once the holder has gone.

usage: one_game_per_folder.py RUNNER [DESKTOP]"""
import fcntl
import os
import subprocess
import sys
import tempfile
import threading
import time


def run(cmd, script=None, timeout=60):
    return subprocess.run(cmd, input=(script or "").encode(), capture_output=True, timeout=timeout,
                          env=dict(os.environ, TZ="UTC"))


def main():
    runner = sys.argv[1]
    desktop = sys.argv[2] if len(sys.argv) > 2 else None
    with tempfile.TemporaryDirectory() as data:
        lock = open(os.path.join(data, "gumdroprush.lock"), "w")
        fcntl.flock(lock, fcntl.LOCK_EX)
        lock.write(f"{os.getpid()}\n")
        lock.flush()
        holder = f"in use by another game (process {os.getpid()})"

        for script in ("boot\nframes 1\nquit\n", "pref numBombs 99\nboot\nquit\n"):
            done = run([runner, "--data", data, "--clock", "1798027200", "-"], script)
            err = done.stderr.decode()
            assert done.returncode == 2, f"runner ended with {done.returncode}: {err}"
            assert holder in err, f"the refusal does not name the holder: {err!r}"

        if desktop:
            done = run([desktop, "--data", data])
            err = done.stderr.decode()
            assert done.returncode == 1, f"desktop ended with {done.returncode}: {err}"
            assert "the game is already running" in err and holder in err, err

        assert not os.path.exists(os.path.join(data, "UserDefault.xml")), "a refused game wrote the store"

        def let_go():
            time.sleep(0.5)
            lock.close()
        threading.Thread(target=let_go).start()
        done = run([runner, "--data", data, "--clock", "1798027200", "--lock-wait", "20", "-"],
                   "boot\nframes 2\nexpect progress.numBombs == 20\nquit\n")
        assert done.returncode == 0, f"waiting runner ended with {done.returncode}: {done.stderr.decode()}"
    print("one game per folder ok")


if __name__ == "__main__":
    main()
