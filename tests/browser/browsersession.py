# SPDX-License-Identifier: MIT
"""A real Chromium with the extension, the built native host and window, all on this machine.

One session: a private folder (the browser's profile, the window's runtime folder and
settings, a home), a download page served on 127.0.0.1, chromedriver and a headless
Chromium loading browser/extension with a NativeMessagingHosts/ manifest naming the built
host. Every process it starts carries a mark in its environment, so that whatever is left
at the end (the browser's helpers, native hosts, windows the host started in a session of
their own) is found and ended, also when a check fails.
"""

import base64
import http.server
import json
import os
import queue
import shutil
import signal
import socket
import stat
import subprocess
import tempfile
import threading
import time
import urllib.parse

from selenium import webdriver

HOST_NAME = "io.github.kolvenar.host"
MARK = "KOLVENAR_BROWSER_SESSION"
WAIT_SECONDS = 60  # a bound against hanging, never a measure: CI machines are slow


def wait_for(what, condition, seconds=WAIT_SECONDS):
    """condition()'s first true value; an AssertionError naming `what` after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"waited {seconds} s for {what}")
        time.sleep(0.05)


def thunder(address, encoding="gbk"):
    body = b"AA" + address.encode(encoding) + b"ZZ"
    return "thunder://" + base64.b64encode(body).decode()


def flashget(address):
    body = b"[FLASHGET]" + address.encode() + b"[FLASHGET]"
    return "flashget://" + base64.b64encode(body).decode()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class PageServer:
    """Serves `pages` ({path: html}) on 127.0.0.1 from a thread of this process."""

    def __init__(self, pages):
        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                body = pages.get(urllib.parse.urlsplit(self.path).path)
                if body is None:
                    self.send_error(404)
                    return
                data = body.encode()
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(data)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(data)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path):
        return f"http://127.0.0.1:{self.server.server_address[1]}{path}"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Window:
    """The built window, started by the test with --print-boxes: what it prints, by block."""

    def __init__(self, program, env, errors):
        self.process = subprocess.Popen([program, "--print-boxes"], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=errors,
                                        start_new_session=True)
        self.blocks = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        block = []
        for raw in self.process.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            if line:
                block.append(line)
            elif block:
                self.blocks.put(block)
                block = []

    def next_block(self):
        try:
            return self.blocks.get(timeout=WAIT_SECONDS)
        except queue.Empty:
            raise AssertionError("the window printed nothing") from None

    def end(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()


def print_blocks(path):
    """The blocks printed so far into the file `path` (a window the host started)."""
    try:
        with open(path, encoding="utf-8", errors="replace") as printed:
            text = printed.read()
    except FileNotFoundError:
        return []
    return [block.split("\n") for block in text.split("\n\n")[:-1] if block.strip("\n")]


class BrowserSession:
    def __init__(self, source, window, cli, chromium, chromedriver):
        self.source = source
        self.window_program = window
        self.folder = tempfile.mkdtemp(prefix="kolvenar-browser-")
        os.chmod(self.folder, stat.S_IRWXU)
        self.runtime = self._folder("runtime")
        home = self._folder("home")
        self.profile = self._folder("profile")
        bin_folder = self._folder("bin")
        self.started_output = os.path.join(self.folder, "started-window.out")
        self.started_pids = os.path.join(self.folder, "started-window.pids")
        self.log = os.path.join(self.folder, "log")
        self._log = open(self.log, "ab")
        self.extension_id = open(os.path.join(source, "browser/extension-id.txt")).read().strip()

        # The test settings (every host on 127.0.0.1), in a copy: the window may write its own.
        settings = os.path.join(self.folder, "kolvenar.conf")
        shutil.copyfile(os.path.join(source, "tests/kolvenar-test.conf"), settings)
        with open(settings, "a") as extra:
            extra.write("startupChecks=false\n")

        env = {k: v for k, v in os.environ.items()
               if k.lower() not in ("http_proxy", "https_proxy", "all_proxy", "no_proxy")
               and k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_ACTIVATION_TOKEN",
                             "DESKTOP_STARTUP_ID", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                             "XDG_DATA_HOME", "DBUS_SESSION_BUS_ADDRESS")}
        # The users' language: Chromium picks the extension's zh_CN texts, the window its own.
        env.update({MARK: self.folder, "HOME": home, "XDG_RUNTIME_DIR": self.runtime,
                    "LANGUAGE": "zh_CN", "LANG": "zh_CN.UTF-8",
                    "KOLVENAR_CONFIG": settings, "QT_QPA_PLATFORM": "offscreen",
                    "PATH": bin_folder + os.pathsep + env.get("PATH", "/usr/bin:/bin")})
        self.env = env

        # The window the host starts when none runs: the built one, printing its boxes here.
        self._script(os.path.join(bin_folder, "kolvenar"),
                     f'echo $$ >> {q(self.started_pids)}\n'
                     f'exec {q(window)} --print-boxes "$@" >> {q(self.started_output)} '
                     f'2>> {q(self.log)}\n')
        # The native host as the browser finds it: the manifest's path, run with its origin.
        host = self._script(os.path.join(self.folder, "kolvenar-native-host"),
                            f'exec {q(cli)} native-host "$@" 2>> {q(self.log)}\n')
        manifests = os.path.join(self.profile, "NativeMessagingHosts")
        os.mkdir(manifests)
        with open(os.path.join(manifests, HOST_NAME + ".json"), "w") as manifest:
            json.dump({"name": HOST_NAME, "description": "Kolvenar", "path": host,
                       "type": "stdio",
                       "allowed_origins": [f"chrome-extension://{self.extension_id}/"]}, manifest)

        self.socket = os.path.join(self.runtime, "kolvenar-nodisplay.socket")
        self.chromium = chromium
        self.chromedriver = chromedriver
        self.driver = None
        self.windows = []
        self.server = None

    def _folder(self, name):
        path = os.path.join(self.folder, name)
        os.mkdir(path, stat.S_IRWXU)
        return path

    def _script(self, path, body):
        with open(path, "w") as script:
            script.write("#!/bin/sh\n" + body)
        os.chmod(path, stat.S_IRWXU)
        return path

    def serve(self, pages):
        self.server = PageServer(pages)
        return self.server

    def window_listens(self):
        """Whether a window accepts connections on the session's channel."""
        with socket.socket(socket.AF_UNIX) as probe:
            try:
                probe.connect(self.socket)
                return True
            except OSError:
                return False

    def start_window(self):
        window = Window(self.window_program, self.env, self._log)
        self.windows.append(window)
        wait_for("the window to listen", lambda: window.process.poll() is not None
                 or self.window_listens())
        assert window.process.poll() is None, f"the window ended: {self.log_text()}"
        return window

    def start_browser(self):
        port = free_port()
        self.chromedriver_process = subprocess.Popen(
            [self.chromedriver, f"--port={port}", "--allowed-ips=127.0.0.1"], env=self.env,
            stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log, start_new_session=True)
        wait_for("chromedriver", lambda: _accepts(port))
        options = webdriver.ChromeOptions()
        options.binary_location = self.chromium
        for flag in ["--headless=new", "--disable-gpu", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--no-first-run",
                     "--disable-default-apps", "--no-proxy-server", "--lang=zh-CN",
                     # A container's small /dev/shm would make the renderer crash.
                     "--disable-dev-shm-usage",
                     # No name is looked up: nothing but 127.0.0.1 is reached.
                     "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                     f"--user-data-dir={self.profile}",
                     f"--load-extension={os.path.join(self.source, 'browser/extension')}"]:
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # the sandbox refuses to run as root
        self.driver = webdriver.Remote(command_executor=f"http://127.0.0.1:{port}",
                                       options=options)
        return self.driver

    def started_windows(self):
        try:
            with open(self.started_pids) as pids:
                return [int(line) for line in pids if line.strip()]
        except FileNotFoundError:
            return []

    def log_text(self):
        self._log.flush()
        with open(self.log, encoding="utf-8", errors="replace") as log:
            return log.read()[-4000:]

    def close(self):
        """Ends everything the session started, the browser first, then any stragglers."""
        try:
            if self.driver is not None:
                self.driver.quit()
        except Exception:  # a browser that died already leaves nothing to quit
            pass
        if getattr(self, "chromedriver_process", None) is not None:
            _end_group(self.chromedriver_process)
        for window in self.windows:
            window.end()
        for pid in self.started_windows():
            _signal(pid, signal.SIGTERM)
        _end_marked(self.folder)
        if self.server is not None:
            self.server.close()
        self._log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def q(text):
    return "'" + text.replace("'", "'\\''") + "'"


def _accepts(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


def _signal(pid, number):
    try:
        os.kill(pid, number)
    except ProcessLookupError:
        pass


def _end_group(process):
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(15)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            pass
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


def _marked(folder):
    """The processes (other than this one) whose environment carries this session's mark."""
    wanted = f"{MARK}={folder}".encode()
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == os.getpid():
            continue
        try:
            with open(f"/proc/{name}/environ", "rb") as environ:
                if wanted in environ.read().split(b"\0"):
                    found.append(int(name))
        except OSError:
            pass
    return found


def _end_marked(folder):
    for number in (signal.SIGTERM, signal.SIGKILL):
        left = _marked(folder)
        if not left:
            return
        for pid in left:
            _signal(pid, number)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and any(os.path.exists(f"/proc/{p}") and
                                                  not _is_zombie(p) for p in left):
            time.sleep(0.1)


def _is_zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as status:
            return status.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True
