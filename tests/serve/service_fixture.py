"""A running `magicitems serve` on a free loopback port, and the programs beside it, for
the service's tests. Every test sets the environment the program reads."""
import http.client
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

PROGRAM = os.environ["MI_PROGRAM"]
TABLES_TOOL = os.environ["MI_TABLES_TOOL"]
BUILT_TABLES = os.environ["MI_BUILT_TABLES"]


def environment():
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "MAGICITEMS_"))}
    env.update({"XDG_DATA_HOME": "/nonexistent/magicitems-tests", "XDG_DATA_DIRS": "/nonexistent/magicitems-tests",
                "TERM": "xterm-256color", "LANG": "C.UTF-8", "TZ": "UTC"})
    # Under AddressSanitizer, freed memory is kept back for a while; a small quarantine
    # keeps the memory figures about the service rather than about the sanitizer.
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=16").lstrip(":")
    return env


def batch(*arguments, tables=BUILT_TABLES):
    """The batch command's standard output, as bytes."""
    run = subprocess.run([PROGRAM, "--tables", tables, *arguments], env=environment(), capture_output=True,
                         timeout=120, cwd="/")
    assert run.returncode == 0, run.stderr
    return run.stdout


def table_copy(folder):
    """The built tables in a folder of the test's own, to change."""
    for name in os.listdir(BUILT_TABLES):
        shutil.copy(os.path.join(BUILT_TABLES, name), folder)
    return folder


def write_table(folder, number, lines):
    """Table `number` encoded from readable `lines`, as the table tool makes it."""
    name = ("Table%d" if number >= 27 else "table%d") % number
    source = os.path.join(folder, name + ".source")
    with open(source, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    subprocess.run([TABLES_TOOL, "encode", "-o", os.path.join(folder, name + ".dat"), source], check=True,
                   env=environment(), capture_output=True, timeout=60)
    os.remove(source)


class Service:
    def __init__(self, *options, tables=BUILT_TABLES):
        self.folder = tempfile.mkdtemp(prefix="mi-serve-")
        self.stderr_path = os.path.join(self.folder, "stderr")
        self.stderr = open(self.stderr_path, "wb")
        self.process = subprocess.Popen([PROGRAM, "serve", "--listen", "127.0.0.1:0", "--tables", tables, *options],
                                        env=environment(), stdout=subprocess.DEVNULL, stderr=self.stderr,
                                        cwd=self.folder)
        self.port = None
        for _ in range(600):
            text = self.messages()
            if "serving on http://127.0.0.1:" in text:
                self.port = int(text.split("127.0.0.1:")[1].split("/")[0])
                break
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        assert self.port, "the service did not start: " + self.messages()

    def messages(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def request(self, path, headers=None, method="GET", body=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def get_json(self, path, headers=None):
        status, headers, body = self.request(path, headers)
        return status, headers, json.loads(body)

    def rss_kb(self):
        with open("/proc/%d/status" % self.process.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def stop(self, sig=signal.SIGTERM):
        if self.process.poll() is None:
            self.process.send_signal(sig)
        status = self.process.wait(timeout=90)
        self.stderr.close()
        return status

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stderr.close()
        shutil.rmtree(self.folder, ignore_errors=True)
