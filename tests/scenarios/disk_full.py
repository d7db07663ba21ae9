#!/usr/bin/env python3
"""A disk that fills up in the middle of a game: the old save stays whole, the player is
told once, on screen, that progress can't be saved, every later save moment tries again
without a word more, and once there is space again the next launch saves as before. A disk
mounted read-only is told as such.

The data folder lies on a small tmpfs of its own, mounted in a private mount namespace
(`unshare -m`, or `unshare -rm` when not the superuser). The disk fills at a moment of the
game the script chooses: the analytics upload the game sends after its first picture goes
to a server of this test's own, which fills the tmpfs before it answers, while the runner's
`net` waits for the answer. Where no namespace can be made, the same moment lowers the
game process's file size limit instead (prlimit, RLIMIT_FSIZE), under which writes fail
for real too (EFBIG); the test says which it used. The read-only case needs the namespace:
the tmpfs is remounted read-only between two launches (not during one: the game holds its
lock file open for writing, and a mount with a writer cannot turn read-only).

usage: disk_full.py RUNNER"""
import errno
import http.server
import json
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "fuzz"))
import fuzz  # noqa: E402  (the child subreaper)
import targets  # noqa: E402

FULL = "Progress can't be saved: the device is full"
READ_ONLY = "Progress can't be saved: the device is read-only"
INSIDE = "--inside-namespace"

# Saved before the disk fills: the balance the next launch must find.
BEFORE = """pref isFirstTime true
pref popuphelp false
pref isNewGiftPopup true
pref numBombs 20
"""

# The store writes on a thread of its own; going to the background waits for it, so the
# frame after knows how the write went. Past a file size limit a write fails with EFBIG,
# which is told as a full disk too. Whether the notice is up when `net` returns depends on
# how many frames it ran while the server filled the disk (a save in them may already have
# failed), so it is checked before the disk fills and after the save this script makes.
PLAY = """boot
frames 3
expect labels.notice == null
net
ad success
frames 1
background
foreground
frames 2
expect progress.numBombs == 70
expect labels.notice == "{notice}"
dump
ad success
frames 1
background
foreground
frames 2
wait 6
expect labels.notice == null
ad success
frames 1
background
foreground
frames 2
expect progress.numBombs == 170
expect labels.notice == null
dump
quit
"""

# On a read-only disk the first save of the launch fails.
READ_ONLY_PLAY = """boot
frames 2
ad success
frames 1
background
foreground
frames 2
expect progress.numBombs == 70
expect labels.notice == "%s"
dump
quit
""" % READ_ONLY

AFTER = """boot
frames 2
dump
expect progress.numBombs == 20
ad success
frames 2
expect labels.notice == null
quit
boot
frames 2
expect progress.numBombs == 70
quit
"""


class Tmpfs:
    """The tmpfs the data folder lies on; fill() takes every block left."""
    name = "a 1 MB tmpfs in a private mount namespace"

    def __init__(self, mount):
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", mount], check=True,
                       stderr=subprocess.DEVNULL)
        self.mount = mount
        self.filler = os.path.join(mount, "filler")

    def fill(self, data):
        with open(self.filler, "wb", buffering=0) as f:
            try:
                while True:
                    f.write(b"\0" * 4096)
            except OSError as e:
                assert e.errno == errno.ENOSPC, e

    def free(self):
        os.unlink(self.filler)

    def close(self):
        subprocess.run(["umount", self.mount], check=True)


class FileSizeLimit:
    """No namespace here: the game process's own file size limit, lowered at the same moment."""
    name = "the game process's file size limit (prlimit RLIMIT_FSIZE), no namespace being available"

    def __init__(self, mount):
        self.mount = mount

    def fill(self, data):
        with open(os.path.join(data, "gumdroprush.lock")) as f:
            pid = int(f.read().split()[0])
        resource.prlimit(pid, resource.RLIMIT_FSIZE, (64, resource.prlimit(pid, resource.RLIMIT_FSIZE)[1]))

    def free(self):
        pass  # the next game process starts without the limit

    def close(self):
        pass


def serve(disk, data):
    """A collection server that, once armed, fills the disk before it answers an upload."""
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            self.rfile.read(int(self.headers.get("Content-Length", 0)))
            with lock:
                if self.server.armed:
                    disk.fill(data)
                    self.server.armed = False
            self.send_response(200)
            self.end_headers()
            self.wfile.write(b"1")  # not taken: the game keeps its records

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.armed = False
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def run(runner, data, settings, script):
    scratch = tempfile.mkdtemp(prefix="gr-disk-tmp-")
    try:
        # Past a file size limit the kernel would end the game with SIGXFSZ; ignored, the
        # write fails instead, as on a full disk.
        done = subprocess.run([runner, "--data", data, "--settings", settings, "--clock", "1798027200", "-"],
                              input=script.encode(), capture_output=True, timeout=120, restore_signals=False,
                              preexec_fn=lambda: signal.signal(signal.SIGXFSZ, signal.SIG_IGN),
                              env=dict(os.environ, TZ="UTC", TMPDIR=scratch))
        left = targets.reap_leftovers()
        assert not left, f"the runner left {len(left)} process(es) running"
        assert not os.listdir(scratch), f"left {os.listdir(scratch)} in TMPDIR"
        out, err = done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")
        assert done.returncode == 0, f"runner ended with {done.returncode}:\n{err}\n{out[-2000:]}"
        return [json.loads(line[5:]) for line in out.splitlines() if line.startswith("dump ")]
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def check(runner, make_disk):
    fuzz.start_worker(None, None)
    with tempfile.TemporaryDirectory() as work:
        mount = os.path.join(work, "disk")
        os.mkdir(mount)
        disk = make_disk(mount)
        try:
            data = os.path.join(mount, "gr")
            settings = os.path.join(work, "settings.json")
            server = serve(disk, data)
            with open(settings, "w") as f:
                json.dump({"analytics_url": f"http://127.0.0.1:{server.server_address[1]}/collect/"}, f)
            run(runner, data, settings, BEFORE + "boot\nframes 2\nquit\n")
            path = os.path.join(data, "UserDefault.xml")

            server.armed = True
            told, later = run(runner, data, settings, PLAY.format(notice=FULL))
            assert not server.armed, "the disk never filled"
            failures = [line for line in told["log"] if "preferences: cannot" in line]
            assert len(failures) == 1, told["log"]
            assert not any("cannot" in line for line in later["log"]), "said again: " + str(later["log"])
            # The game runs on while the disk fills, so the save it keeps is the last one
            # that went in: whole, read as it is (not from its backup) by the next launch.
            ET.parse(path)
            leftovers = [n for n in os.listdir(data) if ".tmp" in n]
            assert not leftovers, f"temporaries left on the full disk: {leftovers}"

            disk.free()
            after = run(runner, data, settings, AFTER)[0]
            assert not any(line.startswith("preferences:") for line in after["log"]), after["log"]
            server.shutdown()
        finally:
            disk.close()
    print(f"told once, old save whole, saves again after: {disk.name}", flush=True)


def check_read_only(runner):
    fuzz.start_worker(None, None)
    with tempfile.TemporaryDirectory() as work:
        mount = os.path.join(work, "disk")
        os.mkdir(mount)
        disk = Tmpfs(mount)
        try:
            data = os.path.join(mount, "gr")
            settings = os.path.join(work, "settings.json")
            with open(settings, "w") as f:
                json.dump({"analytics_url": "http://127.0.0.1:9/collect/"}, f)
            run(runner, data, settings, BEFORE + "boot\nframes 2\nquit\n")
            with open(os.path.join(data, "UserDefault.xml"), "rb") as f:
                saved = f.read()
            subprocess.run(["mount", "-o", "remount,ro", mount], check=True)
            (told,) = run(runner, data, settings, READ_ONLY_PLAY)
            assert len([line for line in told["log"] if "preferences: cannot" in line]) == 1, told["log"]
            with open(os.path.join(data, "UserDefault.xml"), "rb") as f:
                assert f.read() == saved, "the save on the read-only disk changed"
            subprocess.run(["mount", "-o", "remount,rw", mount], check=True)
            run(runner, data, settings, AFTER)
        finally:
            disk.close()
    print("told once, old save whole, saves again after: a tmpfs remounted read-only", flush=True)


NO_TMPFS = 77  # the inside run could not mount its tmpfs


def main():
    runner = sys.argv[1]
    if len(sys.argv) > 2 and sys.argv[2] == INSIDE:
        try:
            check(runner, Tmpfs)
            check_read_only(runner)
        except subprocess.CalledProcessError:
            sys.exit(NO_TMPFS)
        return
    flags = ["-m"] if os.geteuid() == 0 else ["-r", "-m"]
    inside = subprocess.run(["unshare", *flags, "--propagation", "private", sys.executable, os.path.abspath(__file__),
                             runner, INSIDE], capture_output=True, text=True)
    if inside.returncode == 0:
        print(inside.stdout, end="")
        return
    if inside.returncode != NO_TMPFS and not inside.stderr.startswith("unshare:"):
        sys.stderr.write(inside.stdout + inside.stderr)
        sys.exit(inside.returncode)
    check(runner, FileSizeLimit)


if __name__ == "__main__":
    main()
