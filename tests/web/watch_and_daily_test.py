#!/usr/bin/env python3
"""Recorded games watched in a real browser, and the daily challenge played in one.

A game played by the simulator is uploaded to a real score server serving the browser version;
/play/?replay=ID must show, paused at two moments, exactly the simulator's frames of the same
recording at those moments, and play on at 8x. Then /play/?daily is played in debug mode (keys add
score and end the game) to the post question and answered Y: the recording the page uploads carries the day's seed
and date. Skipped (77) without chromium.

    watch_and_daily_test.py SITE_DIR MIBBETFALL_SIM MIBBETFALL_SCORES
"""
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_game_test import (HEIGHT, SKIPPED, WIDTH, DevTools, bmp_region, debug_site, record_game,  # noqa: E402
                               simulator_assets, why_skipped)

MOMENTS_MS = (4000, 21000)
# A game left to itself: the creatures bring the orb down within a minute.
GAME = "press 350 350\nkey N\nwait 90000\n"


def daily_seed(day):
    """The day's seed, as the game derives it: FNV-1a over "YYYY-MM-DD"."""
    seed = 2166136261
    for byte in day.encode():
        seed = ((seed ^ byte) * 16777619) & 0xFFFFFFFF
    return seed


def start_server(scores, work, site):
    server = subprocess.Popen([scores, "--listen", "127.0.0.1:0", "--db", os.path.join(work, "scores.sqlite3"),
                               "--site", site], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    first = server.stdout.readline()
    port = re.search(r":(\d+)/", first)
    assert port, f"the score server did not start: {first!r}"
    return server, f"http://127.0.0.1:{port.group(1)}"


def upload(base, text):
    request = urllib.request.Request(base + "/recordings", data=text.encode(), method="POST",
                                     headers={"Content-Type": "text/plain"})
    with urllib.request.urlopen(request, timeout=30) as reply:
        return json.load(reply)


def get_json(url):
    with urllib.request.urlopen(url, timeout=10) as reply:
        return json.load(reply)


def canvas(browser):
    return browser.region(0, 0, WIDTH, HEIGHT)


def differing_box(a, b):
    rows = [y for y in range(HEIGHT) if a[y * WIDTH * 3:(y + 1) * WIDTH * 3] != b[y * WIDTH * 3:(y + 1) * WIDTH * 3]]
    return (rows[0], rows[-1]) if rows else None


def watch(browser, base, game_id, shots):
    browser.call("Page.navigate", session=True, url=f"{base}/play/?replay={game_id}")
    browser.wait_for("typeof Mibbetfall !== 'undefined' && Mibbetfall.ready && Mibbetfall.replay !== null", 30,
                     "the replay's page")
    browser.evaluate("Mibbetfall.replay.speed(0)")
    # Forward and back again: a jump back re-runs the game from its start.
    for at, shot in list(zip(MOMENTS_MS, shots)) + [(MOMENTS_MS[0], shots[0])]:
        browser.evaluate(f"Mibbetfall.replay.seek({at})")
        assert browser.evaluate("Mibbetfall.replay.position()") == at
        expected = bmp_region(shot, 0, 0, WIDTH, HEIGHT)
        shown = canvas(browser)
        assert shown == expected, f"the frame at {at} ms differs from the simulator's in rows {differing_box(shown, expected)}"
    browser.evaluate("Mibbetfall.replay.speed(8)")
    time.sleep(1.0)
    moved = browser.evaluate("Mibbetfall.replay.position()") - MOMENTS_MS[0]
    assert moved >= 4000, f"at 8x a second of real time moved the game only {moved} ms"


def play_daily(browser, base):
    browser.call("Page.navigate", session=True, url=f"{base}/play/?daily")
    browser.wait_for("typeof Mibbetfall !== 'undefined' && Mibbetfall.ready", 30, "the daily page")
    browser.click(350, 350)
    browser.key("n")
    for _ in range(11):
        browser.key("w")
    browser.key("q")
    time.sleep(12)  # the explosions burn down before the game-over panel takes a click
    browser.click(350, 350)
    for letter in "day":
        browser.key(letter)
    browser.key("\r")
    browser.key("y")


def main():
    site, sim, scores = sys.argv[1:4]
    if why := why_skipped(site):
        print(why)
        return SKIPPED
    work = tempfile.mkdtemp()
    server = browser = None
    try:
        own = debug_site(site, work)
        # The recording is played with the shipped settings; the page replays it with them too.
        assets = simulator_assets(sim, work)
        recording = os.path.join(work, "game.replay")
        record_game(sim, assets, GAME, recording)
        shots = [os.path.join(work, f"at{at}.bmp") for at in MOMENTS_MS]
        shot_args = [arg for at, shot in zip(MOMENTS_MS, shots) for arg in ("--shot-at", str(at), shot)]
        subprocess.run([sim, "--assets", assets + "/", "--replay", recording] + shot_args, stdout=subprocess.DEVNULL,
                       check=True, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))

        server, base = start_server(scores, work, own)
        answer = upload(base, open(recording).read())
        assert answer.get("verified") is True and answer.get("mode") == "E", answer
        browser = DevTools(os.path.join(work, "profile"))
        watch(browser, base, answer["id"], shots)

        play_daily(browser, base)
        today = datetime.datetime.now(datetime.timezone.utc).date().isoformat()
        # A game in debug mode is kept as verified in its own mode, never ranked on the day's table.
        deadline = time.monotonic() + 20
        kept = []
        while not kept and time.monotonic() < deadline:
            kept = [e for e in get_json(f"{base}/verified.json").get("X", []) if e.get("name") == "DAY"]
            time.sleep(0.2)
        assert kept, "the daily game's recording did not reach the server"
        with urllib.request.urlopen(f"{base}/recordings/{kept[0]['id']}", timeout=10) as reply:
            first = reply.readline().decode()
        assert f" seed={daily_seed(today)} " in first and first.rstrip().endswith(f" daily={today}"), first
        print(f"a recorded game watched in the browser equals the simulator's frames at {MOMENTS_MS} ms;"
              f" the daily game of {today} was uploaded with seed {daily_seed(today)}")
        return 0
    finally:
        if browser:
            browser.close()
        if server:
            server.terminate()
            server.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
