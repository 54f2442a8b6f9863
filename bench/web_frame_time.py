"""The page's frame time for Wildroam, measured in the browser: the game at
scale 4 (a 1024 x 960 canvas, as the desktop window) in Debian's Chromium,
headless with software WebGL 2, performance.now() over 600 frames after 60
to warm up. Prints milliseconds per frame. Run from the repository root
after bash scripts/web.sh --build-only:

    /usr/bin/python3 bench/web_frame_time.py
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import webpage  # noqa: E402

FRAMES = 600


def measure(page):
    p = page()
    p.open("?scale=4")
    overlay = p.driver.find_element(webpage.By.ID, "start")
    p.wait("the start overlay", overlay.is_displayed, timeout=120)
    overlay.click()
    p.wait("60 frames", lambda: p.driver.execute_script("return Module.lfFrames | 0") >= 60)
    p.driver.set_script_timeout(600)
    ms = p.driver.execute_async_script("""
        const done = arguments[arguments.length - 1], n = %d;
        const f0 = Module.lfFrames, t0 = performance.now();
        (function poll() {
            if (Module.lfFrames >= f0 + n) done((performance.now() - t0) / (Module.lfFrames - f0));
            else setTimeout(poll, 0);
        })();""" % FRAMES)
    print("page frame time: %.3f ms per frame over %d frames" % (ms, FRAMES))


webpage.run(measure)
