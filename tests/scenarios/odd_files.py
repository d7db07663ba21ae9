#!/usr/bin/env python3
"""What else than a file can stand where the game keeps its progress, tried through the
runner as a player's device would have it: a FIFO as UserDefault.xml, as the backup of a
damaged UserDefault.xml and as installation-id (opening one used to wait for ever, and the
game process stayed behind holding the data folder); UserDefault.xml linked to /dev/zero
and to /dev/urandom (read without end); and UserDefault.xml removed beside a whole backup
(a first launch, whose first write then replaced the backup). Every launch must end by
itself well within its timeout, leave no process and no file in its TMPDIR, and leave
whatever odd thing was there exactly as it was.

usage: odd_files.py RUNNER"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "fuzz"))
import fuzz  # noqa: E402  (the child subreaper)
import targets  # noqa: E402

TIMEOUT = 60
DAMAGED = "<?xml version=\"1.0\"?>\n<preferences>\n  <entry key=\"a\">1</entry>\n  <entry key="

# A launch that plays on an empty store: the first-launch balance, an ad's 50 on top, and
# one line saying what could not be read.
PLAYS_UNSAVED = """boot
frames 3
expect progress.numBombs == 20
expect log.0 != null
dump
ad success
frames 2
expect progress.numBombs == 70
quit
"""


def run(runner, data, script):
    scratch = tempfile.mkdtemp(prefix="gr-odd-tmp-")
    try:
        env = dict(os.environ, TZ="UTC", TMPDIR=scratch)
        try:
            done = subprocess.run([runner, "--data", data, "--clock", "1798027200", "-"], input=script.encode(),
                                  capture_output=True, timeout=TIMEOUT, env=env)
        except subprocess.TimeoutExpired:
            left = targets.reap_leftovers()
            raise AssertionError(f"still running after {TIMEOUT} s; {len(left)} process(es) left behind")
        left = targets.reap_leftovers()
        assert not left, f"the runner left {len(left)} process(es) running"
        assert not os.listdir(scratch), f"left {os.listdir(scratch)} in TMPDIR"
        return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def identity(path):
    st = os.lstat(path)
    return st.st_ino, st.st_mode, st.st_size


def fifo_as(name, damaged_main=False):
    def make(data):
        if damaged_main:
            with open(os.path.join(data, "UserDefault.xml"), "w") as f:
                f.write(DAMAGED)
        os.mkfifo(os.path.join(data, name))
        return os.path.join(data, name)
    return make


def link_to(device):
    def make(data):
        path = os.path.join(data, "UserDefault.xml")
        os.symlink(device, path)
        return path
    return make


def check_left_alone(runner, name, make, said):
    with tempfile.TemporaryDirectory() as data:
        odd = make(data)
        before = identity(odd)
        status, out, err = run(runner, data, PLAYS_UNSAVED)
        assert status == 0, f"{name}: runner ended with {status}: {err}"
        assert said in out, f"{name}: {said!r} not in the log:\n{out}"
        assert identity(odd) == before, f"{name}: it was replaced"
        print(f"{name}: left alone", flush=True)


def check_id_fifo(runner):
    # The id is read when the analytics start, after the first picture: the store saves.
    with tempfile.TemporaryDirectory() as data:
        odd = fifo_as("installation-id")(data)
        status, out, err = run(runner, data, "boot\nframes 5\nexpect log.0 != null\ndump\nquit\n")
        assert status == 0, f"installation-id FIFO: runner ended with {status}: {err}"
        assert "installation id lasts for this run only" in out, out
        assert stat.S_ISFIFO(os.lstat(odd).st_mode), "the FIFO was replaced"
        print("a FIFO as installation-id: left alone", flush=True)


def check_main_removed(runner):
    with tempfile.TemporaryDirectory() as data:
        # Two launches: the second write keeps the first one's file as the backup.
        for script in ("pref isFirstTime true\npref numBombs 77\nboot\nframes 2\nquit\n", "boot\nframes 2\nquit\n"):
            status, _, err = run(runner, data, script)
            assert status == 0, err
        os.unlink(os.path.join(data, "UserDefault.xml"))
        status, out, err = run(runner, data, "boot\nframes 2\ndump\n"
                                             "expect progress.numBombs == 77\nexpect prefs.isFirstTime == \"true\"\n"
                                             "ad success\nframes 2\nquit\n")
        assert status == 0, f"main file removed: {err}\n{out}"
        assert "is missing; using the backup" in out, out
        status, _, err = run(runner, data, "boot\nframes 2\nexpect progress.numBombs == 127\nquit\n")
        assert status == 0, f"the launch after: {err}"
        print("UserDefault.xml removed beside its backup: read from the backup")


def main():
    runner = sys.argv[1]
    fuzz.start_worker(None, None)
    check_left_alone(runner, "a FIFO as UserDefault.xml", fifo_as("UserDefault.xml"), "a FIFO, not a regular file")
    check_left_alone(runner, "a FIFO as the backup of a damaged file", fifo_as("UserDefault.backup.xml", True),
                     "a FIFO, not a regular file")
    check_left_alone(runner, "UserDefault.xml linked to /dev/zero", link_to("/dev/zero"), "/dev/zero")
    check_left_alone(runner, "UserDefault.xml linked to /dev/urandom", link_to("/dev/urandom"), "/dev/urandom")
    check_id_fifo(runner)
    check_main_removed(runner)
    print("odd files ok")


if __name__ == "__main__":
    main()
