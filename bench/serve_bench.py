#!/usr/bin/env python3
"""magicitems serve against the smallest server of its own library (serve_hello), on this
machine in the same run: requests per second and p50/p99 latency from wrk for
/v1/items?count=1 and count=100, as a ratio to hello; what making the rolls one at a time
costs (one client against sixteen, and the roll lock's own account); memory after 100,000
requests (ab); start-up time to the first /healthz answered; /healthz while the rolls are
busy. A benchmark, not a test.

    python3 bench/serve_bench.py [BUILD]      (BUILD: build/release)"""
import os
import re
import socket
import statistics
import subprocess
import sys
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
program = os.path.join(build, "magicitems")
hello = os.path.join(build, "bench", "serve_hello")
tables = os.path.join(build, "tables")
env = {k: v for k, v in os.environ.items() if not k.startswith("MAGICITEMS_")}
env.update({"LANG": "C.UTF-8", "XDG_DATA_HOME": "/nonexistent/mi-bench", "XDG_DATA_DIRS": "/nonexistent/mi-bench"})
DURATION = os.environ.get("MI_BENCH_DURATION", "10s")


def start(command):
    started = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    line = process.stderr.readline().decode()
    port = int(re.search(r"127\.0\.0\.1:(\d+)/", line).group(1))
    while True:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
                s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                if s.recv(64).startswith(b"HTTP/1.1 200"):
                    break
        except OSError:
            time.sleep(0.001)
    return process, port, time.perf_counter() - started


def stop(process):
    process.terminate()
    rest = process.stderr.read().decode()
    process.wait(timeout=60)
    return rest


def rss_kb(process):
    with open("/proc/%d/status" % process.pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def wrk(url, threads=4, connections=16):
    out = subprocess.run(["wrk", "-t%d" % threads, "-c%d" % connections, "-d" + DURATION, "--latency", url],
                         capture_output=True, text=True, check=True).stdout
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))

    def percentile(p):
        value, unit = re.search(r"^\s+%s%%\s+([\d.]+)(us|ms|s)\s*$" % p, out, re.M).groups()
        return float(value) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[unit]

    return rate, percentile(50), percentile(99)


service_command = [program, "serve", "--listen", "127.0.0.1:0", "--tables", tables]
hello_command = [hello, "0"]

# Start-up: from the exec to the first /healthz answered, the median of 20.
for name, command in [("serve", service_command), ("hello", hello_command)]:
    times = []
    for _ in range(20):
        process, _, took = start(command)
        times.append(took * 1000)
        stop(process)
    print("start-up %-6s median %.1f ms, max %.1f ms (20 starts)" % (name, statistics.median(times), max(times)))

service, service_port, _ = start(service_command)
helloer, hello_port, _ = start(hello_command)
print("wrk %s, 4 threads, 16 connections, keep-alive; no seed (each request a random one)" % DURATION)
base_rate, base_p50, base_p99 = wrk("http://127.0.0.1:%d/" % hello_port)
print("  %-30s %9.0f req/s  p50 %7.3f ms  p99 %7.3f ms" % ("hello", base_rate, base_p50, base_p99))
for path in ["/healthz", "/v1/items?count=1", "/v1/items?count=100"]:
    rate, p50, p99 = wrk("http://127.0.0.1:%d%s" % (service_port, path))
    print("  %-30s %9.0f req/s  p50 %7.3f ms  p99 %7.3f ms   %.3f of hello's rate, p50 x%.1f, p99 x%.1f"
          % (path, rate, p50, p99, rate / base_rate, p50 / base_p50, p99 / base_p99))
# The rolls are made one at a time: what a single client gets against sixteen.
one = wrk("http://127.0.0.1:%d/v1/items?count=100" % service_port, threads=1, connections=1)
sixteen = wrk("http://127.0.0.1:%d/v1/items?count=100" % service_port)
print("  count=100, 1 client: %.0f req/s; 16 clients: %.0f req/s (x%.2f with %d cores)"
      % (one[0], sixteen[0], sixteen[0] / one[0], os.cpu_count()))
# /healthz from one client while sixteen others keep the rolls busy.
busy = subprocess.Popen(["wrk", "-t4", "-c16", "-d" + DURATION, "http://127.0.0.1:%d/v1/items?count=100" % service_port],
                        stdout=subprocess.DEVNULL)
time.sleep(0.5)
health = wrk("http://127.0.0.1:%d/healthz" % service_port, threads=1, connections=1)
busy.wait()
print("  /healthz beside 16 clients rolling count=100: %.0f req/s  p50 %.3f ms  p99 %.3f ms" % health)
print("  " + stop(service).strip().replace("magicitems: ", "service: "))
stop(helloer)

# Memory: a fresh service, then 100,000 requests from ab.
service, service_port, _ = start(service_command)
before = rss_kb(service)
subprocess.run(["ab", "-q", "-n", "100000", "-c", "16", "-k", "http://127.0.0.1:%d/v1/items?count=1" % service_port],
               capture_output=True, check=True)
after = rss_kb(service)
subprocess.run(["ab", "-q", "-n", "100000", "-c", "16", "-k", "http://127.0.0.1:%d/v1/items?count=1" % service_port],
               capture_output=True, check=True)
again = rss_kb(service)
print("memory (VmRSS): %d KB at start, %d KB after 100,000 requests of items?count=1, %d KB after 200,000"
      % (before, after, again))
stop(service)
