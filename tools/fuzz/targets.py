"""How each fuzzed input is run, and what counts as a failure: a crash, a hang, a sanitizer
report, a process left running or files left behind. Refusing bad input (a script error,
a 4xx answer, a settings file the collector will not take) is the expected outcome."""
import http.client
import os
import shutil
import signal
import subprocess
import tempfile
import time

SANITIZER_MARKS = ["ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "WARNING: ThreadSanitizer", "terminate called", "Assertion `"]
# The runner's own words when the game process ended badly.
GAME_DIED_MARKS = ["the game process died", "the game process exited with status",
                   "unexpected reply from the game process"]
CLOCK = "1798027200"
# Children this worker started on purpose and still owns (a collector being fed bodies).
OWNED = set()


class Failure(Exception):
    pass


def check_output_clean(what, stderr):
    for mark in SANITIZER_MARKS:
        if mark in stderr:
            raise Failure(f"{what}: {mark} in its output:\n{tail(stderr)}")


def tail(text, lines=40):
    return "\n".join(text.splitlines()[-lines:])


def own_children():
    """Processes whose parent is this one (this worker is a child subreaper, so whatever a
    runner left behind lands here)."""
    me = str(os.getpid())
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                fields = f.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue
        if fields[1].decode() == me and int(entry) not in OWNED:
            found.append(int(entry))
    return found


def reap_leftovers():
    left = own_children()
    for pid in left:
        try:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
    return left


class Tools:
    def __init__(self, runner, collector, resources, timeout):
        self.runner = runner
        self.collector = collector
        self.resources = resources
        self.timeout = timeout

    def run_runner(self, what, script, args, allowed=(0, 1, 2)):
        """Runs the scenario runner with its own TMPDIR; it must end by itself in time, with
        an allowed status, a clean output, nothing left running and nothing left behind."""
        scratch = tempfile.mkdtemp(prefix="gr-fuzz-tmp-")
        try:
            env = dict(os.environ, TZ="UTC", TMPDIR=scratch)
            try:
                done = subprocess.run([self.runner, "--clock", CLOCK, "--resources", self.resources, *args, "-"],
                                      input=script, capture_output=True, timeout=self.timeout, env=env)
            except subprocess.TimeoutExpired as e:
                reap_leftovers()
                raise Failure(f"{what}: still running after {self.timeout} s\n"
                              f"{tail((e.stderr or b'').decode('utf-8', 'replace'))}")
            stderr = done.stderr.decode("utf-8", "replace")
            left = reap_leftovers()
            if left:
                raise Failure(f"{what}: the runner left {len(left)} process(es) running")
            check_output_clean(what, stderr)
            if done.returncode not in allowed:
                raise Failure(f"{what}: exit status {done.returncode}\n{tail(stderr)}")
            for mark in GAME_DIED_MARKS:
                if mark in stderr:
                    raise Failure(f"{what}: {mark}\n{tail(stderr)}")
            leftovers = os.listdir(scratch)
            if leftovers:
                raise Failure(f"{what}: left {leftovers} in TMPDIR")
            return done.returncode, stderr
        finally:
            shutil.rmtree(scratch, ignore_errors=True)


class Collector:
    """One collection server per worker, fed many bodies; a crash shows as a refused
    connection and is blamed on the body that was being sent."""

    def __init__(self, tools, folder):
        self.tools = tools
        self.folder = folder
        self.process = None
        self.port = 0

    def start(self, extra=()):
        db = os.path.join(self.folder, "collector.db")
        self.process = subprocess.Popen([self.tools.collector, "serve", "--port", "0", "--db", db, *extra],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        OWNED.add(self.process.pid)
        line = self.process.stdout.readline().decode()
        if not line.startswith("listening on 127.0.0.1:"):
            out, err = self.process.communicate(timeout=self.tools.timeout)
            OWNED.discard(self.process.pid)
            self.process = None
            return line + out.decode("utf-8", "replace"), err.decode("utf-8", "replace")
        self.port = int(line.rsplit(":", 1)[1])
        return None

    def post(self, body, path="/collect/"):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=self.tools.timeout)
        try:
            connection.request("POST", path, body=body, headers={"Content-Type": "application/json; charset=utf-8"})
            answer = connection.getresponse()
            return answer.status, answer.read()
        finally:
            connection.close()

    def stop(self, what):
        """SIGTERM, then the server must leave by itself with status 0 and a clean output."""
        if not self.process:
            return
        process, self.process = self.process, None
        process.send_signal(signal.SIGTERM)
        try:
            _, err = process.communicate(timeout=self.tools.timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            raise Failure(f"{what}: the collector did not stop on SIGTERM")
        finally:
            OWNED.discard(process.pid)
        err = err.decode("utf-8", "replace")
        check_output_clean(what, err)
        if process.returncode != 0:
            raise Failure(f"{what}: the collector ended with status {process.returncode}\n{tail(err)}")

    def alive(self):
        return self.process is not None and self.process.poll() is None


def wait_for(predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.05)
    return predicate()
