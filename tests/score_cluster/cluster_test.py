#!/usr/bin/env python3
"""Two score servers behind HAProxy over one throw-away PostgreSQL, as dist/haproxy.cfg sets them up.

Run inside pg_virtualenv, which makes the database and names it in the PG* variables:
    pg_virtualenv python3 cluster_test.py MIBBETFALL-SCORES MIBBETFALL-POST-TARGETS HAPROXY.CFG RECORDING
Shows that a post through either server shows on both, that the seventh post of a minute from one
address is refused whichever server takes it, that a server killed under load loses no answered
post, that a stopped database gives 503 and recovers without a restart, and that a recording
uploaded to both servers at once is re-run once. Clients take addresses of their own on the
loopback (127.x.y.z), so each stands for another machine.
"""
import concurrent.futures
import os
import re
import socket
import subprocess
import sys
import tempfile
import time
import http.client

SCORES, POST_TARGETS, HAPROXY_CFG, RECORDING = sys.argv[1:5]


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def request(port, method, target, source="127.0.0.1", body=None, headers=None, timeout=10):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout, source_address=(source, 0))
    try:
        connection.request(method, target, body=body, headers=headers or {})
        reply = connection.getresponse()
        return reply.status, reply.read().decode(errors="replace")
    except OSError:
        return None, ""
    finally:
        connection.close()


def psql(sql):
    return subprocess.run(["psql", "-tAc", sql], check=True, capture_output=True, text=True).stdout.strip()


class Server:
    def __init__(self, port):
        self.port = port
        self.process = None

    def start(self):
        self.process = subprocess.Popen(
            [SCORES, "--listen", f"127.0.0.1:{self.port}", "--db", "postgresql://", "--trust-proxy", "127.0.0.1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        first = self.process.stdout.readline()
        assert "listening on" in first, f"a score server did not start: {first!r}"

    def kill(self):
        self.process.kill()
        self.process.wait()

    def stop(self):
        self.process.terminate()
        self.process.wait()


def wait_for(what, check, seconds=15):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if check():
            return
        time.sleep(0.2)
    raise AssertionError(f"not within {seconds} s: {what}")


def post_targets(count, first_nonce):
    """Post targets in the game's wire form, from the game's own encoder."""
    lines = subprocess.run([POST_TARGETS, str(count), str(first_nonce)], check=True,
                           capture_output=True, text=True).stdout.split()
    assert len(lines) == count, lines
    return lines


def main():
    servers = [Server(free_port()), Server(free_port())]
    for server in servers:
        server.start()
    proxy_port = free_port()
    work = tempfile.mkdtemp(prefix="mibbetfall-cluster-")
    config = open(HAPROXY_CFG).read().replace("bind :8787", f"bind 127.0.0.1:{proxy_port}")
    config = config.replace("127.0.0.1:8788", f"127.0.0.1:{servers[0].port}")
    config = config.replace("127.0.0.1:8789", f"127.0.0.1:{servers[1].port}")
    config_file = os.path.join(work, "haproxy.cfg")
    open(config_file, "w").write(config)
    proxy = subprocess.Popen(["haproxy", "-db", "-f", config_file], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        wait_for("HAProxy answers", lambda: request(proxy_port, "GET", "/healthz")[0] == 200)
        first_nonce = 200000
        all_targets = post_targets(400, first_nonce)
        nonce_of = {target: first_nonce + number for number, target in enumerate(all_targets)}
        targets = iter(all_targets)

        # A post through either server shows on both.
        for number, server in enumerate(servers):
            target = next(targets)
            status, _ = request(server.port, "GET", target, headers={"X-Forwarded-For": f"198.51.100.{number}"})
            assert status == 200, status
        tables = [request(server.port, "GET", "/scores.json")[1] for server in servers]
        assert tables[0] == tables[1] and tables[0].count('"ACE"') == 2, tables

        # The seventh post of a minute from one address is refused, whichever server takes it.
        statuses = [request(proxy_port, "GET", next(targets), source="127.0.0.7")[0] for _ in range(7)]
        assert statuses == [200] * 6 + [429], statuses
        assert request(servers[0].port, "GET", next(targets), headers={"X-Forwarded-For": "127.0.0.7"})[0] == 429
        assert request(servers[1].port, "GET", next(targets), headers={"X-Forwarded-For": "127.0.0.7"})[0] == 429

        # A server killed under load loses no post it answered.
        load = [next(targets) for _ in range(300)]

        def send(numbered):
            number, target = numbered
            status, body = request(proxy_port, "GET", target, source=f"127.1.{number // 200}.{number % 200 + 1}")
            return target, status, body

        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            answers = pool.map(send, enumerate(load))
            stored = []
            for number, (target, status, body) in enumerate(answers):
                if number == 100:
                    servers[1].kill()
                if status == 200 and body == "stored\n":
                    stored.append(target)
        assert len(stored) > 200, f"only {len(stored)} of 300 posts stored while one server was killed"
        kept = set(int(nonce) for nonce in psql("SELECT nonce FROM posts").split())
        lost = [nonce_of[target] for target in stored if nonce_of[target] not in kept]
        assert not lost, f"answered stored but not kept: {lost}"
        print(f"{len(stored)} of 300 posts answered stored while a server was killed, every one kept")
        servers[1].start()

        # PostgreSQL stopped: 503, and 200 again once it is back, without a restart.
        cluster = ["pg_ctlcluster", os.environ["PGVERSION"], "regress"]
        subprocess.run(cluster + ["stop", "-m", "fast"], check=True)
        wait_for("503 while the database is away", lambda: request(servers[0].port, "GET", "/healthz")[0] == 503)
        wait_for("HAProxy takes both servers out", lambda: request(proxy_port, "GET", "/healthz")[0] == 503)
        subprocess.run(cluster + ["start"], check=True)
        wait_for("200 once the database is back", lambda: request(servers[0].port, "GET", "/healthz")[0] == 200)
        wait_for("HAProxy takes them back", lambda: request(proxy_port, "GET", "/healthz")[0] == 200)

        # One recording uploaded to both servers at once is re-run once.
        recording = open(RECORDING, "rb").read()

        def upload(server):
            return request(server.port, "POST", "/recordings", body=recording,
                           headers={"Content-Type": "text/plain"}, timeout=30)

        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            uploads = list(pool.map(upload, servers))
        assert uploads[0] == uploads[1] and uploads[0][0] in (201, 422), uploads
        assert psql("SELECT count(*) FROM recordings") == "1"
        assert psql("SELECT count(*) FROM verification_jobs WHERE done") == "1", psql("SELECT * FROM verification_jobs")
        print("cluster: every check passed")
    finally:
        proxy.terminate()
        for server in servers:
            if server.process and server.process.poll() is None:
                server.stop()


if __name__ == "__main__":
    main()
