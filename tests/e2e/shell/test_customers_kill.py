"""The example application 거래처 관리 (examples/customers/) killed with SIGKILL inside its saves,
twenty times: after each statement of a save in turn, twice over (with
APPSHELL_CUSTOMERS_SAVE_STOP_AFTER=N the program stops after the Nth statement of a write and says
so on standard error), then at a moment of chance while a save runs at full speed. After every kill
the data file passes SQLite's integrity check and holds the last save that committed, whole, and
nothing of one that did not; the program opens it again every time.
"""

import os
import random
import signal
import sqlite3
import time

import desktop
from customerkit import REGISTER_BUTTON, TITLE, data_file, read_file
from desktop import DesktopTestCase
from shellkit import StoreMixin, log_in

# The statements of a save of three customers: begin, one update for each, commit.
CUSTOMERS = 3
STEPS = ["begin"] + ["update"] * CUSTOMERS + ["commit"]
STOPPED_KILLS = 2 * len(STEPS)
KILLS = 20


class CustomerKillTest(StoreMixin, DesktopTestCase):
    def open_register(self, stop_after=None):
        env = {"APPSHELL_CUSTOMERS_SAVE_STOP_AFTER": str(stop_after)} if stop_after else {}
        app = self.start_shell(env=env)
        main = log_in(self.desktop, app)
        main.click(*REGISTER_BUTTON)
        main.wait_title(TITLE)
        main.activate()
        return app, main

    def test_twenty_kills_inside_saves_keep_every_committed_row(self):
        path = data_file(self.desktop)
        app, main = self.open_register()  # makes the data file
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())
        db = sqlite3.connect(path)
        with db:
            for i in range(CUSTOMERS):
                db.execute("INSERT INTO customer (code, name, registered) VALUES (?, ?, '2026-05-01')",
                           (f"C{i:03}", f"처음 {i}"))
        db.close()
        committed = [f"처음 {i}" for i in range(CUSTOMERS)]

        chance = random.Random(20270102)
        for kill in range(KILLS):
            with self.subTest(kill=kill):
                step = 1 + kill % len(STEPS) if kill < STOPPED_KILLS else None
                app, main = self.open_register(stop_after=step)
                names = [f"Shop {kill}-{i}" for i in range(CUSTOMERS)]
                # The grid has the keyboard on the first customer's name: each name replaces the
                # cell's text, Down goes on to the next customer's.
                for name in names:
                    self.desktop.type_text(name)
                    self.desktop.key("Down")
                self.desktop.key("ctrl+s")
                if step is not None:
                    app.wait_output(rf"customers: save stopped after step {step} {STEPS[step - 1]}\n",
                                    stream="stderr")
                else:
                    time.sleep(chance.uniform(0, 0.05))
                # Not Program.kill, whose SIGTERM would let the program end the save and close.
                os.kill(app.pid, signal.SIGKILL)
                self.assertEqual(app.wait_exit(), -signal.SIGKILL, app.describe())
                integrity, rows = read_file(path)
                self.assertEqual(integrity, "ok")
                found = [row[1] for row in rows]
                if step is None:
                    self.assertIn(found, (committed, names), "half a save")
                    committed = found
                else:
                    if STEPS[step - 1] == "commit":
                        committed = names
                    self.assertEqual(found, committed, f"killed after step {step} ({STEPS[step - 1]})")

        # The program opens what the last kill left.
        app, main = self.open_register()
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())
        integrity, rows = read_file(path, copy=False)
        self.assertEqual((integrity, [row[1] for row in rows]), ("ok", committed))


if __name__ == "__main__":
    desktop.main()
