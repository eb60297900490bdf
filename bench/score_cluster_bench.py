#!/usr/bin/env python3
"""Posts a second and their latency at 8, 64 and 256 clients, in one run, for three set-ups:
one server over SQLite, one over PostgreSQL, and two over PostgreSQL behind HAProxy
(dist/haproxy.cfg). Each client is one of wrk's keep-alive connections posting as fast as it is
answered, every post a new one; the rate limit is counted as usual but never reached. Beside each
line, the processor time each party spent per thousand posts says where the time goes.

Run inside pg_virtualenv, which makes a throw-away database and names it in the PG* variables:
    pg_virtualenv python3 bench/score_cluster_bench.py build/bin [SECONDS]
"""
import os
import re
import resource
import socket
import subprocess
import sys
import tempfile
import time

BIN = sys.argv[1]
SECONDS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
HERE = os.path.dirname(os.path.abspath(__file__))
CLIENTS = [8, 64, 256]
WRK_THREADS = 2
PARTIES = {"server": "mibbetfall-scor", "postgres": "postgres", "haproxy": "haproxy"}


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def cpu_seconds_by_party():
    """Processor time of every process, summed by party (the command's name as the kernel keeps it)."""
    ticks = os.sysconf("SC_CLK_TCK")
    spent = dict.fromkeys(PARTIES, 0.0)
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            stat = open(f"/proc/{pid}/stat").read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        for party, command in PARTIES.items():
            if name == command:
                spent[party] += (int(fields[11]) + int(fields[12])) / ticks
    return spent


def wrk_seconds():
    """wrk has ended by the time it is counted: its time is among this script's reaped children."""
    children = resource.getrusage(resource.RUSAGE_CHILDREN)
    return children.ru_utime + children.ru_stime


def start_server(port, database, proxied):
    arguments = [os.path.join(BIN, "mibbetfall-scores"), "--listen", f"127.0.0.1:{port}", "--db", database,
                 "--rate-limit", "1000000", "--connections-per-address", "0"]
    if proxied:
        arguments += ["--trust-proxy", "127.0.0.1"]
    server = subprocess.Popen(arguments, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    assert "listening on" in server.stdout.readline()
    return server


def start_proxy(work, ports):
    proxy_port = free_port()
    config = open(os.path.join(HERE, "..", "dist", "haproxy.cfg")).read()
    config = config.replace("bind :8787", f"bind 127.0.0.1:{proxy_port}")
    config = config.replace("127.0.0.1:8788", f"127.0.0.1:{ports[0]}").replace("127.0.0.1:8789", f"127.0.0.1:{ports[1]}")
    path = os.path.join(work, "haproxy.cfg")
    open(path, "w").write(config)
    proxy = subprocess.Popen(["haproxy", "-db", "-f", path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2.5)  # until its health checks have found both servers
    return proxy, proxy_port


def wrk(port, clients, targets):
    output = subprocess.run(
        ["wrk", "-t", str(WRK_THREADS), "-c", str(clients), "-d", f"{SECONDS}s", "--latency", "--timeout", "10s",
         "-s", os.path.join(HERE, "score_posts.lua"), f"http://127.0.0.1:{port}", "--", targets, str(WRK_THREADS)],
        check=True, capture_output=True, text=True).stdout
    posts = int(re.search(r"(\d+) requests in", output).group(1))
    failed = re.search(r"Non-2xx or 3xx responses: (\d+)", output)
    errors = re.search(r"Socket errors: (.*)", output)
    p99 = re.search(r"99%\s+([\d.]+)(us|ms|s)\b", output)
    scale = {"us": 0.001, "ms": 1, "s": 1000}[p99.group(2)]
    return posts, float(p99.group(1)) * scale, int(failed.group(1)) if failed else 0, errors.group(1) if errors else ""


def fresh_postgres():
    subprocess.run(["psql", "-qc", "DROP SCHEMA public CASCADE; CREATE SCHEMA public"], check=True,
                   capture_output=True)


def measure(label, start, targets):
    for clients in CLIENTS:
        processes, port = start()
        before = cpu_seconds_by_party()
        before["wrk"] = wrk_seconds()
        posts, p99, failed, errors = wrk(port, clients, targets)
        after = cpu_seconds_by_party()
        after["wrk"] = wrk_seconds()
        for process in processes:
            process.terminate()
            process.wait()
        per_thousand = ", ".join(f"{party} {1000 * (after[party] - before[party]) / max(posts, 1):.2f}"
                                 for party in after if after[party] > before[party])
        note = f" {failed} failed" if failed else ""
        note += f" (socket errors: {errors})" if errors else ""
        print(f"{label:<28} {clients:>4} clients {posts / SECONDS:>8.0f} posts/s  p99 {p99:>7.1f} ms{note}"
              f"   cpu s/1000 posts: {per_thousand}", flush=True)


def main():
    work = tempfile.mkdtemp(prefix="mibbetfall-score-bench-")
    targets = os.path.join(work, "targets")
    with open(targets, "w") as out:
        subprocess.run([os.path.join(BIN, "mibbetfall-post-targets"), "400000", "111111"], check=True, stdout=out)

    def sqlite():
        database = os.path.join(work, f"scores-{time.time_ns()}.sqlite3")
        port = free_port()
        return [start_server(port, database, False)], port

    def postgres_one():
        fresh_postgres()
        port = free_port()
        return [start_server(port, "postgresql://", False)], port

    def postgres_two():
        fresh_postgres()
        ports = [free_port(), free_port()]
        servers = [start_server(ports[0], "postgresql://", True)]
        servers.append(start_server(ports[1], "postgresql://", True))
        proxy, proxy_port = start_proxy(work, ports)
        return [proxy] + servers, proxy_port

    print(f"{os.cpu_count()} cores, {SECONDS} s a run, wrk with {WRK_THREADS} threads", flush=True)
    measure("SQLite, one server", sqlite, targets)
    measure("PostgreSQL, one server", postgres_one, targets)
    measure("PostgreSQL, two + HAProxy", postgres_two, targets)


if __name__ == "__main__":
    main()
