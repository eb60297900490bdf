#!/usr/bin/env python3
"""What the browser version costs: headless chromium's CPU (every process of it) on the splash,
while playing with the pointer still, and with the pointer sweeping the field, each over a stretch
of seconds, and the time from navigation to the splash drawn. Each figure is split by chromium's
processes: the page's renderer, the display compositor (gpu), the audio service, the browser.

    browser_cpu.py SITE_DIR [SECONDS]
"""
import collections
import importlib.util
import os
import sys
import tempfile
import time

spec = importlib.util.spec_from_file_location(
    "browser_game_test", os.path.join(os.path.dirname(__file__), "..", "tests", "web", "browser_game_test.py"))
driver = importlib.util.module_from_spec(spec)
spec.loader.exec_module(driver)


def process_kind(pid):
    """Chromium's name for the process's part: renderer, gpu-process, audio, ... or browser."""
    words = open(f"/proc/{pid}/cmdline").read().replace("\0", " ").split()
    flags = dict(word[2:].split("=", 1) for word in words if word.startswith("--") and "=" in word)
    return flags.get("utility-sub-type", flags.get("type", "browser")).split(".")[0]


def tree_cpu_seconds(root):
    """User and system CPU of a process and all its descendants, by the kind of process."""
    ticks, pending = collections.Counter(), [root]
    while pending:
        pid = pending.pop()
        try:
            fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
            ticks[process_kind(pid)] += int(fields[11]) + int(fields[12])
            for task in os.listdir(f"/proc/{pid}/task"):
                pending += [int(c) for c in open(f"/proc/{pid}/task/{task}/children").read().split()]
        except OSError:
            pass
    return collections.Counter({kind: t / os.sysconf("SC_CLK_TCK") for kind, t in ticks.items()})


def main():
    site = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
    with tempfile.TemporaryDirectory() as work:
        server = driver.serve(site)
        browser = driver.DevTools(os.path.join(work, "profile"))
        try:
            began = time.monotonic()
            browser.call("Page.navigate", session=True, url=f"http://127.0.0.1:{server.server_address[1]}/?seed=1")
            browser.wait_for("typeof Mibbetfall !== 'undefined' && Mibbetfall.ready", 30, "the splash")
            print(f"splash drawn {1000 * (time.monotonic() - began):.0f} ms after navigation")

            def measure(what, during=None):
                time.sleep(1)
                before, start = tree_cpu_seconds(browser.process.pid), time.monotonic()
                while time.monotonic() - start < seconds:
                    if during:
                        during(time.monotonic() - start)
                    time.sleep(0.05)
                by_kind = tree_cpu_seconds(browser.process.pid)
                by_kind.subtract(before)
                used = sum(by_kind.values())
                parts = ", ".join(f"{kind} {100 * t / seconds:.1f}" for kind, t in by_kind.most_common() if t > 0)
                print(f"{what}: {used:.2f} CPU s in {seconds:.0f} s ({100 * used / seconds:.1f} % of a core: {parts})")

            measure("splash")
            browser.click(350, 350)
            browser.key("n")
            measure("playing, pointer still")

            # The frame stays where it is: asking the page for its place at every step would count
            # the asking.
            box = browser.evaluate("(() => { const b = document.getElementById('game').getBoundingClientRect();"
                                   " return [b.left, b.top]; })()")

            def sweep(t):
                step = int(t * 20)
                x, y = 20 + (step * 13) % 680, 20 + (step * 7) % 680
                browser.call("Input.dispatchMouseEvent", session=True, type="mouseMoved", x=box[0] + x,
                             y=box[1] + y)

            measure("playing, pointer sweeping", sweep)
        finally:
            browser.close()
            server.shutdown()


if __name__ == "__main__":
    main()
