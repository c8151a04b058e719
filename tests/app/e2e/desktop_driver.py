"""Driving juhuocang through the accessibility bus: the sample marketplace,
the program on the bus, finding and pressing controls, and the few X11 steps
the bus cannot take (the close box, a click on the tray icon, a picture of
the screen). Used by the end-to-end test and the screenshot script.
"""
import os
import struct
import subprocess
import threading
import time
import zlib

import pyatspi

TIMEOUT = float(os.environ.get("JHC_E2E_TIMEOUT", "90"))
TITLE = "聚货仓淘宝店铺货品搬运台 V3.50"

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

    def __init__(self, binary, folder, extra=()):
        self.folder = folder
        ready = os.path.join(folder, "ready")
        self.log = open(os.path.join(folder, "market.log"), "w")
        self.process = subprocess.Popen(
            [binary, "--port", "0", "--write-config", folder, "--ready-file", ready,
             "--request-log", os.path.join(folder, "requests.log")] + list(extra),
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
            if line.startswith("market="):
                self.market = line.split("=", 1)[1]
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

    def __init__(self, binary, market, folder, config=None, processors=None):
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
        # config=False starts without -c: the data folder's startup.ini, or none.
        arguments = [binary, "-d", self.data] if config is False else [binary, "-c", config or market.startup_ini,
                                                                       "-d", self.data]
        # processors: the mask the program starts with, as taskset sets it.
        pin = (lambda: os.sched_setaffinity(0, processors)) if processors else None
        self.process = subprocess.Popen(arguments, env=env, stdout=self.errors, stderr=subprocess.STDOUT,
                                        preexec_fn=pin)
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
                    if node.getRole() == role and node.name == name and (showing(node) or role == pyatspi.ROLE_MENU_ITEM):
                        return node
                except Exception:
                    continue
            return None
        return wait_for("%s '%s'" % (role, name), look, timeout)

    def press(self, root, name, role=pyatspi.ROLE_PUSH_BUTTON):
        button = self.find(root, role, name)
        wait_for("'%s' enabled" % name, lambda: button.getState().contains(pyatspi.STATE_ENABLED))
        action = button.queryAction()
        if action.nActions < 1:
            raise Failure("'%s' offers no action" % name)
        # A press that opens a modal window may answer only once the window
        # is closed; the call is made aside so the driver can answer it.
        worker = threading.Thread(target=self._do_action, args=(action,), daemon=True)
        worker.start()
        worker.join(2)
        return button

    @staticmethod
    def _do_action(action):
        try:
            action.doAction(0)
        except Exception:
            pass  # a reply held up by a modal window times out; the press itself was made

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


def x_window(display, title):
    """The top-level X window of ours with this title (searched below any frame a window manager adds)."""
    name_atom = display.intern_atom("_NET_WM_NAME")
    utf8 = display.intern_atom("UTF8_STRING")
    def visit(window, depth):
        try:
            prop = window.get_full_property(name_atom, utf8)
            if prop is not None and prop.value.decode("utf-8", "replace") == title:
                return window
            children = window.query_tree().children if depth < 3 else []
        except Exception:
            return None
        for child in children:
            found = visit(child, depth + 1)
            if found is not None:
                return found
        return None
    window = visit(display.screen().root, 0)
    if window is None:
        raise Failure("no top-level window titled " + title)
    return window


def click(display, node):
    """A left click in the middle of what the accessible node shows."""
    from Xlib import X
    from Xlib.ext import xtest
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xtest.fake_input(display, X.MotionNotify, x=e.x + e.width // 2, y=e.y + e.height // 2)
    display.sync()
    time.sleep(0.05)
    xtest.fake_input(display, X.ButtonPress, 1)
    xtest.fake_input(display, X.ButtonRelease, 1)
    display.sync()


def type_key(display, title, key):
    """A key pressed and released on the keyboard, into the window titled title
    (which gets the X input focus first, as a click on it would give)."""
    from Xlib import X, XK
    from Xlib.ext import xtest
    display.set_input_focus(x_window(display, title), X.RevertToParent, X.CurrentTime)
    display.sync()
    time.sleep(0.1)
    code = display.keysym_to_keycode(XK.string_to_keysym(key))
    xtest.fake_input(display, X.KeyPress, code)
    xtest.fake_input(display, X.KeyRelease, code)
    display.sync()


def close_box(display, title):
    """What the window manager sends when the close box is pressed."""
    from Xlib import X, protocol
    protocols = display.intern_atom("WM_PROTOCOLS")
    delete = display.intern_atom("WM_DELETE_WINDOW")
    window = x_window(display, title)
    event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event)
    display.flush()


def start_tray(folder, n):
    return subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                             "--width", "120", "--height", "32"],
                            stdout=open(os.path.join(folder, "trayer-%d.log" % n), "w"), stderr=subprocess.STDOUT)




def root_picture(display, x, y, width, height, path):
    """Writes the screen's rectangle as a PNG file (8-bit RGB, no filter)."""
    from Xlib import X
    image = display.screen().root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
    data = image.data
    rows = []
    for row in range(height):
        line = data[row * width * 4:(row + 1) * width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3] = line[2::4]
        rgb[1::3] = line[1::4]
        rgb[2::3] = line[0::4]
        rows.append(b"\x00" + bytes(rgb))
    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def picture_of(display, node, path):
    """A picture of the window the accessible node stands for."""
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    root_picture(display, max(extents.x, 0), max(extents.y, 0), extents.width, extents.height, path)


def frame_of(display, title):
    """The frame the window manager gives the window titled title (the
    window itself where it has none)."""
    root = display.screen().root
    frame = x_window(display, title)
    while True:
        parent = frame.query_tree().parent
        if parent is None or parent == root:
            return frame
        frame = parent


def frame_place(display, title):
    """Where the frame of the window titled title is on the screen."""
    origin = frame_of(display, title).translate_coords(display.screen().root, 0, 0)
    return -origin.x, -origin.y


def frame_picture(display, title, path):
    """A picture of the window titled title with the frame and title bar the
    window manager gives it (the window itself where it has none)."""
    root = display.screen().root
    frame = frame_of(display, title)
    geometry = frame.get_geometry()
    origin = frame.translate_coords(root, 0, 0)
    screen = display.screen()
    x, y = max(-origin.x, 0), max(-origin.y, 0)
    width = min(geometry.width, screen.width_in_pixels - x)
    height = min(geometry.height, screen.height_in_pixels - y)
    root_picture(display, x, y, width, height, path)


def wait_for_display(timeout=30):
    """The X server takes connections (on a loaded machine it may come up late)."""
    from Xlib import display as xdisplay
    def connect():
        xdisplay.Display().close()
        return True
    wait_for("the X display %s" % os.environ.get("DISPLAY", "?"), connect, timeout, 0.2)
