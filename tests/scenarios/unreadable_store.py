#!/usr/bin/env python3
"""A preference file that is there but cannot be read holds progress the game cannot see.
Only a missing file is a first launch: an unreadable one is left exactly as it is, the game
says why in its log, plays, and saves nothing over it. Tried with an I/O error (the file is
a link to /proc/self/mem, whose first page cannot be read) and, when not run as the
superuser, with a file nobody may read.

usage: unreadable_store.py RUNNER"""
import os
import stat
import subprocess
import sys
import tempfile

PLAY = """boot
frames 3
expect progress.numBombs == 20
ad success
frames 2
expect progress.numBombs == 70
expect log.0 != null
quit
"""


def run(runner, data, script):
    done = subprocess.run([runner, "--data", data, "--clock", "1798027200", "-"], input=script.encode(),
                          capture_output=True, timeout=60, env=dict(os.environ, TZ="UTC"))
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def check(runner, make_unreadable, name):
    with tempfile.TemporaryDirectory() as data:
        status, _, err = run(runner, data, "pref numBombs 77\nboot\nframes 2\nquit\n")
        assert status == 0, err
        path = os.path.join(data, "UserDefault.xml")
        make_unreadable(path)
        before = os.lstat(path)
        status, out, err = run(runner, data, PLAY + "boot\nframes 1\ndump\nquit\n")
        assert status == 0, f"{name}: runner ended with {status}: {err}"
        assert "cannot read" in out and "nothing is saved this run" in out, f"{name}: not said in the log: {out}"
        after = os.lstat(path)
        assert (after.st_ino, after.st_mode, after.st_size) == (before.st_ino, before.st_mode, before.st_size), \
            f"{name}: the unreadable file was replaced"
        leftovers = sorted(n for n in os.listdir(data) if n.startswith("UserDefault.xml.tmp"))
        assert not leftovers, f"{name}: temporaries left: {leftovers}"
        if stat.S_ISREG(after.st_mode):
            os.chmod(path, 0o644)
            with open(path, encoding="utf-8") as f:
                assert "<preferences>" in f.read(), f"{name}: the saved progress is gone"


def io_error(path):
    os.rename(path, path + ".kept")
    os.symlink("/proc/self/mem", path)


def main():
    runner = sys.argv[1]
    check(runner, io_error, "an I/O error")
    if os.geteuid() != 0:
        check(runner, lambda path: os.chmod(path, 0), "no permission")
    print("unreadable store ok")


if __name__ == "__main__":
    main()
