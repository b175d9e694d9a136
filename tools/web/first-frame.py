#!/usr/bin/env python3
"""Loads the web build in headless Chromium and tells how long the first frame took.

first-frame.py URL [--png FILE] [--wait SECONDS] [--runs N] [--until-exit SECONDS] [--mbit M] [--taps N] [--busy S]

Chromium is driven over its DevTools protocol on a pipe (no port is opened). The first frame is
the first picture the game puts on the page's canvas, timed from the start of the navigation.
--mbit emulates a network of M Mbit/s down (a quarter of that up, 40 ms round trip) with an
empty cache, and "home ready" is the time the picture last changed before holding still for 1.5 s
(the start's fade is over). --taps taps the middle of the page N times, 1.5 s apart, after --wait
(a story moved on to a later phrase). --busy measures, after that, how much of S seconds the page's main
thread was busy (the game's frames: drawing, the canvas's upload). Prints the times of each run and the page's console lines; --png writes the canvas's own pixels
(as the game drew them, before any scaling) after --wait seconds. Every browser it starts is
ended by its process id.
"""
import argparse
import base64
import fcntl
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

# Runs before the page's own scripts: notes when the canvas first receives pixels, and when a
# sample of them last changed.
FIRST_FRAME_PROBE = """
(() => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  let previous = -1;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    const now = performance.now();
    if (window.__velmoraFirstFrame === undefined) window.__velmoraFirstFrame = now;
    const words = new Uint32Array(image.data.buffer, image.data.byteOffset, image.data.byteLength >> 2);
    let h = 2166136261;
    for (let i = 0; i < words.length; i += 97) h = Math.imul(h ^ words[i], 16777619);
    if (h !== previous) window.__velmoraLastChange = now;
    previous = h;
    return put.call(this, image, ...rest);
  };
})();
"""

HOME_READY = """
(() => window.__velmoraLastChange !== undefined && performance.now() - window.__velmoraLastChange > 1500
        ? window.__velmoraLastChange : null)()
"""


class Browser:
    def __init__(self, width, height):
        self.profile = tempfile.mkdtemp(prefix="velmora-chromium-")
        # The browser's ends above 9, so putting them at 3 and 4 never overwrites one of them.
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        to_browser_r, from_browser_w = (self._above_nine(to_browser_r), self._above_nine(from_browser_w))
        # The pipe protocol reads commands on descriptor 3 and answers on 4; bash puts the
        # pipes there and becomes the browser, so the process id is the browser's.
        redirect = f'exec chromium "$@" 3<&{to_browser_r} 4>&{from_browser_w} {to_browser_r}<&- {from_browser_w}>&-'
        self.process = subprocess.Popen(
            ["bash", "-c", redirect, "bash", "--headless=new", "--remote-debugging-pipe", "--no-sandbox",
             "--disable-gpu", "--no-first-run", "--no-default-browser-check", "--mute-audio",
             f"--window-size={width},{height}", f"--user-data-dir={self.profile}", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            pass_fds=(to_browser_r, from_browser_w))
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []

    @staticmethod
    def _above_nine(fd):
        moved = fcntl.fcntl(fd, fcntl.F_DUPFD, 10)
        os.close(fd)
        return moved

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        return self.next_id

    def read(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("the browser did not answer")
            ready, _, _ = select.select([self.from_browser], [], [], max(0.0, deadline - time.monotonic()))
            if ready:
                chunk = os.read(self.from_browser, 1 << 20)
                if not chunk:
                    raise EOFError("the browser closed its pipe")
                self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None, timeout=30):
        wanted = self.send(method, params, session)
        while True:
            message = self.read(timeout)
            if message.get("id") == wanted:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def pump(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                self.events.append(self.read(deadline - time.monotonic()))
            except TimeoutError:
                return

    def close(self):
        try:
            self.send("Browser.close")
            self.process.wait(timeout=10)
        except Exception:
            pass
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)


def run_once(url, width, height, wait, png, until_exit=0, mbit=0, busy=0, taps=0):
    browser = Browser(width, height)
    try:
        target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        browser.call("Runtime.enable", session=session)
        browser.call("Page.enable", session=session)
        if mbit:
            browser.call("Network.enable", session=session)
            browser.call("Network.setCacheDisabled", {"cacheDisabled": True}, session=session)
            browser.call("Network.emulateNetworkConditions", {
                "offline": False, "latency": 40, "downloadThroughput": mbit * 1e6 / 8,
                "uploadThroughput": mbit * 1e6 / 32}, session=session)
        browser.call("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_FRAME_PROBE}, session=session)
        browser.call("Page.navigate", {"url": url}, session=session)
        first = None
        deadline = time.monotonic() + 120
        while first is None and time.monotonic() < deadline:
            browser.pump(0.05)
            result = browser.call("Runtime.evaluate", {"expression": "window.__velmoraFirstFrame",
                                                       "returnByValue": True}, session=session)
            first = result.get("result", {}).get("value")
        home = None
        deadline = time.monotonic() + 60
        # A load measured for its work goes on at once (a story in play never holds still).
        while first is not None and home is None and not busy and time.monotonic() < deadline:
            browser.pump(0.1)
            result = browser.call("Runtime.evaluate", {"expression": HOME_READY, "returnByValue": True},
                                  session=session)
            home = result.get("result", {}).get("value")
        browser.pump(wait)
        for _ in range(taps):
            for kind in ("mousePressed", "mouseReleased"):
                browser.call("Input.dispatchMouseEvent", {"type": kind, "x": width / 2, "y": height / 2,
                                                          "button": "left", "clickCount": 1}, session=session)
            browser.pump(1.5)
        busy_share = None
        if busy:
            browser.call("Performance.enable", session=session)

            def task_seconds():
                metrics = browser.call("Performance.getMetrics", session=session)["metrics"]
                return next(m["value"] for m in metrics if m["name"] == "TaskDuration")
            started, began = task_seconds(), time.monotonic()
            browser.pump(busy)
            busy_share = (task_seconds() - started) / (time.monotonic() - began)
        exit_status = None
        if until_exit:
            deadline = time.monotonic() + until_exit
            while exit_status is None and time.monotonic() < deadline:
                browser.pump(0.2)
                result = browser.call("Runtime.evaluate", {"expression": "window.velmoraExitStatus",
                                                           "returnByValue": True}, session=session)
                exit_status = result.get("result", {}).get("value")
        if png:
            shot = browser.call("Runtime.evaluate", {
                "expression": "document.getElementById('canvas').toDataURL('image/png')",
                "returnByValue": True}, session=session)
            data = shot["result"]["value"].split(",", 1)[1]
            if data:
                with open(png, "wb") as out:
                    out.write(base64.b64decode(data))
            else:
                print(f"the canvas is empty (a run that is over has closed its window); {png} is not written")
        lines = []
        for event in browser.events:
            if event.get("method") == "Runtime.consoleAPICalled":
                p = event["params"]
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in p["args"])
                lines.append(f"{p['type']}: {text}")
            elif event.get("method") == "Runtime.exceptionThrown":
                lines.append("exception: " + event["params"]["exceptionDetails"].get("text", ""))
        if until_exit:
            lines.append(f"exit status: {exit_status}")
        if busy_share is not None:
            lines.insert(0, f"main thread busy {100 * busy_share:.0f} % of {busy:g} s")
        return first, home, lines
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("url")
    parser.add_argument("--png")
    parser.add_argument("--wait", type=float, default=2.0)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--size", default="450x800")
    parser.add_argument("--until-exit", type=float, default=0,
                        help="then wait up to this many seconds for the game to end, and print its status")
    parser.add_argument("--mbit", type=float, default=0, help="emulate a network of this many Mbit/s")
    parser.add_argument("--taps", type=int, default=0, help="then tap the middle of the page this many times")
    parser.add_argument("--busy", type=float, default=0, help="then measure the main thread's load over this many seconds")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    times = []
    for run in range(args.runs):
        first, home, lines = run_once(args.url, width, height, args.wait, args.png if run == args.runs - 1 else None,
                                      args.until_exit, args.mbit, args.busy, args.taps)
        if first is None:
            print("no frame reached the canvas within 120 s")
            for line in lines:
                print("  " + line)
            return 1
        times.append(first)
        print(f"first frame after {first:.0f} ms" + (f", home ready after {home:.0f} ms" if home else ""))
        if run == args.runs - 1:
            for line in lines:
                print("  console " + line)
    if len(times) > 1:
        times.sort()
        print(f"median of {len(times)}: {times[len(times) // 2]:.0f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
