#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""From a download page in a real Chromium to the real Kolvenar window.

Headless Chromium, driven by chromedriver, loads browser/extension and a page on 127.0.0.1
shaped like the download sites' (a Thunder link behind "#", a qhref, a FlashGet href that
the page's context-menu script writes, links in a comment and in an escaped script). The
native host is the built kolvenar-cli, the window the built kolvenar (offscreen, printing
its boxes). Checks:
  - a click on a repaired anchor puts the link's real address in Text1 of the running
    window, and the page's own handlers never run;
  - the popup's "全部交给 Kolvenar" opens the batch view with exactly the page's links;
  - with no window running, the host starts one (never two), which shows the address.
Usage: e2e_test.py --source DIR --window PROGRAM --cli PROGRAM [--chromium ..] [--chromedriver ..]
"""

import argparse
import signal
import sys
import traceback

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

from browsersession import BrowserSession, flashget, print_blocks, thunder, wait_for

THUNDER_ADDRESS = "ftp://127.0.0.1:9/电影名.mkv"
THUNDER = thunder(THUNDER_ADDRESS)  # the sites' code page, as Thunder links carry it
QQ_ADDRESS = "http://127.0.0.1:9/down.php?softid=313602&site=10"
FG_ADDRESS = "http://127.0.0.1:9/fg.zip"
FG_WRITTEN = flashget(FG_ADDRESS) + "&5769"  # what the page's script writes
FG_LINK = flashget(FG_ADDRESS) + "&"  # the link, without the site's number
SCRIPT = thunder("http://127.0.0.1:9/js.mkv")
COMMENT = thunder("http://127.0.0.1:9/comment.rar")
QQ_ATTRIBUTE = QQ_ADDRESS.replace("&", "&amp;")
PAGE_LINKS = [SCRIPT, COMMENT, THUNDER, QQ_ADDRESS, FG_LINK]
PAGE_TITLE = "电影名 下载"
SCRIPT_ESCAPED = SCRIPT.replace("://", ":\\/\\/")  # as inline scripts write it: thunder:\/\/…

PAGE = f"""<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>{PAGE_TITLE}</title>
<script>
  // The site's download scripts; each writes on the page that it ran.
  function ran(name) {{
    var root = document.documentElement;
    root.setAttribute("data-ran", (root.getAttribute("data-ran") || "") + name + ";");
  }}
  function OnDownloadClick_Simple() {{ ran("OnDownloadClick_Simple"); return false; }}
  function ThunderNetwork_SetHref(a) {{ ran("ThunderNetwork_SetHref"); a.href = "#broken"; }}
  function convertFgURL() {{ ran("convertFgURL"); }}
  function Flashget_SetHref_js(a, uid) {{
    ran("Flashget_SetHref_js");
    a.href = "{FG_WRITTEN[:-4]}" + uid;
  }}
  document.addEventListener("click", function () {{ ran("document click"); }});
  var list = ["{SCRIPT_ESCAPED}", "x"];
</script>
</head>
<body>
<!-- 地址：{COMMENT} -->
<a id="thunder" href="#" thunderhref="{THUNDER}"
   onclick="return OnDownloadClick_Simple(this,2)" oncontextmenu="ThunderNetwork_SetHref(this)"
   thunderrestitle="{THUNDER_ADDRESS}">迅雷下载</a>
<a id="qq" href="javascript:void(0);" qhref="{QQ_ATTRIBUTE}"
   onclick="OnDownloadClick_Simple(this,event,6000019)">使用旋风下载</a>
<a id="flashget" href="javascript:void(0);" oncontextmenu="Flashget_SetHref_js(this, 5769);"
   onclick="convertFgURL(0, 5769)">快车下载</a>
<a id="plain" href="/about.html">关于本站</a>
</body>
</html>
"""


def boxes(block):
    return dict(line.split("=", 1) for line in block if "=" in line)


def expect_text1(block, address, what):
    shown = boxes(block).get("Text1")
    assert shown == address, f"{what}: Text1 is {shown!r}, not {address!r}; printed {block}"


def repaired(driver, anchor_id, link_start):
    """Whether the content script has repaired the anchor: its link in href, no onclick."""
    anchor = driver.find_element(By.ID, anchor_id)
    href = anchor.get_attribute("href") or ""
    return href.startswith(link_start) and anchor.get_attribute("onclick") is None


def page_ran(driver):
    return driver.execute_script("return document.documentElement.getAttribute('data-ran') || ''")


def run(session):
    page_url = session.serve({"/download.html": PAGE}).url("/download.html")
    window = session.start_window()
    driver = session.start_browser()
    extension = f"chrome-extension://{session.extension_id}"
    # The extension's own page opens once the extension is loaded: the page comes after.
    driver.get(f"{extension}/options.html")
    driver.get(page_url)
    page_tab = driver.current_window_handle
    wait_for("the thunderhref anchor's repair", lambda: repaired(driver, "thunder", "thunder://"))
    wait_for("the qhref anchor's repair", lambda: repaired(driver, "qq", "http://127.0.0.1:9/"))
    # The FlashGet link exists once the page's own context-menu script has written it.
    ActionChains(driver).context_click(driver.find_element(By.ID, "flashget")).perform()
    wait_for("the FlashGet anchor's repair", lambda: repaired(driver, "flashget", "flashget://"))
    # On a repaired anchor the page's context-menu script no longer runs.
    ActionChains(driver).context_click(driver.find_element(By.ID, "thunder")).perform()

    # A click on each repaired anchor: its real address in the running window's Text1.
    for anchor_id, address in [("thunder", THUNDER_ADDRESS), ("qq", QQ_ADDRESS),
                               ("flashget", FG_ADDRESS)]:
        driver.find_element(By.ID, anchor_id).click()
        expect_text1(window.next_block(), address, f"a click on #{anchor_id}")
        assert page_ran(driver) == "Flashget_SetHref_js;", \
            f"a click on #{anchor_id}: the page's scripts ran: {page_ran(driver)}"
    print("ok - a click on a repaired anchor shows its address in the running window")

    # The popup, as a page of its own tab, naming the page's tab.
    driver.switch_to.new_window("tab")
    driver.get(f"{extension}/popup.html")
    others = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        Promise.all([chrome.tabs.getCurrent(), chrome.tabs.query({})])
          .then(([me, tabs]) => done(tabs.filter((t) => t.id !== me.id).map((t) => t.id)));
    """)
    assert len(others) == 1, f"tabs besides the popup's: {others}"
    # Every link reported (the toolbar button counts them), then the popup of that tab.
    wait_for("the badge to count the page's links", lambda: driver.execute_async_script(
        "chrome.action.getBadgeText({tabId: arguments[0]}).then(arguments[1])",
        others[0]) == str(len(PAGE_LINKS)))
    driver.get(f"{extension}/popup.html?tab={others[0]}")
    rows = wait_for("the popup's list", lambda: [
        row.text for row in driver.find_elements(By.CSS_SELECTOR, "#links tbody td:first-child")
        if row.text] or None)
    assert sorted(rows) == sorted(PAGE_LINKS), f"the popup lists {rows}"
    driver.find_element(By.ID, "all").click()
    status = wait_for("the popup's answer", lambda: driver.find_element(By.ID, "status").text)
    assert status == "已交给 Kolvenar", f"the popup says {status!r}"
    batch = window.next_block()
    assert batch[0] == f"BatchTitle=批量链接：{PAGE_TITLE} — {page_url}", batch
    links = [line.split("=", 1)[1] for line in batch[1:] if line.startswith("BatchLink=")]
    assert len(batch) == 1 + len(links), batch
    assert sorted(links) == sorted(PAGE_LINKS), f"the batch view holds {links}"
    print("ok - 全部交给 Kolvenar opens the batch view with exactly the page's links")

    # No window: the host starts one, which shows the address.
    window.end()
    wait_for("the window's end", lambda: not session.window_listens())
    driver.switch_to.window(page_tab)
    driver.find_element(By.ID, "thunder").click()
    printed = wait_for("the started window's boxes",
                       lambda: print_blocks(session.started_output))
    expect_text1(printed[0], THUNDER_ADDRESS, "a click with no window running")
    assert len(session.started_windows()) == 1, session.started_windows()
    print("ok - with no window running the host starts one, which shows the address")

    # Only the context-menu script of the anchor that was not yet repaired ever ran.
    assert page_ran(driver) == "Flashget_SetHref_js;", f"the page's scripts ran: {page_ran(driver)}"
    print("ok - the page's own onclick and oncontextmenu never ran on a repaired anchor")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--window", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--chromium", default="/usr/bin/chromium")
    parser.add_argument("--chromedriver", default="/usr/bin/chromedriver")
    args = parser.parse_args()
    # Ended from outside (ctest's timeout, ^C): the session still ends what it started.
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda *_: sys.exit(1))
    session = BrowserSession(args.source, args.window, args.cli, args.chromium, args.chromedriver)
    try:
        run(session)
        return 0
    except Exception:
        traceback.print_exc()
        print("--- the session's log (chromedriver, host, windows):\n" + session.log_text())
        return 1
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main())
