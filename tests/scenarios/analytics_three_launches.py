#!/usr/bin/env python3
"""Three launches of the headless game against the reference collection server, with the
server down during the second: the third upload carries the second launch too, the server
ends up with three game-start records, none twice, and the game's stored queue is empty."""
import json
import os
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_collector(collector, port, db):
    proc = subprocess.Popen([collector, "serve", "--port", str(port), "--db", db, "--admin-listen", "off"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    deadline = time.time() + 10
    while time.time() < deadline:
        line = proc.stdout.readline()
        if "listening on" in line:
            return proc
        if not line and proc.poll() is not None:
            break
    proc.kill()
    raise SystemExit("collector did not start")


def launch(runner, data, settings, clock, expect_empty_queue):
    script = "boot\nframes 2\nnet\n"
    if expect_empty_queue:
        script += "expect analytics.game_start == null\n"
    else:
        script += "expect analytics.game_start.0.start_time != null\n"
    script += "quit\n"
    result = subprocess.run([runner, "--data", data, "--settings", settings, "--clock", str(clock), "-"],
                            input=script, text=True, capture_output=True, env=dict(os.environ, TZ="UTC"))
    if result.returncode != 0:
        raise SystemExit(f"launch at {clock} failed ({result.returncode}):\n{result.stderr}")


def main():
    runner, collector = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        port = free_port()
        db = os.path.join(tmp, "events.sqlite")
        data = os.path.join(tmp, "data")
        settings = os.path.join(tmp, "settings.json")
        with open(settings, "w") as f:
            json.dump({"analytics_url": f"http://127.0.0.1:{port}/collect/"}, f)
        t0 = 1798027200

        server = start_collector(collector, port, db)
        try:
            launch(runner, data, settings, t0, expect_empty_queue=True)
        finally:
            server.terminate()
            server.wait(10)
        # Nobody listens now: the launch keeps its record for later.
        launch(runner, data, settings, t0 + 100, expect_empty_queue=False)
        server = start_collector(collector, port, db)
        try:
            launch(runner, data, settings, t0 + 200, expect_empty_queue=True)
        finally:
            server.terminate()
            server.wait(10)

        listing = subprocess.run([collector, "query", "--db", db], capture_output=True, text=True, check=True).stdout
        starts = [line.split("start_time=")[1].strip() for line in listing.splitlines() if "start_time=" in line]
        assert sorted(starts) == [str(t0), str(t0 + 100), str(t0 + 200)], f"game starts stored: {starts}\n{listing}"
    print("three launches, three game starts, none twice")


if __name__ == "__main__":
    main()
