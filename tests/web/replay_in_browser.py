"""The committed Wildroam session replays in the page and matches every frame:
the page prints what wildroam-replay prints and ends with its verdict."""

import os

import webpage


def test(page):
    p = page()
    p.open("?replay=data/wildroam_session.rec")
    verdict = p.wait("the replay's verdict", lambda: p.text("verdict"), timeout=600)
    if not verdict.endswith("replayed, all matched"):
        webpage.fail("the replay did not match: " + verdict)
    with open(os.path.join(webpage.SOURCE, "tests", "data", "wildroam_session.out")) as f:
        expected = f.read().strip()
    printed = p.driver.find_element(webpage.By.ID, "output").get_attribute("textContent").strip()
    if printed != expected:
        webpage.fail("the page printed %r, the session %r" % (printed[:200], expected[:200]))
    print(verdict)
    # The README's picture of the page: LF_WEB_SCREENSHOT=docs/web.png.
    if os.environ.get("LF_WEB_SCREENSHOT"):
        p.driver.save_screenshot(os.environ["LF_WEB_SCREENSHOT"])


webpage.run(test)
