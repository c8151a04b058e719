#!/usr/bin/python3
"""Pictures of the desktop program's windows for docs/screenshots/, taken
under Xvfb while the program is driven through the accessibility bus
against the sample marketplace (scripts/screenshots runs this). A window
manager (openbox) gives every window its title bar; the main window draws
its own. The package preview is taken where the completion window offers
"查看数据包". Every window is taken at the tint start-up gives the skin; the
sliders move only for the last three pictures."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_driver import (TITLE, Desktop, Market, close_box, frame_picture, showing, wait_for,  # noqa: E402
                            wait_for_display, walk)


def settle():
    # Pages and pictures finish drawing.
    time.sleep(1.5)


def drag_slider(display, slider, position):
    """Drags a slider's handle to a position with the mouse, as a user does:
    the program reads a skin slider's value when the left button is released."""
    from Xlib import X
    from Xlib.ext import xtest
    value = slider.queryValue()
    extents = slider.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    span = value.maximumValue - value.minimumValue
    handle = 10  # about the style's handle length; pressing inside it grabs it

    def x_of(v):
        return int(extents.x + handle / 2 + (v - value.minimumValue) / span * (extents.width - handle))
    y = extents.y + extents.height // 2
    xtest.fake_input(display, X.MotionNotify, x=x_of(value.currentValue), y=y)
    display.sync()
    xtest.fake_input(display, X.ButtonPress, 1)
    display.sync()
    for step in range(1, 11):
        v = value.currentValue + (position - value.currentValue) * step / 10
        xtest.fake_input(display, X.MotionNotify, x=x_of(v), y=y)
        display.sync()
        time.sleep(0.02)
    xtest.fake_input(display, X.ButtonRelease, 1)
    display.sync()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--market", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    from Xlib import display as xdisplay
    wait_for_display()
    display = xdisplay.Display()
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    work = tempfile.mkdtemp(prefix="jhc-shots-")
    os.makedirs(os.path.join(work, "market"))
    os.makedirs(os.path.join(work, "app"))
    market = Market(args.market, os.path.join(work, "market"))
    desktop = None
    shots = []

    def shot(node, name):
        path = os.path.join(args.out, name + ".png")
        frame_picture(display, node.name, path)
        shots.append(path)

    try:
        desktop = Desktop(args.app, market, os.path.join(work, "app"))
        main_window = desktop.window(TITLE, 60)
        settle()
        # The skin as start-up tints it.
        shot(main_window, "skin-startup")

        desktop.press(main_window, "店铺采集")
        desktop.set_text(main_window, "地址", "http://%s/" % market.shops["shop-b"])
        desktop.press(main_window, "添加到列表")
        ranges = desktop.window("待列出宝贝数量太多！")
        desktop.set_text(ranges, "起始页", "1")
        desktop.set_text(ranges, "结尾页", "40")
        desktop.press(ranges, "确定")
        time.sleep(0.5)
        shot(ranges, "page-range-window")
        desktop.set_text(ranges, "结尾页", "3")
        desktop.press(ranges, "确定")
        count = desktop.find(main_window, pyatspi.ROLE_LABEL, "宝贝数")
        wait_for("the listed rows", lambda: Desktop.shown_text(count) == "6", 60)
        settle()
        shot(main_window, "main-window-collect")

        desktop.press(main_window, "下载配置")
        settle()
        shot(main_window, "main-window-settings")
        desktop.press(main_window, "使用帮助")
        settle()
        shot(main_window, "main-window-help")
        desktop.press(main_window, "店铺采集")

        desktop.press(main_window, "退出系统")
        question = desktop.window("退出程序？")
        settle()
        shot(question, "exit-confirmation")
        desktop.press(question, "取 消")
        wait_for("the exit question to close", lambda: not showing(question), 10)

        desktop.press(main_window, "登陆淘宝")
        login = desktop.window("浏览器（在店铺采集不能列出宝贝的情况下，登陆一下淘宝即可列出）")
        settle()
        shot(login, "login-window")
        close_box(display, login.name)
        wait_for("the log-in window to close", lambda: not showing(login), 10)

        desktop.press(main_window, "生成数据包")
        done = desktop.window("复制完成！", 120)
        settle()
        shot(done, "completion-window")
        # The package preview, where the completion window offers it.
        buttons = [n for n in walk(done) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing(n)]
        if any(b.name == "查看数据包" for b in buttons):
            before = {w.name for w in desktop.windows() if w is not None and showing(w)}
            desktop.press(done, "查看数据包")
            preview = wait_for("the package preview", lambda: next(
                (w for w in desktop.windows() if w is not None and showing(w) and w.name not in before), None), 60)
            settle()
            shot(preview, "package-preview")
            close_box(display, preview.name)
            wait_for("the package preview to close", lambda: not showing(preview), 10)
        else:
            print("the completion window offers no 查看数据包: no picture of the package preview", file=sys.stderr)
        close_box(display, done.name)
        wait_for("the completion window to close", lambda: not showing(done), 10)
        # The status bar keeps the run's totals.
        settle()
        shot(main_window, "main-window-after-run")

        # Last, the skin after each slider in turn (the tint stays for the run).
        for name, position, picture in (("色调", 300, "skin-hue"), ("饱和度", 160, "skin-saturation"),
                                        ("亮度", 50, "skin-brightness")):
            drag_slider(display, desktop.find(main_window, pyatspi.ROLE_SLIDER, name), position)
            settle()
            shot(main_window, picture)
    finally:
        if desktop is not None:
            desktop.stop()
        market.stop()
        launcher.terminate()
        launcher.wait(10)
        wm.terminate()
        wm.wait(10)
        shutil.rmtree(work, ignore_errors=True)
    for path in shots:
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
