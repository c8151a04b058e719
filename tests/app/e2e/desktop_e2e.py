#!/usr/bin/python3
"""The desktop program driven through the accessibility bus, as a user would.

Runs inside an X server and a D-Bus session of its own (run_e2e.sh starts
them). Starts the accessibility bus, the sample marketplace and juhuocang
pointed at it, then:

  shop_run:    "店铺采集" on the navigation bar, a shop address into "地址",
               "添加到列表", the page-range window answered, "生成数据包",
               "复制完成！" with its totals, and the package read back with
               Python's csv module;
  tray:        under a window manager, the close box hides the moved window
               to the tray icon and a double click on the icon brings it
               back where it was; hidden again, a second start on the same
               data folder brings it forward and is refused with exit code
               2; the icon comes back when the tray restarts;
  keyboard_run: Enter in the address box adds items, Delete removes the
               selected row, the file dialog of "导出列表" speaks Chinese, the
               status bar's progress bar moves during a run, the status says
               "已暂停" while paused and the run's totals after it, and
               "复制完成！" sits over the main window until Escape closes it.

  settings_refusal: "保存配置" in view at the top of the settings page and
               beside a refused shop category box far down it, which the
               refusal scrolls into view and gives the focus;
  preview:     two items collected, "查看数据包" on "复制完成！", the preview's
               rows against the package, and one row opened with its SKU
               table read back against the package's SKU cell.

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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_driver import (TITLE, Desktop, Failure, Market, click, close_box, double_click, showing,  # noqa: E402
                            frame_place, start_tray, tray_icon_window, type_key, wait_for, wait_for_display, walk,
                            x_window)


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


def move_window(display, title, x, y):
    """Moves the window as a window manager does when its title bar is dragged."""
    window = x_window(display, title)
    window.configure(x=x, y=y)
    display.sync()


def case_tray(app_binary, market, folder):
    from Xlib import display as xdisplay
    display = xdisplay.Display()
    # A window manager, which places a window anew whenever it is mapped.
    wm = start_window_manager(folder)
    tray = start_tray(folder, 1)
    desktop = None
    second = None
    try:
        time.sleep(0.5)
        desktop = Desktop(app_binary, market, folder)
        main = desktop.window(TITLE, 60)
        icon = wait_for("the tray icon", lambda: tray_icon_window(display, desktop.process.pid), 30)

        # The seller moves the window, hides it with the close box and brings
        # it back from the tray: it comes back where it was.
        first = frame_place(display, TITLE)
        target = (first[0] + 97, first[1] + 41)
        move_window(display, TITLE, *target)
        moved = wait_for("the window moved", lambda: frame_place(display, TITLE) != first and
                         frame_place(display, TITLE), 10)
        close_box(display, TITLE)
        wait_for("the window to hide", lambda: not showing(main), 10)
        if desktop.process.poll() is not None:
            raise Failure("the close box ended the program")
        double_click(display, icon)
        wait_for("the window to come back", lambda: showing(main), 10)
        try:
            wait_for("the window in its place", lambda: frame_place(display, TITLE) == moved, 5)
            # And there it stays once the window manager has placed it.
            time.sleep(0.5)
            if frame_place(display, TITLE) != moved:
                raise Failure("moved on")
        except Failure:
            raise Failure("the window left at %r came back from the tray at %r" % (moved, frame_place(display, TITLE)))

        # Hidden again, a second start on the same data folder brings it
        # forward, in its place, and is refused with exit code 2.
        close_box(display, TITLE)
        wait_for("the window to hide again", lambda: not showing(main), 10)
        second = Desktop(app_binary, market, folder)
        wait_for("the second start to raise the first", lambda: showing(main), 30)
        box = second.window("信息：", 60)
        second.press(box, "确定")
        code = second.process.wait(30)
        if code != 2:
            raise Failure("the refused second start ended with exit code %s" % code)
        try:
            wait_for("the raised window in its place", lambda: frame_place(display, TITLE) == moved, 5)
            time.sleep(0.5)
            if frame_place(display, TITLE) != moved:
                raise Failure("moved on")
        except Failure:
            raise Failure("the raised window is at %r, not at %r" % (frame_place(display, TITLE), moved))

        # A restarted tray gets the icon again.
        tray.terminate()
        tray.wait(10)
        tray = start_tray(folder, 2)
        wait_for("the icon in the new tray", lambda: tray_icon_window(display, desktop.process.pid), 30)
    finally:
        if second is not None:
            second.stop()
        if desktop is not None:
            desktop.stop()
        tray.terminate()
        tray.wait(10)
        wm.terminate()
        wm.wait(10)


def case_refusal(app_binary, market, folder):
    # One credential pair is not enough: the refusal shows before any main window.
    pairs = open(os.path.join(market.folder, "credentials.txt")).read().split()
    one = os.path.join(folder, "one-pair.txt")
    with open(one, "w") as f:
        f.write([p for p in pairs if ":" in p][0] + "\n")
    os.chmod(one, 0o600)
    config = os.path.join(folder, "startup.ini")
    with open(market.startup_ini) as source, open(config, "w") as target:
        target.write(source.read().replace("File=credentials.txt", "File=" + one))
    desktop = Desktop(app_binary, market, folder, config=config)
    try:
        box = desktop.window("提示", 60)
        texts = [Desktop.shown_text(n) for n in walk(box) if n.getRole() == pyatspi.ROLE_LABEL]
        if not any("预定信息 加载失败，请重新启动--" in t for t in texts):
            raise Failure("the refusal box shows %r" % texts)
        if any(w is not None and w.name == TITLE and showing(w) for w in desktop.windows()):
            raise Failure("the main window is shown although the start was refused")
        desktop.press(box, "确定")
        code = desktop.process.wait(30)
        if code == 0:
            raise Failure("a refused start ended with exit code 0")
    finally:
        desktop.stop()

    # Without any configuration the refusal says where the example is and how
    # to name one, in the box and on standard error.
    desktop = Desktop(app_binary, market, os.path.join(folder, "none"), config=False)
    try:
        box = desktop.window("提示", 60)
        text = " ".join(Desktop.shown_text(n) for n in walk(box) if n.getRole() == pyatspi.ROLE_LABEL)
        for part in ("startup.example.ini", "-c 文件", "-d 文件夹"):
            if part not in text:
                raise Failure("the refusal without a configuration does not say %r: %r" % (part, text))
        desktop.press(box, "确定")
        desktop.process.wait(30)
        errors = open(desktop.errors.name).read()
        if "startup.example.ini" not in errors or "-c" not in errors:
            raise Failure("standard error does not say where the example is: %r" % errors[-500:])
    finally:
        desktop.stop()


def case_exit_during_run(app_binary, market_binary, folder):
    # The exit question answered "确 定" while the workers are busy ends the
    # program promptly; the run is not waited for.
    os.makedirs(os.path.join(folder, "market"))
    slow = Market(market_binary, os.path.join(folder, "market"), ["--latency-ms", "400"])
    desktop = None
    try:
        desktop = Desktop(app_binary, slow, folder)
        main = desktop.window(TITLE, 60)
        address = "http://%s/item.htm?id=520000000101" % slow.market
        count = desktop.find(main, pyatspi.ROLE_LABEL, "宝贝数")
        for n in range(1, 6):
            desktop.set_text(main, "地址", address)
            desktop.press(main, "添加到列表")
            wait_for("row %d" % n, lambda: Desktop.shown_text(count) == str(n), 30)
        desktop.press(main, "生成数据包")
        stop = desktop.find(main, pyatspi.ROLE_PUSH_BUTTON, "停止")
        wait_for("the run to start", lambda: stop.getState().contains(pyatspi.STATE_ENABLED), 10)
        # "退出" of "功能菜单": the menu hands its command on after the press returns.
        desktop.press(main, "退出", role=pyatspi.ROLE_MENU_ITEM)
        question = desktop.window("退出程序？")
        desktop.press(question, "确 定")
        try:
            code = desktop.process.wait(15)
        except subprocess.TimeoutExpired:
            if os.environ.get("JHC_E2E_STACKS"):
                subprocess.run(["gdb", "-p", str(desktop.process.pid), "-batch", "-ex", "thread apply all bt 12"],
                               stdout=open(os.path.join(folder, "stacks.log"), "w"), stderr=subprocess.STDOUT)
            raise Failure("the program was still running 15 s after the exit was confirmed during a run")
        if code != 0:
            raise Failure("ending during a run gave exit code %d" % code)
    finally:
        if desktop is not None:
            desktop.stop()
        slow.stop()


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def case_keyboard_run(app_binary, market_binary, folder):
    from Xlib import display as xdisplay
    display = xdisplay.Display()
    # Answers a little late, so the run lasts long enough to watch its progress.
    os.makedirs(os.path.join(folder, "market"))
    slow = Market(market_binary, os.path.join(folder, "market"), ["--latency-ms", "300"])
    desktop = None
    try:
        desktop = Desktop(app_binary, slow, folder)
        main = desktop.window(TITLE, 60)
        count = desktop.find(main, pyatspi.ROLE_LABEL, "宝贝数")
        ids = ["520000000101", "520000000102", "520000000103", "530000000201", "530000000202", "530000000203"]
        for n, item in enumerate(ids, 1):
            box = desktop.set_text(main, "地址", "http://%s/item.htm?id=%s" % (slow.market, item))
            box.queryComponent().grabFocus()
            type_key(display, TITLE, "Return")
            wait_for("row %d after Enter" % n, lambda: Desktop.shown_text(count) == str(n), 30)

        # A click on the first row selects it; Delete presses "删除".
        table = desktop.find(main, pyatspi.ROLE_TABLE, "宝贝列表")
        click(display, table.queryTable().getAccessibleAt(0, 0))
        wait_for("the clicked row selected", lambda: table.queryTable().nSelectedRows == 1, 10)
        type_key(display, TITLE, "Delete")
        wait_for("the row Delete removed", lambda: Desktop.shown_text(count) == str(len(ids) - 1), 10)

        # Qt's own file dialog, in Chinese.
        desktop.press(main, "导出列表")
        def file_dialog():
            for w in desktop.windows():
                if w is None or not showing(w) or w.name == TITLE:
                    continue
                names = [n.name for n in walk(w) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing(n)]
                if any(name.startswith("取消") for name in names):
                    return w, names
            return None
        dialog, names = wait_for("the file dialog of 导出列表", file_dialog, 30)
        if not any(name.startswith("保存") for name in names):
            raise Failure("the file dialog's buttons are %r" % names)
        desktop.press(dialog, [n for n in names if n.startswith("取消")][0])
        wait_for("the file dialog to close", lambda: not showing(dialog), 10)

        # The status bar's parts are there while idle, hidden and empty.
        def named(role, name):
            return next((n for n in walk(main) if n.getRole() == role and n.name == name), None)
        bar = wait_for("the progress bar", lambda: named(pyatspi.ROLE_PROGRESS_BAR, "进度"), 30)
        status = wait_for("the status text", lambda: named(pyatspi.ROLE_LABEL, "状态"), 30)
        if showing(bar) or status.description:
            raise Failure("the status bar is not empty before the run: %r" % status.description)
        seen = set()
        texts = set()
        def look():
            try:
                if showing(bar):
                    seen.add(bar.queryValue().currentValue)
                    texts.add(status.description)
            except Exception:
                pass
        desktop.press(main, "生成数据包")
        # "暂停" once the first item is in: the status bar says so, and the
        # count stays until "继续".
        wait_for("the first item", lambda: look() or (showing(bar) and bar.queryValue().currentValue >= 1), 60, 0.05)
        desktop.press(main, "暂停")
        paused = wait_for("the paused status", lambda: status.description.startswith("已暂停，已完成 ") and
                          status.description, 10, 0.05)
        desktop.press(main, "继续")
        wait_for("the status after 继续", lambda: look() or not status.description.startswith("已暂停"), 10, 0.05)
        def run_over():
            look()
            return any(w is not None and w.name == "复制完成！" and showing(w) for w in desktop.windows())
        wait_for("the end of the run", run_over, 120, 0.05)
        if len(seen) < 2:
            raise Failure("the progress bar did not move: values %r" % sorted(seen))
        if not any(t.startswith("已完成 ") and "失败 " in t for t in texts):
            raise Failure("the status bar showed %r" % sorted(texts))
        # 520000000103 names a property its category does not know: it has no
        # pair and the item counts as partial.
        totals = "采集结束：共 %d 个，成功 %d，失败 0，信息不全 1" % (len(ids) - 1, len(ids) - 1)
        try:
            wait_for("the run's totals", lambda: not showing(bar) and status.description == totals, 10)
        except Failure:
            raise Failure("after the run the progress bar is %s and the status reads %r, not %r (paused: %r)" %
                          ("shown" if showing(bar) else "hidden", status.description, totals, paused))

        done = desktop.window("复制完成！")
        mx, my, mw, mh = extents(main)
        dx, dy, dw, dh = extents(done)
        if not (mx <= dx and my <= dy and dx + dw <= mx + mw and dy + dh <= my + mh):
            raise Failure("the completion window %r is not inside the main window %r" %
                          ((dx, dy, dw, dh), (mx, my, mw, mh)))
        type_key(display, "复制完成！", "Escape")
        wait_for("Escape to close the completion window", lambda: not showing(done), 10)
        if desktop.process.poll() is not None:
            raise Failure("the program ended")
    finally:
        if desktop is not None:
            desktop.stop()
        slow.stop()


def start_window_manager(folder):
    """openbox: it gives the focus back to the main window when a message box closes."""
    return subprocess.Popen(["openbox", "--sm-disable"], stdout=open(os.path.join(folder, "openbox.log"), "w"),
                            stderr=subprocess.STDOUT)


def case_settings_refusal(app_binary, market, folder):
    from Xlib import display as xdisplay
    display = xdisplay.Display()
    # A refused save takes the seller to the field: "保存配置" stays in view
    # on the settings page's bar, and after the message the refused box,
    # far down the page, is scrolled into view with the focus.
    wm = start_window_manager(folder)
    desktop = None
    try:
        time.sleep(0.5)
        desktop = Desktop(app_binary, market, folder)
        main = desktop.window(TITLE, 60)
        desktop.press(main, "下载配置")
        save = desktop.find(main, pyatspi.ROLE_PUSH_BUTTON, "保存配置", 10)
        box = desktop.find(main, pyatspi.ROLE_TEXT, "店铺类目ID", 10)

        def inside(node):
            mx, my, mw, mh = extents(main)
            x, y, w, h = extents(node)
            return mx <= x and my <= y and x + w <= mx + mw and y + h <= my + mh
        if inside(box):
            raise Failure("the shop category box is in view before the save: nothing to scroll to")
        if not inside(save):
            raise Failure("保存配置 is out of view at the top of the page")
        # Typed, as the seller does: the box hands typed text to the options.
        box.queryComponent().grabFocus()
        for key in ("1", "2", "comma", "comma", "3", "4"):
            type_key(display, TITLE, key)
        wait_for("the typed ids", lambda: desktop.text_of(box) == "12,,34", 10)
        if inside(box):
            raise Failure("typing brought the box into view: the refusal has nothing left to show")
        desktop.press(main, "保存配置")
        refusal = desktop.window("信息：", 30)
        text = " ".join(Desktop.shown_text(n) for n in walk(refusal) if n.getRole() == pyatspi.ROLE_LABEL)
        if "店铺类目ID" not in text:
            raise Failure("the refusal says %r" % text)
        desktop.press(refusal, "确定")
        try:
            wait_for("the refused box in view with the focus",
                     lambda: inside(box) and box.getState().contains(pyatspi.STATE_FOCUSED), 10)
        except Failure:
            raise Failure("the refused box is at %r in the window at %r, focused: %s" % (
                extents(box), extents(main), box.getState().contains(pyatspi.STATE_FOCUSED)))
        if not inside(save):
            raise Failure("保存配置 is out of view beside the refused box")
    finally:
        if desktop is not None:
            desktop.stop()
        wm.terminate()
        wm.wait(10)


def thread_cpus(pid):
    """Each thread's Cpus_allowed_list."""
    cpus = {}
    for status in glob.glob("/proc/%d/task/*/status" % pid):
        try:
            for line in open(status):
                if line.startswith("Cpus_allowed_list:"):
                    cpus[status.split("/")[4]] = line.split(":", 1)[1].strip()
        except OSError:
            pass  # the thread ended meanwhile
    return cpus


def started_mask():
    """A mask as taskset -c 3,4 gives, or the last two processors this test may use; None with one."""
    allowed = sorted(os.sched_getaffinity(0))
    if len(allowed) < 2:
        return None
    if 3 in allowed and 4 in allowed:
        return [3, 4]
    return allowed[-2:]


def case_signals_and_lock(app_binary, market, folder):
    # Started under a mask of two processors, every thread stays on the first
    # of them from the moment the window is up (the accessibility bridge's
    # too); a second start on the same data folder refused by name with exit
    # code 2; SIGTERM ends the program as "退出" does, keeping the list.
    options = os.path.join(folder, "data", "options")
    os.makedirs(options)
    with open(os.path.join(options, "options.ini"), "wb") as f:
        f.write("[LIST]\r\nkeep=真\r\n".encode("gbk"))
    mask = started_mask()
    desktop = Desktop(app_binary, market, folder, processors=mask)
    second = None
    try:
        main = desktop.window(TITLE, 60)
        if mask:
            # Samples over the first seconds: a thread started around the
            # end of start-up must not be found elsewhere even for a moment.
            for sample in range(12):
                cpus = thread_cpus(desktop.process.pid)
                wrong = {tid: c for tid, c in cpus.items() if c != str(mask[0])}
                if wrong or len(cpus) < 2:
                    raise Failure("sample %d: threads off processor %d: %r of %d" %
                                  (sample, mask[0], wrong, len(cpus)))
                time.sleep(0.25)
        count = desktop.find(main, pyatspi.ROLE_LABEL, "宝贝数")
        desktop.set_text(main, "地址", "http://%s/item.htm?id=520000000101" % market.market)
        desktop.press(main, "添加到列表")
        wait_for("the row", lambda: Desktop.shown_text(count) == "1", 30)

        second = Desktop(app_binary, market, folder)
        box = second.window("信息：", 60)
        text = " ".join(Desktop.shown_text(n) for n in walk(box) if n.getRole() == pyatspi.ROLE_LABEL)
        if "聚货仓已经在使用这个数据文件夹" not in text or options not in text:
            raise Failure("the second start's box says %r" % text)
        if any(w is not None and w.name == TITLE for w in second.windows()):
            raise Failure("the second start shows a main window")
        second.press(box, "确定")
        code = second.process.wait(30)
        if code != 2:
            raise Failure("the second start ended with exit code %s" % code)

        desktop.process.send_signal(signal.SIGTERM)
        code = desktop.process.wait(30)
        if code != 0:
            raise Failure("SIGTERM ended the program with exit code %s" % code)
        kept = os.path.join(options, "kept-list.txt")
        if not os.path.exists(kept) or b"520000000101" not in open(kept, "rb").read():
            raise Failure("the kept list does not hold the row after SIGTERM")
    finally:
        if second is not None:
            second.stop()
        desktop.stop()


def case_preview(app_binary, market, folder):
    from Xlib import display as xdisplay
    display = xdisplay.Display()
    desktop = Desktop(app_binary, market, folder)
    try:
        main = desktop.window(TITLE, 60)
        count = desktop.find(main, pyatspi.ROLE_LABEL, "宝贝数")
        ids = ["520000000101", "530000000201"]
        for n, item in enumerate(ids, 1):
            desktop.set_text(main, "地址", "http://%s/item.htm?id=%s" % (market.market, item))
            desktop.press(main, "添加到列表")
            wait_for("row %d in the list" % n, lambda: Desktop.shown_text(count) == str(n), 30)
        desktop.press(main, "生成数据包")
        done = desktop.window("复制完成！", 120)
        desktop.press(done, "查看数据包")

        def preview_window():
            return next((w for w in desktop.windows()
                         if w is not None and w.name.startswith("数据包预览") and showing(w)), None)
        preview = wait_for("the package preview", preview_window, 30)
        packages = glob.glob(os.path.join(desktop.home, "Desktop", "聚货仓生成数据包", "csv*.csv"))
        if len(packages) != 1 or os.path.basename(packages[0]) not in preview.name:
            raise Failure("the preview %r is not of the package %r" % (preview.name, packages))
        with open(packages[0], encoding="gbk", newline="") as f:
            table = list(csv.reader(f))
        keys = table[1]
        written = {r[keys.index("num_id")]: r for r in table[3:]}

        # The preview's rows: one per package row, with its title and SKU count.
        rows = desktop.find(preview, pyatspi.ROLE_TABLE, "数据包的宝贝").queryTable()
        wait_for("the preview's rows", lambda: rows.nRows == len(written), 20)
        shown = {}
        for r in range(rows.nRows):
            title = rows.getAccessibleAt(r, 1).name
            skus = rows.getAccessibleAt(r, 5).name
            shown[title] = (r, skus)
        for row in written.values():
            sku_count = row[keys.index("skuProps")].count("::")
            if shown.get(row[0], (None, None))[1] != str(sku_count):
                raise Failure("the preview shows %r, the package has %r with %d SKUs" % (shown, row[0], sku_count))

        # The mall item opened: its SKU table read back against the package's SKU cell.
        mall = written["530000000201"]
        r = shown[mall[0]][0]
        click(display, rows.getAccessibleAt(r, 1))
        wait_for("the clicked row selected", lambda: rows.nSelectedRows == 1 and rows.isRowSelected(r), 10)
        desktop.press(preview, "查看宝贝")
        item = desktop.window("宝贝详情 530000000201", 30)
        sku_table = desktop.find(item, pyatspi.ROLE_TABLE, "SKU表").queryTable()
        expected = []
        for part in mall[keys.index("skuProps")].split(";"):
            fields = part.split(":")
            if len(fields) >= 5:
                expected.append((fields[0], fields[1]))
        wait_for("the SKU table", lambda: sku_table.nRows == len(expected), 10)
        got = [(sku_table.getAccessibleAt(i, 1).name, sku_table.getAccessibleAt(i, 2).name)
               for i in range(sku_table.nRows)]
        if not expected or got != expected:
            raise Failure("the SKU table shows %r, the package %r" % (got, expected))
    finally:
        desktop.stop()


CASES = [("shop_run", case_shop_run), ("tray", case_tray), ("refusal", case_refusal),
         ("exit_during_run", case_exit_during_run), ("keyboard_run", case_keyboard_run),
         ("signals_and_lock", case_signals_and_lock), ("settings_refusal", case_settings_refusal),
         ("preview", case_preview)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--market", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("cases", nargs="*")
    args = parser.parse_args()

    wait_for_display()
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
                    own_market = case in (case_exit_during_run, case_keyboard_run)
                    case(args.app, args.market if own_market else market, folder)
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
