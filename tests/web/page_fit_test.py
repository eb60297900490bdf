#!/usr/bin/env python3
"""The browser page fits the window: in a real headless chromium, at a table of viewports (set over
the DevTools protocol, one after another on the loaded page, so each is a resize), the whole frame
lies inside the viewport, from before the game has loaded, and nothing covers its corners or the
counters; a frame is drawn at the largest whole number of screen pixels per game pixel that fits,
unless that leaves more than a quarter of a page smaller than the game unused: then at the largest
size that fits, blended. At 2x the screen shows every
game pixel as a sharp 2 x 2 square. A recorded game watched at ?replay= keeps its time bar inside
the viewport too, below the frame. Skipped (77) without chromium.

    page_fit_test.py SITE_DIR MIBBETFALL_SIM
"""
import base64
import os
import shutil
import struct
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_game_test import (HEIGHT, SKIPPED, WIDTH, DevTools, debug_site, record_game, serve,  # noqa: E402
                               simulator_assets, why_skipped)

# The score, scrap and sign counters, in game pixels.
COUNTERS = (712, 8, 185, 164)
# (width, height, device pixels per CSS pixel, screen pixels per game pixel; None: shrunk to fit)
PLAYING = (
    (1366, 657, 1, None),  # a 1366 x 744 window less the browser's bars
    (1366, 570, 1, None),
    (2000, 1500, 1, 2),
    (1920, 1080, 1, 1),
    (1920, 1080, 2, 2),  # the same page on a dense screen
    (1366, 657, 2, None),  # short of two screen pixels a game pixel: filled, not halved
    (640, 400, 1, None),
    (903, 717, 1, 1),
    (1300, 1000, 1, 1),  # a whole page pixel each, though it leaves much room unused
)
WATCHING = ((1366, 657, 1, None), (1920, 1080, 1, 1), (800, 500, 1, None))
GAME = "press 350 350\nkey N\nwait 3000\n"

# The page's boxes, and whether a point just inside each corner of the frame and the counters'
# middle show the canvas.
LAYOUT = """(() => {
  const box = element => { const r = element.getBoundingClientRect();
                           return [r.left, r.top, r.right, r.bottom]; };
  const canvas = document.getElementById('game'), bar = document.getElementById('replay');
  const [left, top, right, bottom] = box(canvas), scale = (right - left) / %d;
  const points = [[left + 1, top + 1], [right - 1, top + 1], [left + 1, bottom - 1], [right - 1, bottom - 1],
                  [left + %d * scale, top + %d * scale]];
  return {canvas: box(canvas), bar: bar.hidden ? null : box(bar),
          smooth: getComputedStyle(canvas).imageRendering === 'auto',
          shown: points.map(([x, y]) => document.elementFromPoint(x, y) === canvas)};
})()""" % (WIDTH, COUNTERS[0] + COUNTERS[2] / 2, COUNTERS[1] + COUNTERS[3] / 2)


def resize(browser, width, height, density):
    browser.call("Emulation.setDeviceMetricsOverride", session=True, width=width, height=height,
                 deviceScaleFactor=density, mobile=False)
    browser.wait_for(f"innerWidth === {width} && innerHeight === {height} && devicePixelRatio === {density}", 5,
                     f"the viewport {width} x {height}")


def inside(box, width, height):
    left, top, right, bottom = box
    return left >= 0 and top >= 0 and right <= width and bottom <= height


def check_fit(browser, width, height, density, whole):
    """What is wrong with the page's layout at this viewport, or None."""
    resize(browser, width, height, density)
    # The refit follows the resize event; read the layout once it has run.
    browser.evaluate("new Promise(done => requestAnimationFrame(() => setTimeout(done)))")
    page = browser.evaluate(LAYOUT)
    left, top, right, bottom = page["canvas"]
    scale = (right - left) * density / WIDTH
    room = height - (page["bar"][3] - page["bar"][1] if page["bar"] else 0)
    fits = min(width / WIDTH, room / HEIGHT) * density
    where = f"at {width} x {height} (x{density}): {page}"
    if not inside(page["canvas"], width, height):
        return f"the frame leaves the viewport {where}"
    if not all(page["shown"]):
        return f"a corner or the counters are covered or off the page {where}"
    if abs((bottom - top) * WIDTH - (right - left) * HEIGHT) > WIDTH:
        return f"the frame is stretched {where}"
    if page["bar"] and not (inside(page["bar"], width, height) and page["bar"][1] >= bottom - 0.5):
        return f"the time bar leaves the viewport or covers the frame {where}"
    if whole is None:
        if not page["smooth"] or abs(scale - fits) > 0.01:
            return f"a frame shrunk to {scale:.3f} of its size where {fits:.3f} fits {where}"
    elif scale != whole or page["smooth"]:
        return f"a frame at {scale} screen pixels per game pixel where {whole} fit sharp {where}"
    return None


def png_rows(data):
    """The RGB rows of an 8-bit RGB or RGBA PNG, as a screenshot comes."""
    at, packed = 8, b""
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        if kind == b"IHDR":
            width, height, _, colour = struct.unpack_from(">IIBB", data, at + 8)
        elif kind == b"IDAT":
            packed += data[at + 8:at + 8 + length]
        at += 12 + length
    channels = 4 if colour == 6 else 3
    raw, stride, rows, above = zlib.decompress(packed), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a, b = row[x - channels] if x >= channels else 0, above[x]
            c = above[x - channels] if x >= channels else 0
            p = a + b - c
            paeth = a if abs(p - a) <= min(abs(p - b), abs(p - c)) else b if abs(p - b) <= abs(p - c) else c
            guess = (0, a, b, (a + b) // 2, paeth)[kind]
            row[x] = (row[x] + guess) & 255
        rows.append(bytes(v for i, v in enumerate(row) if i % channels < 3))
        above = row
    return rows


def check_sharp_at_two(browser):
    """None when the screen shows each pixel of the counters as a 2 x 2 square of its colour."""
    resize(browser, 2000, 1500, 1)
    browser.evaluate("new Promise(done => requestAnimationFrame(() => setTimeout(done)))")
    left, top = browser.evaluate("(() => { const r = document.getElementById('game').getBoundingClientRect();"
                                 " return [r.left, r.top]; })()")
    x, y, w, h = COUNTERS
    # Still, so that the canvas read and the screenshot show the same moment.
    browser.evaluate("Module._mf_advance = () => -1")
    browser.evaluate("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))")
    game = browser.region(x, y, w, h)
    clip = {"x": round(left) + 2 * x, "y": round(top) + 2 * y, "width": 2 * w, "height": 2 * h, "scale": 1}
    shown = png_rows(base64.b64decode(browser.call("Page.captureScreenshot", session=True, format="png",
                                                   clip=clip)["data"]))
    doubled_rows = [b"".join(game[3 * (row * w + column // 2):3 * (row * w + column // 2) + 3]
                             for column in range(2 * w)) for row in range(h)]
    wrong = [r for r in range(2 * h) if shown[r] != doubled_rows[r // 2]]
    return f"screen rows {wrong[:5]} of the counters at 2x are not the game's pixels doubled" if wrong else None


def main():
    site, sim = sys.argv[1:3]
    if why := why_skipped(site):
        print(why)
        return SKIPPED
    work = tempfile.mkdtemp()
    browser = server = None
    try:
        own = debug_site(site, work)
        os.mkdir(os.path.join(own, "recordings"))
        record_game(sim, simulator_assets(sim, work), GAME, os.path.join(own, "recordings", "1"))

        server = serve(own)
        base = f"http://127.0.0.1:{server.server_address[1]}/"
        browser = DevTools(os.path.join(work, "profile"))
        faults = []
        for query, cases in (("?seed=5", PLAYING), ("?replay=1", WATCHING)):
            resize(browser, *cases[0][:3])
            browser.call("Page.navigate", session=True, url=base + query)
            # While the game loads, the page's script has already fitted the empty frame.
            browser.wait_for("typeof Mibbetfall !== 'undefined'", 30, f"the page's script {query}")
            if not inside(browser.evaluate(LAYOUT)["canvas"], *cases[0][:2]):
                faults.append(f"{query}: the frame leaves the viewport while the game loads")
            browser.wait_for("Mibbetfall.ready", 30, f"the page {query}")
            faults += [f"{query}: {fault}" for case in cases if (fault := check_fit(browser, *case))]
            if query == "?seed=5":
                faults += [fault for fault in [check_sharp_at_two(browser)] if fault]
        assert not faults, "\n".join(faults)
        print(f"the frame fits {len(PLAYING)} viewports in play and {len(WATCHING)} watching a replay,"
              " at whole scales where one fits, sharp at 2x")
        return 0
    finally:
        if browser:
            browser.close()
        if server:
            server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
