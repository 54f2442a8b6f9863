"""A browser without WebGL 2 gets a sentence on the page, and the game is
not loaded into a canvas that cannot show it."""

import webpage


def test(page):
    p = page(chromium_args=["--disable-webgl2"])
    p.open()
    status = p.wait("the page's sentence", lambda: p.text("status"), timeout=30)
    if "needs WebGL 2" not in status:
        webpage.fail("the page says %r" % status)
    if p.driver.execute_script("return window.Module !== undefined"):
        webpage.fail("the game was loaded all the same")
    print(status)


webpage.run(test)
