"""magicitems serve through real clients (Python's http.client, curl and raw sockets) on a
free loopback port: every path and format against the batch commands' own output, every
limit and refusal, the stop, the log, CORS, and clients that misbehave."""
import collections
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from service_fixture import BUILT_TABLES, Service, batch, environment, table_copy, write_table

# Each case: the request, and the batch command line that rolls the same.
ROLLS = [
    ("/v1/items?count=3&seed=7", ["--seed", "7", "items", "3"]),
    ("/v1/items?count=4&kind=ring&kind=potion&seed=8", ["--seed", "8", "--kind", "ring", "--kind", "potion", "items", "4"]),
    ("/v1/items?table=25&count=3&seed=9", ["--seed", "9", "--table", "25", "items", "3"]),
    ("/v1/items?seed=12:34:56.78", ["--seed", "12:34:56.78", "items", "1"]),
    ("/v1/hoard?level=12&seed=5", ["--seed", "5", "hoard", "12"]),
    ("/v1/hoard?level=20&kind=weapon&unique=true&seed=3", ["--seed", "3", "--kind", "weapon", "--unique", "hoard", "20"]),
    ("/v1/count?level=7&seed=11", ["--seed", "11", "count", "7"]),
    ("/v1/weapons?count=2&seed=12", ["--seed", "12", "weapons", "2"]),
]


def records(jsonl):
    return [line for line in jsonl.decode("utf-8").split("\n") if line]


class Answers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.service = Service()

    @classmethod
    def tearDownClass(cls):
        cls.service.close()

    def test_rolls_are_the_batch_commands_own_in_every_format(self):
        for request, command in ROLLS:
            with self.subTest(request=request):
                status, headers, body = self.service.request(request)
                self.assertEqual(status, 200)
                self.assertEqual(headers["Content-Type"], "application/json")
                answer = json.loads(body)
                seed = answer["seed"]
                self.assertEqual(headers["X-Magicitems-Seed"], str(seed))
                self.assertEqual(list(answer), ["seed", "lines", "results"])
                text = batch(*command).decode("utf-8")
                self.assertEqual(answer["lines"], text.split("\n")[:-1])
                # Field for field, and byte for byte as the batch command writes each record.
                expected = records(batch("--format", "json", *command))
                self.assertEqual(answer["results"], [json.loads(r) for r in expected])
                self.assertIn(("[" + ",".join(expected) + "]").encode(), body)
                markdown = batch("--format", "markdown", *command)
                self.assertEqual(self.service.request(request + "&format=markdown")[2], markdown)
                status, headers, body = self.service.request(request, {"Accept": "text/html;q=0.9, Text/Markdown"})
                self.assertEqual((status, headers["Content-Type"], body),
                                 (200, "text/markdown; charset=utf-8", markdown))
                status, headers, body = self.service.request(request + "&format=text")
                self.assertEqual((headers["Content-Type"], body), ("text/plain; charset=utf-8", text.encode()))
                # The format asked for in the query wins over Accept.
                self.assertEqual(self.service.request(request + "&format=json", {"Accept": "text/markdown"})[1]
                                 ["Content-Type"], "application/json")

    def test_a_roll_without_a_seed_says_the_seed_that_rolls_it_again(self):
        seeds = set()
        for _ in range(3):
            status, _, first = self.service.get_json("/v1/items?count=5")
            self.assertEqual(status, 200)
            again = self.service.get_json("/v1/items?count=5&seed=%d" % first["seed"])[2]
            self.assertEqual(again, first)
            seeds.add(first["seed"])
        self.assertEqual(len(seeds), 3)

    def test_tables_and_odds_add_up_and_agree(self):
        status, _, tables = self.service.get_json("/v1/tables")
        self.assertEqual(status, 200)
        rows = {row["number"]: row for row in tables["tables"]}
        self.assertEqual(sorted(rows), [n for n in range(1, 38) if n != 27])
        self.assertEqual(rows[6]["kind"], "ring")
        with open(os.path.join(BUILT_TABLES, "table6.dat"), "rb"):
            pass
        self.assertEqual(rows[6]["lines"], 20)
        read = [row["chance"] for row in rows.values() if row["chance"] is not None]
        self.assertEqual(sum(read), tables["denominator"])
        status, _, odds = self.service.get_json("/v1/odds")
        self.assertEqual(status, 200)
        self.assertEqual(odds["denominator"], tables["denominator"])
        self.assertEqual(sum(item["chance"] for t in odds["tables"] for item in t["items"]), odds["denominator"])
        for group in odds["tables"]:
            self.assertEqual(group["chance"], rows[group["number"]]["chance"])
            self.assertEqual(sum(item["chance"] for item in group["items"]), group["chance"])

    def test_health_document_and_head(self):
        self.assertEqual(self.service.get_json("/healthz")[2], {"status": "ok"})
        status, _, document = self.service.get_json("/openapi.json")
        self.assertEqual((status, document["openapi"]), (200, "3.1.0"))
        served = {"/v1/items", "/v1/hoard", "/v1/count", "/v1/weapons", "/v1/tables", "/v1/odds", "/openapi.json", "/healthz"}
        self.assertEqual(set(document["paths"]), served)
        status, headers, body = self.service.request("/v1/items?seed=1", method="HEAD")
        self.assertEqual((status, body), (200, b""))
        self.assertGreater(int(headers["Content-Length"]), 0)

    def test_curl_as_a_bot_calls_it(self):
        run = subprocess.run(["curl", "-sS", "--fail-with-body", "-H", "Accept: text/markdown",
                              "http://127.0.0.1:%d/v1/hoard?level=12&seed=5" % self.service.port],
                             capture_output=True, timeout=60, env=environment())
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, batch("--seed", "5", "--format", "markdown", "hoard", "12"))
        run = subprocess.run(["curl", "-sS", "-o", "/dev/null", "-w", "%{http_code}",
                              "http://127.0.0.1:%d/v1/items?count=1001" % self.service.port],
                             capture_output=True, timeout=60, env=environment())
        self.assertEqual(run.stdout, b"400")


# Each case: the request, the status, and the parameter the error names (None for none).
REFUSALS = [
    ("/v1/items?count=0", 400, "count"),
    ("/v1/items?count=1001", 400, "count"),
    ("/v1/items?count=1e3", 400, "count"),
    ("/v1/items?count=-1", 400, "count"),
    ("/v1/weapons?count=99999999999999999999", 400, "count"),
    ("/v1/hoard?level=0", 400, "level"),
    ("/v1/count?level=21", 400, "level"),
    ("/v1/hoard", 400, "level"),
    ("/v1/count?seed=3", 400, "level"),
    ("/v1/items?colour=red", 400, "colour"),
    ("/v1/items?file=/etc/passwd", 400, "file"),
    ("/v1/items?tables=/tmp", 400, "tables"),
    ("/v1/weapons?kind=ring", 400, "kind"),
    ("/v1/count?level=3&unique=true", 400, "unique"),
    ("/v1/tables?format=text", 400, "format"),
    ("/healthz?x=1", 400, "x"),
    ("/v1/items?count=1&count=2", 400, "count"),
    ("/v1/hoard?level=3&seed=1&seed=1", 400, "seed"),
    ("/v1/items?format=json&format=text", 400, "format"),
    ("/v1/items?seed=4294967296", 400, "seed"),
    ("/v1/items?seed=25:00:00.00", 400, "seed"),
    ("/v1/items?seed=", 400, "seed"),
    ("/v1/items?format=xml", 400, "format"),
    ("/v1/items?unique=yes", 400, "unique"),
    ("/v1/items?table=27", 400, "table"),
    ("/v1/items?table=../../etc/passwd", 400, "table"),
    ("/v1/items?table=6&kind=ring", 400, "table"),
    ("/v1/items?kind=dragon", 400, "kind"),
    ("/v1/items?kind=../x", 400, "kind"),
    ("/v1/items?count=%zz", 400, None),
    ("/v1/items?=3", 400, None),
    ("/v1/items?count=1&" + "x" * 2100, 414, None),
    ("/v1/nothing", 404, None),
    ("/", 404, None),
    ("/v1/items/../../etc/passwd", 404, None),
]


class Refusals(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.service = Service()

    @classmethod
    def tearDownClass(cls):
        cls.service.close()

    def check_refusal(self, answer, status, parameter):
        got, headers, body = answer
        self.assertEqual(got, status, body)
        self.assertEqual(headers["Content-Type"], "application/json")
        error = json.loads(body)
        self.assertEqual(error["parameter"], parameter)
        self.assertTrue(error["error"])
        if parameter is not None:
            self.assertIn(parameter, error["error"])

    def test_every_limit_is_a_4xx_naming_its_parameter(self):
        for request, status, parameter in REFUSALS:
            with self.subTest(request=request):
                self.check_refusal(self.service.request(request), status, parameter)
        # The longest query taken is still taken.
        query = "count=2&kind=ring&seed="
        query += "1".rjust(2048 - len(query), "0")
        status, _, body = self.service.request("/v1/items?" + query)
        self.assertEqual(status, 200, body)
        self.check_refusal(self.service.request("/v1/items?" + query + "&"), 414, None)

    def test_bodies_and_other_methods_are_refused(self):
        self.check_refusal(self.service.request("/v1/items", method="POST", body=b"count=3"), 413, None)
        self.check_refusal(self.service.request("/v1/items", method="GET", body=b"{}"), 413, None)
        self.check_refusal(self.service.request("/v1/items", method="PUT", body=b""), 405, None)
        status, headers, _ = self.service.request("/v1/items", method="DELETE")
        self.assertEqual((status, headers["Allow"]), (405, "GET, HEAD, OPTIONS"))
        # A chunked body is a body too.
        with socket.create_connection(("127.0.0.1", self.service.port), timeout=30) as s:
            s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
            self.assertIn(b" 413 ", s.recv(4096).split(b"\r\n")[0])

    def test_no_item_left_for_unique_is_a_conflict(self):
        self.check_refusal(self.service.request("/v1/items?table=6&count=21&unique=true&seed=1"), 409, "unique")
        self.assertEqual(self.service.get_json("/v1/items?table=6&count=20&unique=true&seed=1")[0], 200)


class Concurrency(unittest.TestCase):
    def test_sixteen_clients_with_one_seed_get_the_batch_commands_bytes(self):
        service = Service()
        try:
            expected = records(batch("--seed", "424242", "--format", "json", "items", "200"))
            answers = [None] * 16
            others = []
            start = threading.Barrier(20)

            def client(i):
                start.wait()
                answers[i] = service.request("/v1/items?count=200&seed=424242")

            def other(i):
                start.wait()
                for n in range(10):
                    others.append(service.request("/v1/hoard?level=20&seed=%d" % (i * 100 + n))[0])

            threads = [threading.Thread(target=client, args=(i,)) for i in range(16)]
            threads += [threading.Thread(target=other, args=(i,)) for i in range(4)]
            for t in threads:
                t.start()
            for t in threads:
                t.join(timeout=300)
            bodies = {a[2] for a in answers}
            self.assertEqual(len(bodies), 1)
            self.assertEqual({a[0] for a in answers}, {200})
            self.assertEqual(json.loads(bodies.pop())["results"], [json.loads(r) for r in expected])
            self.assertEqual(others, [200] * 40)
        finally:
            service.close()


class Unique(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tables = tempfile.mkdtemp(prefix="mi-unique-")
        cls.addClassCleanup(shutil.rmtree, cls.tables, True)
        table_copy(cls.tables)
        # Ring of A on half the lines, B and C on a quarter each.
        write_table(cls.tables, 6, ["Ring of A"] * 10 + ["Ring of B"] * 5 + ["Ring of C"] * 5)
        # Potions that repeat, as a table set may.
        write_table(cls.tables, 1, ["Potion of healing"] * 4 + ["Potion of flying %d" % (i % 8) for i in range(16)])
        cls.service = Service(tables=cls.tables)

    @classmethod
    def tearDownClass(cls):
        cls.service.close()

    def test_two_hundred_items_without_a_repeat(self):
        status, _, answer = self.service.get_json("/v1/items?count=200&unique=true&seed=99")
        self.assertEqual(status, 200)
        texts = answer["lines"]
        self.assertEqual(len(texts), 200)
        self.assertEqual(len(set(texts)), 200)
        self.assertEqual([r["text"] for r in answer["results"]], texts)
        self.assertGreater(sum(r["rolled_again"] for r in answer["results"]), 0)
        # Without it, the same seed gives repeats: the rolls again are what made the difference.
        plain = self.service.get_json("/v1/items?count=200&seed=99")[2]
        self.assertLess(len(set(plain["lines"])), 200)
        self.assertNotIn("rolled_again", plain["results"][0])
        self.assertEqual(plain["lines"][0], texts[0])
        # The batch command rolls the very same.
        self.assertEqual(batch("--seed", "99", "--unique", "items", "200", tables=self.tables).decode().split("\n")[:-1],
                         texts)

    def test_the_items_left_keep_their_odds_in_proportion(self):
        # After a first ring, the second is one of the other two with its own chance over
        # what is left: after A, B and C at 1/2 each; after B, A at 2/3 and C at 1/3.
        pairs = collections.Counter()
        for seed in range(1500):
            lines = self.service.get_json("/v1/items?table=6&count=2&unique=true&seed=%d" % seed)[2]["lines"]
            self.assertNotEqual(lines[0], lines[1])
            pairs[tuple(lines)] += 1
        firsts = collections.Counter()
        for (first, _), n in pairs.items():
            firsts[first] += n
        expected = {"Ring of A": {"Ring of B": 0.5, "Ring of C": 0.5},
                    "Ring of B": {"Ring of A": 2 / 3, "Ring of C": 1 / 3},
                    "Ring of C": {"Ring of A": 2 / 3, "Ring of B": 1 / 3}}
        for first, seconds in expected.items():
            total = firsts[first]
            self.assertGreater(total, 200)
            chi_square = sum((pairs[(first, second)] - total * p) ** 2 / (total * p) for second, p in seconds.items())
            # One degree of freedom: 10.8 is the 0.1% point.
            self.assertLess(chi_square, 10.8, (first, pairs))

    def test_a_table_with_no_new_item_left_stops_the_batch_command(self):
        run = subprocess.run([os.environ["MI_PROGRAM"], "--tables", self.tables, "--seed", "1", "--unique",
                              "--table", "6", "items", "4"], env=environment(), capture_output=True, timeout=120)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(sorted(run.stdout.decode().split("\n")[:-1]), ["Ring of A", "Ring of B", "Ring of C"])
        self.assertIn(b"--unique: no new item in 100000 rolls after 3 different items", run.stderr)

    def test_unique_is_for_items_and_hoard_only_in_the_batch_commands(self):
        for command in (["weapons", "2"], ["count", "3"], []):
            run = subprocess.run([sys.argv[0] and os.environ["MI_PROGRAM"], "--unique", *command], env=environment(),
                                 capture_output=True, timeout=60, stdin=subprocess.DEVNULL)
            self.assertEqual(run.returncode, 2, command)
            self.assertIn(b"--unique is for the commands items and hoard", run.stderr)


class Lifecycle(unittest.TestCase):
    def test_sigterm_and_ctrl_c_finish_the_requests_in_flight_and_stop_with_status_0(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=sig):
                service = Service()
                try:
                    clients = []
                    for _ in range(3):
                        s = socket.socket()
                        # A small window keeps most of the answer on the service's side.
                        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                        s.settimeout(60)
                        s.connect(("127.0.0.1", service.port))
                        s.sendall(b"GET /v1/weapons?count=1000&seed=1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                        clients.append(s)
                    # Each answer has begun before the signal.
                    starts = [s.recv(64) for s in clients]
                    service.process.send_signal(sig)
                    for s, start in zip(clients, starts):
                        answer = start
                        while True:
                            piece = s.recv(1 << 16)
                            if not piece:
                                break
                            answer += piece
                        s.close()
                        head, _, body = answer.partition(b"\r\n\r\n")
                        self.assertTrue(head.startswith(b"HTTP/1.1 200 "), head)
                        length = int(head.lower().split(b"content-length: ")[1].split(b"\r\n")[0])
                        self.assertEqual(len(body), length)
                        self.assertEqual(len(json.loads(body)["results"]), 1000)
                    self.assertEqual(service.stop(), 0, service.messages())
                    # And nothing listens any more.
                    with self.assertRaises(OSError):
                        socket.create_connection(("127.0.0.1", service.port), timeout=5).close()
                finally:
                    service.close()

    def test_the_log_has_a_line_per_request_by_the_session_logs_rules(self):
        folder = tempfile.mkdtemp(prefix="mi-log-")
        self.addCleanup(shutil.rmtree, folder, True)
        log = os.path.join(folder, "requests.jsonl")
        with open(log, "w") as f:
            f.write('{"cut":"short')  # a last line cut short by something else
        service = Service("--log", log)
        try:
            service.request("/v1/items?seed=77&count=2")
            service.request("/v1/count?level=99")
            service.request("/healthz")
            self.assertEqual(service.stop(), 0)
        finally:
            service.close()
        with open(log) as f:
            lines = f.read().split("\n")
        self.assertEqual(lines[0], '{"cut":"short')
        self.assertEqual(lines[-1], "")
        entries = [json.loads(line) for line in lines[1:-1]]
        # A line is written as its request ends, after its answer has gone: the next
        # request, answered at once, may end first, as in any server's access log.
        self.assertEqual(sorted((e["path"], e["status"], str(e["seed"])) for e in entries),
                         sorted([("/v1/items", 200, "77"), ("/v1/count", 400, "None"), ("/healthz", 200, "None")]))
        for entry in entries:
            self.assertRegex(entry["time"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$")
            self.assertGreaterEqual(entry["duration_us"], 0)
        # "-" is no file, as for the session log.
        run = subprocess.run([os.environ["MI_PROGRAM"], "serve", "--log", "-"], env=environment(),
                             capture_output=True, timeout=60)
        self.assertEqual(run.returncode, 2)
        self.assertIn(b"--log '-'", run.stderr)

    def test_options_are_checked_before_anything_listens(self):
        for options, words in [(["--listen", "127.0.0.1"], b"--listen"), (["--listen", "nowhere:80"], b"--listen"),
                               (["--listen", "127.0.0.1:70000"], b"--listen"), (["--tables", "/no/such/folder/here"], b"--tables"),
                               (["--allow-origin", "*"], b"--allow-origin"),
                               (["--allow-origin", "http://a.example/path"], b"--allow-origin"),
                               (["--port", "1"], b"--port"), (["--log"], b"--log")]:
            run = subprocess.run([os.environ["MI_PROGRAM"], "serve", *options], env=environment(),
                                 capture_output=True, timeout=60)
            self.assertEqual(run.returncode, 2, options)
            self.assertIn(words, run.stderr)

    def test_an_address_taken_is_said_and_status_1(self):
        service = Service()
        try:
            run = subprocess.run([os.environ["MI_PROGRAM"], "serve", "--listen", "127.0.0.1:%d" % service.port],
                                 env=environment(), capture_output=True, timeout=60)
            self.assertEqual(run.returncode, 1)
            self.assertIn(b"cannot listen on 127.0.0.1:%d" % service.port, run.stderr)
            self.assertEqual(service.get_json("/healthz")[0], 200)
        finally:
            service.close()

    def test_cors_only_for_the_origins_given(self):
        service = Service("--allow-origin", "http://localhost:30000", "--allow-origin", "https://vtt.example")
        try:
            for origin, allowed in [("http://localhost:30000", True), ("https://vtt.example", True),
                                    ("http://evil.example", False), ("null", False), ("http://localhost:3000", False)]:
                status, headers, _ = service.request("/v1/items?seed=1", {"Origin": origin})
                self.assertEqual(status, 200)
                self.assertEqual(headers.get("Access-Control-Allow-Origin"), origin if allowed else None)
                status, headers, _ = service.request("/v1/items", {"Origin": origin,
                                                                   "Access-Control-Request-Method": "GET"},
                                                     method="OPTIONS")
                self.assertEqual(status, 204)
                self.assertEqual(headers.get("Access-Control-Allow-Origin"), origin if allowed else None)
        finally:
            service.close()
        service = Service()
        try:
            headers = service.request("/v1/items", {"Origin": "http://localhost:30000"})[1]
            self.assertNotIn("Access-Control-Allow-Origin", headers)
        finally:
            service.close()

    def test_a_table_changed_on_disk_is_used_from_the_next_request_and_a_missing_one_refused(self):
        tables = table_copy(tempfile.mkdtemp(prefix="mi-change-"))
        early = tempfile.mkdtemp(prefix="mi-early-")
        self.addCleanup(shutil.rmtree, tables, True)
        self.addCleanup(shutil.rmtree, early, True)
        # An empty folder first in the search, the tables after it.
        service = Service("--tables", tables, tables=early)
        try:
            before = service.get_json("/v1/items?table=6&count=3&seed=5")[2]["lines"]
            write_table(tables, 6, ["Ring of the changed table"] * 20)
            after = service.get_json("/v1/items?table=6&count=3&seed=5")[2]["lines"]
            self.assertNotEqual(before, after)
            self.assertEqual(after, ["Ring of the changed table"] * 3)
            os.rename(os.path.join(tables, "table6.dat"), os.path.join(tables, "gone"))
            status, _, error = service.get_json("/v1/items?table=6&seed=5")
            self.assertEqual(status, 503)
            self.assertIn("table6.dat", error["error"])
            self.assertEqual(service.get_json("/healthz")[0], 200)
            os.rename(os.path.join(tables, "gone"), os.path.join(tables, "table6.dat"))
            self.assertEqual(service.get_json("/v1/items?table=6&seed=5")[0], 200)
            # A table put into an earlier folder of the search is read from the first request
            # a second after it came (the folders are searched again at most once a second).
            write_table(early, 6, ["Ring of the earlier folder"] * 20)
            time.sleep(1.1)
            self.assertEqual(service.get_json("/v1/items?table=6&seed=5")[2]["lines"], ["Ring of the earlier folder"])
        finally:
            service.close()


def raw_exchange(port, data, shut_write=False, wait=30):
    """What the service sends back to `data` sent as it is, until it closes."""
    with socket.create_connection(("127.0.0.1", port), timeout=wait) as s:
        s.sendall(data)
        if shut_write:
            s.shutdown(socket.SHUT_WR)
        received = b""
        try:
            while True:
                piece = s.recv(65536)
                if not piece:
                    break
                received += piece
        except (socket.timeout, ConnectionResetError):
            pass
        return received


class Hostile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.service = Service()

    @classmethod
    def tearDownClass(cls):
        cls.service.close()

    def healthy(self):
        status, _, body = self.service.request("/healthz")
        self.assertEqual((status, body), (200, b'{"status":"ok"}\n'))

    def test_malformed_request_lines_are_answered_or_closed(self):
        for data in [b"GARBAGE\r\n\r\n", b"GET\r\n\r\n", b"GET /healthz\r\n\r\n", b"GET /healthz HTTP/9.9\r\n\r\n",
                     b"\x00\xff\xfe\r\n\r\n", b"GET /v1/items?count=\x00 HTTP/1.1\r\nHost: x\r\n\r\n",
                     b"GET /v1/items?seed=1%00 HTTP/1.1\r\nHost: x\r\n\r\n",
                     b"GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n",
                     b"GET /healthz HTTP/1.1\r\nBad Header\r\n\r\n", b"\r\n" * 1000,
                     b"GET /v1/items?" + b"%" * 5000 + b" HTTP/1.1\r\nHost: x\r\n\r\n"]:
            with self.subTest(data=data[:40]):
                answer = raw_exchange(self.service.port, data)
                if answer:
                    self.assertRegex(answer.split(b"\r\n")[0], rb"^HTTP/1\.[01] [45]\d\d ")
                self.healthy()

    def test_huge_headers_and_uris_are_refused(self):
        for data in [b"GET /healthz HTTP/1.1\r\nHost: x\r\nX-Big: " + b"a" * 100000 + b"\r\n\r\n",
                     b"GET /healthz HTTP/1.1\r\nHost: x\r\n" + b"X-Many: b\r\n" * 20000 + b"\r\n",
                     b"GET /" + b"a" * 100000 + b" HTTP/1.1\r\nHost: x\r\n\r\n"]:
            answer = raw_exchange(self.service.port, data)
            if answer:
                self.assertRegex(answer.split(b"\r\n")[0], rb"^HTTP/1\.[01] (4\d\d) ")
            self.healthy()

    def test_slow_and_idle_clients_are_closed_after_the_timeout(self):
        # Ten seconds without a byte closes a connection; the test waits three times that.
        for data in [b"", b"GET /healthz HTTP/1.1\r\nHo"]:
            with socket.create_connection(("127.0.0.1", self.service.port), timeout=30) as s:
                s.sendall(data)
                started = time.monotonic()
                self.healthy()
                self.assertEqual(s.recv(4096), b"")
                self.assertLess(time.monotonic() - started, 30)

    def test_a_client_that_trickles_its_request_is_closed_after_the_deadline(self):
        # A header line every 2 seconds never lets the connection go idle; 20 seconds from
        # its start the service shuts it down. The test waits three times that.
        with socket.create_connection(("127.0.0.1", self.service.port), timeout=10) as s:
            s.sendall(b"GET /healthz HTTP/1.1\r\n")
            started = time.monotonic()
            closed = False
            while time.monotonic() - started < 60 and not closed:
                try:
                    s.sendall(b"X-Slow: a\r\n")
                    s.settimeout(2)
                    closed = s.recv(4096) == b""
                except socket.timeout:
                    pass
                except (BrokenPipeError, ConnectionResetError):
                    closed = True
            self.assertTrue(closed)
            self.assertGreaterEqual(time.monotonic() - started, 19)
        self.healthy()

    def test_half_closed_sockets_still_get_their_answer(self):
        answer = raw_exchange(self.service.port, b"GET /v1/items?seed=3 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
                              shut_write=True)
        self.assertTrue(answer.startswith(b"HTTP/1.1 200 "), answer[:100])
        self.assertIn(b'"seed":3', answer)
        # Half a request and the end of the sending side: closed, nothing more.
        answer = raw_exchange(self.service.port, b"GET /v1/items?seed=3 HTTP/1.1\r\nHo", shut_write=True)
        self.assertFalse(answer.startswith(b"HTTP/1.1 200"))
        self.healthy()

    def test_a_thousand_connections_at_once(self):
        before = self.service.rss_kb()
        sockets = []
        try:
            for i in range(1000):
                s = socket.socket()
                s.settimeout(120)
                # Idle ones, half requests, and large answers asked for and never read,
                # through a small window that leaves most of each on the service's side.
                if i % 3 == 2:
                    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                s.connect(("127.0.0.1", self.service.port))
                if i % 3 == 1:
                    s.sendall(b"GET /v1/items?count=5 HTTP/1.1\r\nHost: x\r\nX-Pad: " + b"p" * 4000)
                elif i % 3 == 2:
                    s.sendall(b"GET /v1/weapons?count=300 HTTP/1.1\r\nHost: x\r\n\r\n")
                sockets.append(s)
                if i % 250 == 0:
                    self.healthy()
            self.healthy()
            # /healthz does not wait for the rolls: some answers asked for have not begun.
            waiting = 0
            for i in range(2, 1000, 3):
                sockets[i].setblocking(False)
                try:
                    sockets[i].recv(1, socket.MSG_PEEK)
                except BlockingIOError:
                    waiting += 1
                sockets[i].setblocking(True)
                sockets[i].settimeout(120)
            self.assertGreater(waiting, 0)
            during = self.service.rss_kb()
            # Every answer asked for has begun, whole, however long it waits to be read.
            statuses = collections.Counter(sockets[i].recv(12) for i in range(2, 1000, 3))
            self.assertEqual(statuses, {b"HTTP/1.1 200": 333})
        finally:
            for s in sockets:
                s.close()
        self.healthy()
        # 32 KB of request a connection; the answers not read wait in the kernel's buffers.
        self.assertLess(during - before, 200 * 1024, (before, during))
        # Once they are gone, so is what they held, near enough: the allocator keeps some.
        for _ in range(100):
            if self.service.rss_kb() - before < 64 * 1024:
                break
            time.sleep(0.1)
        self.assertLess(self.service.rss_kb() - before, 64 * 1024)
        self.assertIsNone(self.service.process.poll())


if __name__ == "__main__":
    unittest.main()
