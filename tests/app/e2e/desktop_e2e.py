#!/usr/bin/python3
"""The desktop program driven through the accessibility bus, as a user would.

Runs inside an X server and a D-Bus session of its own (run_e2e.sh starts
them). Starts the accessibility bus, the sample marketplace and juhuocang
pointed at it, then:

  shop_run:    "店铺采集" on the navigation bar, a shop address into "地址",
               "添加到列表", the page-range window answered, "生成数据包",
               "复制完成！" with its totals, and the package read back with
               Python's csv module;
  tray:        the close box hides the window to the tray icon, a double
               click on the icon brings it back, and the icon comes back
               when the tray restarts.

Prints one line per case and "N passed, M failed" at the end.
"""
import argparse
import csv
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

import pyatspi

TIMEOUT = float(os.environ.get("JHC_E2E_TIMEOUT", "90"))


class Failure(Exception):
    pass


def wait_for(what, predicate, timeout=TIMEOUT, step=0.1):
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        try:
            value = predicate()
            if value:
                return value
        except Exception as error:  # the tree changes while it is walked
            last_error = error
        time.sleep(step)
    raise Failure("timed out waiting for %s%s" % (what, " (%s)" % last_error if last_error else ""))


def walk(node, depth=0, limit=40):
    if node is None or depth > limit:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1, limit)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


class Market:
    """The sample marketplace on loopback, with a start-up configuration for it."""

    def __init__(self, binary, folder):
        self.folder = folder
        ready = os.path.join(folder, "ready")
        self.log = open(os.path.join(folder, "market.log"), "w")
        self.process = subprocess.Popen(
            [binary, "--port", "0", "--write-config", folder, "--ready-file", ready,
             "--request-log", os.path.join(folder, "requests.log")],
            stdout=self.log, stderr=subprocess.STDOUT)
        def ready_lines():
            if self.process.poll() is not None:
                raise Failure("the sample marketplace ended: see %s" % self.log.name)
            if not os.path.exists(ready):
                return None
            text = open(ready).read()
            return text if "shop.shop-b=" in text else None
        text = wait_for("the sample marketplace", ready_lines, 30)
        self.shops = {}
        for line in text.splitlines():
            if line.startswith("shop."):
                key, host = line[5:].split("=", 1)
                self.shops[key] = host
        self.startup_ini = os.path.join(folder, "startup.ini")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        self.log.close()


class Desktop:
    """juhuocang on the accessibility bus."""

    def __init__(self, binary, market, folder):
        self.home = os.path.join(folder, "home")
        self.data = os.path.join(folder, "data")
        os.makedirs(os.path.join(self.home, "Desktop"), exist_ok=True)
        os.makedirs(self.data, exist_ok=True)
        env = dict(os.environ)
        env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            # One step of a browser read: the page waits shrink, their order stays.
            "JHC_BROWSER_STEP_MS": "20",
        })
        env.pop("QT_QPA_PLATFORM", None)
        self.errors = open(os.path.join(folder, "juhuocang.log"), "w")
        self.process = subprocess.Popen([binary, "-c", market.startup_ini, "-d", self.data], env=env,
                                        stdout=self.errors, stderr=subprocess.STDOUT)
        self.app = wait_for("juhuocang on the accessibility bus", self.find_app, 60)

    def find_app(self):
        if self.process.poll() is not None:
            raise Failure("juhuocang ended with %s: see %s" % (self.process.returncode, self.errors.name))
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def windows(self):
        return [self.app.getChildAtIndex(i) for i in range(self.app.childCount)]

    def window(self, title, timeout=TIMEOUT):
        def find():
            for w in self.windows():
                if w is not None and w.name == title and showing(w):
                    return w
            return None
        return wait_for("the window " + title, find, timeout)

    def find(self, root, role, name, timeout=TIMEOUT):
        def look():
            for node in walk(root):
                try:
                    if node.getRole() == role and node.name == name and showing(node):
                        return node
                except Exception:
                    continue
            return None
        return wait_for("%s '%s'" % (role, name), look, timeout)

    def press(self, root, name, role=pyatspi.ROLE_PUSH_BUTTON):
        button = self.find(root, role, name)
        wait_for("'%s' enabled" % name, lambda: button.getState().contains(pyatspi.STATE_ENABLED))
        action = button.queryAction()
        for i in range(action.nActions):
            if action.getName(i) in ("Press", "press", "click", "Toggle", "SetFocus") or i == 0:
                action.doAction(i)
                return button
        raise Failure("'%s' offers no action" % name)

    def set_text(self, root, name, text):
        box = self.find(root, pyatspi.ROLE_TEXT, name)
        box.queryEditableText().setTextContents(text)
        wait_for("'%s' to hold the text" % name, lambda: self.text_of(box) == text, 10)
        return box

    @staticmethod
    def text_of(node):
        t = node.queryText()
        return t.getText(0, t.characterCount)

    @staticmethod
    def shown_text(node):
        """What a label shows: its name, or its description where it carries a name of its own."""
        try:
            return Desktop.text_of(node)
        except Exception:
            return node.description or node.name

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.errors.close()


TITLE = "聚货仓淘宝店铺货品搬运台 V3.50"


def case_shop_run(app_binary, market, folder):
    desktop = Desktop(app_binary, market, folder)
    try:
        main = desktop.window(TITLE, 60)
        desktop.press(main, "店铺采集")
        address_label = desktop.find(main, pyatspi.ROLE_LABEL, "店铺地址：", 10)
        box = desktop.find(main, pyatspi.ROLE_TEXT, "地址")
        wait_for("the shop placeholder", lambda: desktop.text_of(box) == "请输入店铺地址", 10)
        desktop.set_text(main, "地址", "http://%s/" % market.shops["shop-b"])
        desktop.press(main, "添加到列表")

        ranges = desktop.window("待列出宝贝数量太多！")
        desktop.set_text(ranges, "起始页", "1")
        desktop.set_text(ranges, "结尾页", "40")
        desktop.press(ranges, "确定")
        # 1 to 40 is more than 36 pages: the window says so and stays.
        wait_for("the interval refusal",
                 lambda: any("超始页大于结束页或间隔大于35页！请修改！" in Desktop.shown_text(n)
                             for n in walk(ranges) if n.getRole() == pyatspi.ROLE_LABEL and showing(n)), 10)
        desktop.set_text(ranges, "结尾页", "3")
        desktop.press(ranges, "确定")
        wait_for("the page-range window to close", lambda: not showing(ranges), 20)

        count = desktop.find(main, pyatspi.ROLE_LABEL, "宝贝数")
        rows = int(wait_for("the listed rows", lambda: Desktop.shown_text(count) == "6" and "6", 60))

        desktop.press(main, "生成数据包")
        done = desktop.window("复制完成！", 120)
        labels = [Desktop.shown_text(n) for n in walk(done) if n.getRole() == pyatspi.ROLE_LABEL]
        for expected in ("下载总数： %d" % rows, "成功下载： %d" % rows, "下载失败： 0"):
            if not any(expected in label for label in labels):
                raise Failure("the completion window shows %r, not %r" % (labels, expected))
        buttons = [n.name for n in walk(done) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing(n)]
        if "点击查看为什么会失败！" in buttons:
            raise Failure("the failure-help button shows although nothing failed")
        for expected in ("打开生成数据包的文件夹", "查看上传教程及解决上传中的问题"):
            if expected not in buttons:
                raise Failure("the completion window has no button %s: %r" % (expected, buttons))

        packages = glob.glob(os.path.join(desktop.home, "Desktop", "聚货仓生成数据包", "csv*.csv"))
        if len(packages) != 1:
            raise Failure("expected one package in the default folder, found %r" % packages)
        with open(packages[0], encoding="gbk", newline="") as f:
            table = list(csv.reader(f))
        if table[0][0] != "version 1.00":
            raise Failure("not a 5.X package: %r" % table[0][:1])
        items = table[3:]
        if len(items) != rows or any(len(r) != len(table[1]) for r in items):
            raise Failure("package rows: %d of %r cells, expected %d" % (len(items), [len(r) for r in items], rows))
        # The collected rows left the list.
        wait_for("the emptied list", lambda: Desktop.shown_text(count) == "0", 10)
    finally:
        desktop.stop()


def tray_icon_window(display, pid):
    """The window of our tray icon, docked in the tray: a small window of our
    process whose parent belongs to the tray."""
    from Xlib import X
    root = display.screen().root
    pid_atom = display.intern_atom("_NET_WM_PID")
    found = []
    def visit(window):
        try:
            tree = window.query_tree()
        except Exception:
            return
        for child in tree.children:
            try:
                prop = child.get_full_property(pid_atom, X.AnyPropertyType)
                geometry = child.get_geometry()
                attributes = child.get_attributes()
            except Exception:
                continue
            if (prop is not None and prop.value and prop.value[0] == pid and geometry.width <= 64
                    and geometry.height <= 64 and attributes.map_state == X.IsViewable
                    and tree.parent is not None and window != root):
                found.append(child)
            visit(child)
    visit(root)
    return found[0] if found else None


def double_click(display, window):
    from Xlib import X
    from Xlib.ext import xtest
    origin = window.translate_coords(display.screen().root, 0, 0)
    geometry = window.get_geometry()
    x = -origin.x + geometry.width // 2
    y = -origin.y + geometry.height // 2
    xtest.fake_input(display, X.MotionNotify, x=x, y=y)
    display.sync()
    for _ in range(2):
        xtest.fake_input(display, X.ButtonPress, 1)
        xtest.fake_input(display, X.ButtonRelease, 1)
        display.sync()
        time.sleep(0.05)


def close_box(display, title):
    """What the window manager sends when the close box is pressed."""
    from Xlib import X, protocol
    root = display.screen().root
    name_atom = display.intern_atom("_NET_WM_NAME")
    utf8 = display.intern_atom("UTF8_STRING")
    protocols = display.intern_atom("WM_PROTOCOLS")
    delete = display.intern_atom("WM_DELETE_WINDOW")
    for window in root.query_tree().children:
        prop = window.get_full_property(name_atom, utf8)
        if prop is not None and prop.value.decode("utf-8", "replace") == title:
            event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                                 data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            window.send_event(event)
            display.flush()
            return
    raise Failure("no top-level window titled " + title)


def start_tray(folder, n):
    return subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                             "--width", "120", "--height", "32"],
                            stdout=open(os.path.join(folder, "trayer-%d.log" % n), "w"), stderr=subprocess.STDOUT)


def case_tray(app_binary, market, folder):
    from Xlib import display as xdisplay
    display = xdisplay.Display()
    tray = start_tray(folder, 1)
    desktop = None
    try:
        time.sleep(0.5)
        desktop = Desktop(app_binary, market, folder)
        main = desktop.window(TITLE, 60)
        icon = wait_for("the tray icon", lambda: tray_icon_window(display, desktop.process.pid), 30)

        close_box(display, TITLE)
        wait_for("the window to hide", lambda: not showing(main), 10)
        if desktop.process.poll() is not None:
            raise Failure("the close box ended the program")

        double_click(display, icon)
        wait_for("the window to come back", lambda: showing(main), 10)

        # A restarted tray gets the icon again.
        tray.terminate()
        tray.wait(10)
        tray = start_tray(folder, 2)
        wait_for("the icon in the new tray", lambda: tray_icon_window(display, desktop.process.pid), 30)
    finally:
        if desktop is not None:
            desktop.stop()
        tray.terminate()
        tray.wait(10)


CASES = [("shop_run", case_shop_run), ("tray", case_tray)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--market", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("cases", nargs="*")
    args = parser.parse_args()

    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    work = tempfile.mkdtemp(prefix="jhc-e2e-")
    passed = failed = 0
    try:
        os.makedirs(os.path.join(work, "market"))
        market = Market(args.market, os.path.join(work, "market"))
        try:
            for name, case in CASES:
                if args.cases and name not in args.cases:
                    continue
                folder = os.path.join(work, name)
                os.makedirs(folder)
                try:
                    case(args.app, market, folder)
                    passed += 1
                    print("PASS %s" % name, flush=True)
                except Exception as error:
                    failed += 1
                    print("FAIL %s: %s" % (name, error), flush=True)
                    if not isinstance(error, Failure):
                        traceback.print_exc()
                    for log in glob.glob(os.path.join(folder, "*.log")):
                        print("---- %s" % log)
                        print(open(log, errors="replace").read()[-4000:])
        finally:
            market.stop()
    finally:
        launcher.terminate()
        launcher.wait(10)
        if args.keep or failed:
            print("work folder: %s" % work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
