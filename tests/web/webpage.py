"""The browser tests' harness: the web build served on 127.0.0.1 and Debian's
Chromium, headless with software WebGL (SwiftShader), driven through
chromedriver. No network: the browser is kept from calling home.

Environment: LF_SOURCE_DIR (the repository), LF_WEB_DIR (the web build,
default LF_SOURCE_DIR/build/web)."""

import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time

SOURCE = os.environ.get("LF_SOURCE_DIR", os.path.abspath(os.path.join(os.path.dirname(__file__), "../..")))
WEB = os.environ.get("LF_WEB_DIR", os.path.join(SOURCE, "build", "web"))
SKIP = 77  # CTest's skip code


def skip(reason):
    print("skipped: " + reason)
    sys.exit(SKIP)


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e", "lib"))
import pngread  # noqa: E402

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    skip("python3-selenium is not installed")


class Handler(http.server.SimpleHTTPRequestHandler):
    """The build folder at /, the committed recordings at /data/."""

    def translate_path(self, path):
        path = path.split("?", 1)[0]
        if path.startswith("/data/"):
            return os.path.join(SOURCE, "tests", "data", os.path.basename(path))
        return super().translate_path(path)

    def log_message(self, *args):
        pass


class Page:
    """A server and a browser, both ended by close()."""

    def __init__(self, chromium_args=(), web=None, name="wildroam"):
        """Serves `web` (the web build by default) and opens name.html there."""
        web = web or WEB
        self.name = name
        for f in (".html", ".js", ".wasm", ".data"):
            if not os.path.isfile(os.path.join(web, name + f)):
                skip("no web build at %s (bash scripts/web.sh --build-only)" % web)
        for tool in ("/usr/bin/chromium", "/usr/bin/chromedriver"):
            if not os.path.exists(tool):
                skip(tool + " is not installed")
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=web))
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.profile = tempfile.mkdtemp(prefix="lf_chromium_")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for a in ("--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                  "--no-sandbox", "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--no-first-run", "--disable-default-apps", "--force-color-profile=srgb",
                  "--force-device-scale-factor=1", "--window-size=1280,1100",
                  "--user-data-dir=" + self.profile) + tuple(chromium_args):
            options.add_argument(a)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        try:
            self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        except Exception:
            self.server.shutdown()
            shutil.rmtree(self.profile, ignore_errors=True)
            raise

    def open(self, query="", before=None):
        """Loads <name>.html?query; `before` is script run before the page's own."""
        if before:
            self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": before})
        self.driver.get(self.base + self.name + ".html" + query)

    def play(self, query="", before=None):
        """Loads the game's page and clicks its start overlay, as a player does."""
        self.open(query, before)
        overlay = self.driver.find_element(By.ID, "start")
        self.wait("the start overlay", overlay.is_displayed, timeout=120)
        overlay.click()

    def text(self, element_id):
        return self.driver.find_element(By.ID, element_id).text

    def wait(self, what, condition, timeout=120):
        try:
            return WebDriverWait(self.driver, timeout, poll_frequency=0.2).until(lambda d: condition())
        except Exception:
            fail("waited %d s for %s; status %r, verdict %r, console %r" % (
                timeout, what, self.text("status"), self.text("verdict"), self.console()[-5:]))

    def canvas(self):
        """The canvas's pixels now, as rows of (r, g, b)."""
        path = os.path.join(self.profile, "canvas.png")
        self.driver.find_element(By.ID, "canvas").screenshot(path)
        w, h, _, _ = pngread.load_rows(path)
        px = pngread.load_png(path)
        os.remove(path)
        return [[px(x, y)[:3] for x in range(w)] for y in range(h)]

    def expect_canvas(self, name, want, timeout=60):
        """Waits for the canvas to show `want` (rows of (r, g, b))."""
        deadline = time.time() + timeout
        while True:
            diff = differences(self.canvas(), want)
            if not diff:
                return
            if time.time() > deadline:
                fail("the canvas is not the %s screen: %s" % (name, diff))
            time.sleep(0.5)

    def still_canvas(self, pause=0.5, timeout=60):
        """The canvas once two looks `pause` seconds apart agree."""
        deadline = time.time() + timeout
        last = self.canvas()
        while True:
            time.sleep(pause)
            now = self.canvas()
            if now == last:
                return now
            if time.time() > deadline:
                fail("the canvas kept changing for %d s" % timeout)
            last = now

    def console(self):
        """Console lines so far (each call returns the new ones only)."""
        return [e["message"] for e in self.driver.get_log("browser")]

    def close(self):
        """Ends the browser and the server; again does nothing."""
        if self.driver is None:
            return
        try:
            self.driver.quit()
        finally:
            self.driver = None
            self.server.shutdown()
            shutil.rmtree(self.profile, ignore_errors=True)


def differences(got, want):
    """Empty when two pictures (rows of (r, g, b)) are the same, else what differs."""
    if len(got) != len(want) or len(got[0]) != len(want[0]):
        return "the canvas is %d x %d" % (len(got[0]), len(got))
    bad = [(x, y, got[y][x], want[y][x]) for y in range(len(want)) for x in range(len(want[0]))
           if got[y][x] != want[y][x]]
    return "%d pixels differ, first %r" % (len(bad), bad[:3]) if bad else ""


def run(test):
    """Runs test(page_factory), closing every page it opened."""
    pages = []

    def factory(*args, **kwargs):
        p = Page(*args, **kwargs)
        pages.append(p)
        return p

    started = time.time()
    try:
        test(factory)
    finally:
        for p in pages:
            p.close()
    print("passed in %.1f s" % (time.time() - started))
