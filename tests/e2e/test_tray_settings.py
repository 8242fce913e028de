"""End to end: the notification icon with its menu, and the settings dialog with autostart.

Vantrel.exe under Xvfb and wine64 against the local news service, worked through the e2e
driver (see test_e2e.py). The icon is seen in Wine's tray (winex11's tray windows, and the
shell's answer to a change request for icon 155 of the main window); the icon's mouse
messages are sent to the main window as the shell sends them. The feedback page is opened
through the shell's "open" command for http addresses, which the scenario points at the
driver's `record` command, so that the address the program opened can be read back.
"""

import os
import shutil
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "cli"))

import harness  # noqa: E402
import reference as ref  # noqa: E402

WAIT = harness.WAIT

WM_TRAYNOTIFY = 3010
TRAY_ID = 155
WM_SYSCOMMAND, SC_CLOSE = 0x0112, 0xF060
WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP = (
    0x200, 0x201, 0x202, 0x203, 0x204, 0x205)
MENU = ["显示(&S)", "留言反馈(&F)", "退出(&X)"]
WM_CONTEXTMENU = 0x7B

SETTINGS = "设置"
RANGE_MESSAGE = "新闻条数在10到50条之间"
LBS_SORT = 0x2
RUN_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Run"
COUNT_KEY = harness.PROFILE_KEY + "\\NewsCount"
HTTP_OPEN = "Software\\Classes\\http\\shell\\open\\command"
FEEDBACK_RECORD = "C:\\feedback-opened.txt"
SICHUAN_FIRST = ["成都", "广元", "绵阳", "德阳"]

RUN = None


setUpModule, tearDownModule = harness.module_run(__name__)


def count_bytes(count):
    return (count & 0xFFFFFFFF).to_bytes(4, "little").hex()


class Scenario(harness.Scenario):
    def launch(self, label, *exe):
        app = super().launch(label, *exe)
        self.wait_until_started()
        return app

    def visible(self):
        return RUN.drive("window")["visible"]

    def tray(self):
        return RUN.drive("tray")

    def notify(self, icon, mouse):
        return RUN.drive("send", WM_TRAYNOTIFY, icon, mouse)["result"]

    def run_value(self):
        value = RUN.drive("regget", "HKLM", RUN_KEY, "Vantrel")
        return (value["type"], value["text"]) if value["exists"] else None


class TrayIcon(Scenario):
    def open_menu(self, how=WM_RBUTTONUP):
        RUN.drive("notify", WM_TRAYNOTIFY, TRAY_ID, how)
        # The program's menu against menus of the same system drawn with these items: the
        # right ones, and (so that the comparison is seen to tell them apart) the wrong order.
        shown = RUN.drive_many([["menu", WAIT] + MENU, ["menu", WAIT] + [MENU[1], MENU[0], MENU[2]]])
        self.assertTrue(shown[0]["open"], "no menu after the right click")
        self.assertTrue(shown[0]["same"], "the menu is not %r: %r" % (MENU, shown[0]))
        self.assertFalse(shown[1]["same"], "the menu comparison does not see the order")
        return shown[0]["rect"]

    def choose(self, keys):
        """Chooses a menu item with the keyboard: down from the top, up from the bottom."""
        RUN.drive_many([["key", key] for key in keys] + [["key", "enter"]])

    def feedback_opened(self, count):
        """The addresses the shell was asked to open, once there are COUNT of them."""
        return self.recorded_lines(FEEDBACK_RECORD, count)

    def test_close_hides_to_the_icon_whose_double_click_and_menu_show_open_feedback_and_end(self):
        # The shell's "open" of an http address runs the driver's recorder.
        driver = "Z:" + RUN.driver_exe.replace("/", "\\")
        RUN.drive("regput", "HKLM", HTTP_OPEN, "", "sz", '"%s" record %s "%%1"' % (driver, FEEDBACK_RECORD))
        if os.path.exists(RUN.unix_path(FEEDBACK_RECORD)):
            os.remove(RUN.unix_path(FEEDBACK_RECORD))
        feedback = RUN.gates["feedback"].url

        app = self.launch("tray")
        # No icon before the first close, also when the shell announces a new taskbar.
        self.assertEqual(self.tray(), {"icons": 0, "ours": False})
        RUN.drive("send", "TaskbarCreated", 0, 0)
        self.assertEqual(self.tray(), {"icons": 0, "ours": False})

        # The close box and Alt+F4 (WM_CLOSE), and the system menu's close: each hides the
        # window behind one icon, and the program keeps running.
        for how in (["close"], ["notify", WM_SYSCOMMAND, SC_CLOSE, 0]):
            with self.subTest(close=how[0]):
                RUN.drive_many([how, ["wait-hidden", WAIT]])
                self.assertTrue(app.alive())
                self.assertEqual(self.tray(), {"icons": 1, "ours": True})
                self.assertEqual(self.notify(TRAY_ID + 1, WM_LBUTTONDBLCLK), 1, "another icon's message")
                for mouse in (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN):
                    self.assertEqual(self.notify(TRAY_ID, mouse), 0)
                self.assertFalse(self.visible(), "shown by a message other than the double click")
                self.assertEqual(self.notify(TRAY_ID, WM_LBUTTONDBLCLK), 0)
                self.assertTrue(self.visible(), "the double click did not show the window")
                self.assertEqual(self.tray(), {"icons": 1, "ours": True}, "the icon goes with the window shown")

        # A restarted shell has lost the icon; the program puts it back.
        self.assertTrue(RUN.drive("tray-delete")["deleted"])
        self.assertEqual(self.tray(), {"icons": 0, "ours": False})
        RUN.drive("send", "TaskbarCreated", 0, 0)
        self.assertEqual(self.tray(), {"icons": 1, "ours": True})

        # The feedback label opens the feedback page.
        RUN.drive("click", 1077)
        self.assertEqual(self.feedback_opened(1), [feedback])

        # The menu, while the window is hidden: "显示" shows it.
        RUN.drive_many([["close"], ["wait-hidden", WAIT]])
        rect = self.open_menu()
        RUN.grab("tray-menu", rect, 40)
        self.choose(["down"])
        RUN.drive("wait-window", WAIT)
        self.assertEqual(self.tray()["icons"], 1)

        # Opened from the keyboard (the shell's context-menu notice for Shift+F10 or the menu
        # key), its items answer their access keys: S is "显示".
        RUN.drive_many([["close"], ["wait-hidden", WAIT]])
        self.open_menu(WM_CONTEXTMENU)
        RUN.drive("key", str(ord("S")))
        RUN.drive("wait-window", WAIT)
        self.assertTrue(self.visible(), "the access key did not choose 显示")

        # "留言反馈" opens the same page as the label and leaves the window as it is.
        self.open_menu()
        self.choose(["down", "down"])
        self.assertEqual(self.feedback_opened(2), [feedback, feedback])
        RUN.drive("sync")
        self.assertTrue(self.visible())
        self.assertEqual(self.boxes(), [])

        # "退出" ends the program, also while the window is hidden.
        RUN.drive_many([["close"], ["wait-hidden", WAIT]])
        self.open_menu()
        self.choose(["up"])
        self.assertEqual(app.wait_exit(WAIT / 1000), 0, "the program did not end after 退出")


class Settings(Scenario):
    def in_dialog(self, *commands):
        """Runs driver commands against the open settings dialog; returns their results."""
        return RUN.drive_many([["dialog", SETTINGS, WAIT]] + [list(c) for c in commands])[1:]

    def open_settings(self):
        """Clicks the settings button; returns the dialog's count text and check state."""
        RUN.drive("click", 1059)
        opened, text, checked = RUN.drive_many([["dialog", SETTINGS, WAIT], ["text", 1079], ["checked", 1078]])
        main = RUN.drive("wait-window", WAIT)["hwnd"]
        self.assertEqual(opened["owner"], main, "the dialog is not owned by the main window")
        self.assertFalse(opened["main_enabled"], "the main window is not disabled under the dialog")
        return text["text"], checked["checked"]

    def stored(self):
        value = RUN.drive("regget", "HKCU", COUNT_KEY, "NewsCountItem")
        return value["hex"] if value["exists"] else None

    def press_ok(self, refused):
        """Presses OK. A refusal shows the range message and leaves the dialog open: returns the
        edit's text after the message. Otherwise the dialog closes without a message: None."""
        if refused:
            results = self.in_dialog(["click", 1], ["wait-box", WAIT], ["dismiss"], ["sync"], ["boxes"],
                                     ["text", 1079])
            self.assertEqual([box["texts"] for box in results[1]["boxes"]], [[RANGE_MESSAGE]])
            self.assertEqual(results[4]["boxes"], [], "a message box too many")
            return results[5]["text"]
        results = self.in_dialog(["click", 1], ["dialog-gone", WAIT], ["boxes"])
        self.assertEqual(results[2]["boxes"], [])
        return None

    def search_items(self, keyword, count, toggle):
        """Searches KEYWORD; checks the file against the model for COUNT; returns the toggle."""
        RUN.drive("settext", 1043, keyword)
        RUN.drive("click", 1044)
        files, toggle = ref.search(RUN.service.urls["news"], [keyword], count, toggle)
        written = RUN.read_output("OutHtml.html")
        self.assertEqual(written, files[0])
        self.assertEqual(written.count(b"<p>"), count, "the service's search has too few items for this check")
        return toggle

    def test_news_count_range_arrows_autostart_and_damaged_stored_counts(self):
        # A fresh system: no stored count, no Run value.
        RUN.drive_many([["regdel", "HKCU", COUNT_KEY, "NewsCountItem"], ["regdel", "HKLM", RUN_KEY, "Vantrel"]])
        app = self.launch("settings")
        self.assertEqual(self.stored(), count_bytes(10))
        self.assertFalse(RUN.drive("control", 1037)["style"] & LBS_SORT)

        self.assertEqual(self.open_settings(), ("10", 0))
        self.assertFalse(self.in_dialog(["control", 1060])[0]["visible"], "the pinyin box is shown")
        RUN.screenshot("settings")

        # The arrow keys step the count by one and wrap around at 10 and 50.
        for key, expected in (("up", "11"), ("down", "10"), ("down", "50"), ("up", "10"), ("up", "11")):
            with self.subTest(key=key, expected=expected):
                result = self.in_dialog(["key", key, 1079], ["wait-text", 1079, WAIT, expected])[1]
                self.assertEqual(result["text"], expected, result["seen"])

        # OK with the edit's text: the up-down position is stored at every press (it takes the
        # text only when it is a whole number from 10 to 50), then the text's number is checked.
        # After a close the main grabber searches with the stored count.
        # (typed text or None for the text as it is, the edit after a refusal or None for a close,
        # the stored count)
        steps = [
            ("60", "50", 11),  # the arrows' 11, stored though the press is refused
            (None, None, 50),
            ("5", "10", 50),
            ("", "10", 50),
            ("25x", None, 50),  # 25 passes the check; the up-down could not read the text
            ("30", None, 30),
        ]
        toggle = False
        dialog_open = True
        for typed, after, stored in steps:
            with self.subTest(typed=typed):
                if not dialog_open:
                    previous = int.from_bytes(bytes.fromhex(self.stored()), "little")
                    self.assertEqual(self.open_settings(), (str(previous), 0))
                if typed is not None:
                    self.in_dialog(["settext", 1079, typed])
                self.assertEqual(self.press_ok(refused=after is not None), after)
                self.assertEqual(self.stored(), count_bytes(stored))
                dialog_open = after is not None
                if not dialog_open:
                    self.assertTrue(RUN.drive("control", 1037)["style"] & LBS_SORT)
                    toggle = self.search_items("长江", stored, toggle)
        # The sort style came too late to sort the city list.
        RUN.drive("click", 1003)
        self.assertEqual(RUN.drive("items", 1037)["items"][:4], SICHUAN_FIRST)

        # Cancel stores nothing.
        self.open_settings()
        self.in_dialog(["settext", 1079, "40"], ["click", 1078], ["click", 2], ["dialog-gone", WAIT])
        self.assertEqual(self.stored(), count_bytes(30))
        self.assertIsNone(self.run_value())

        # Start at logon: checked writes the program's path under the machine's Run key (the
        # install directory's last character ends in the byte of a backslash), unchecked
        # deletes it, and the dialog shows what is stored.
        for check, expected in ((1, (1, harness.INSTALL_DIR + "\\Vantrel.exe")), (0, None)):
            with self.subTest(autostart=check):
                self.assertEqual(self.open_settings(), ("30", 1 - check))
                checked = self.in_dialog(["click", 1078], ["checked", 1078])[1]["checked"]
                self.assertEqual(checked, check)
                self.assertIsNone(self.press_ok(refused=False))
                self.assertEqual(self.run_value(), expected)
        self.assertEqual(self.open_settings(), ("30", 0))
        self.in_dialog(["click", 2], ["dialog-gone", WAIT])

        # A damaged stored count: the dialog shows the nearest count in range (of the low 16
        # bits), or 10 for a value too short to be a count; Cancel leaves it as it is.
        for value, shown in (("c8000000", "50"), ("ffffffff", "10"), ("14000100", "20"), ("0500", "10")):
            with self.subTest(stored=value):
                RUN.drive("regput", "HKCU", COUNT_KEY, "NewsCountItem", "bin", value)
                self.assertEqual(self.open_settings(), (shown, 0))
                self.in_dialog(["click", 2], ["dialog-gone", WAIT])
                self.assertEqual(self.stored(), value)
        self.assertEqual(self.boxes(), [])
        self.end_with_key(app, "esc")


class AutostartUnderAnotherName(Scenario):
    def test_the_run_value_names_vantrel_exe_in_the_programs_directory_when_it_is_there(self):
        # (directory, file name of the program, Run value after checking the box and OK). The
        # GBK form of 誠 ends in the byte of a backslash: the directory is cut before the last
        # backslash character, not byte.
        rows = [
            (harness.INSTALL_DIR, "誠.exe", (1, harness.INSTALL_DIR + "\\Vantrel.exe")),
            ("C:\\另一个目录", "Other.exe", None),
        ]
        installed = RUN.unix_path(harness.INSTALL_DIR)
        for folder, name, expected in rows:
            with self.subTest(program=name):
                target = RUN.unix_path(folder)
                if folder != harness.INSTALL_DIR:
                    os.makedirs(target, exist_ok=True)
                    for other in os.listdir(installed):
                        if other.lower().endswith((".dll", ".html", ".ssk")):
                            shutil.copy2(os.path.join(installed, other), target)
                shutil.copy2(os.path.join(installed, "Vantrel.exe"), os.path.join(target, name))
                RUN.configure_services(RUN.gate_urls(), name[:-len(".exe")], [["regdel", "HKLM", RUN_KEY, "Vantrel"]])
                app = self.launch("other-name", folder + "\\" + name)
                RUN.drive("click", 1059)
                self.assertEqual(RUN.drive_many([["dialog", SETTINGS, WAIT], ["click", 1078], ["checked", 1078],
                                                 ["click", 1], ["wait-box", 0], ["dialog-gone", WAIT]])[2:],
                                 [{"checked": 1}, {}, {"boxes": []}, {}])
                self.assertEqual(self.run_value(), expected)
                self.end_with_key(app, "esc")


if __name__ == "__main__":
    unittest.main()
