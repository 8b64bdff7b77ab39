#!/usr/bin/python3
"""A key's latency in the real window, beside Vim in xterm, as a user sees it.

Each program runs on an X server of its own (Xvfb, 1920 x 1080, the size of a full-HD
desktop): kvor's window as it opens there, and Vim in an xterm of about the same size. A key is
sent with XTest and the cell that shows the answer is read back with GetImage until it
changes; the time between is the key's latency. The same key goes to both programs in turn,
at the same row and column of their text, so that a busy moment of the machine falls on both.

Scenarios (every key timed is followed by keys that put things back, waited for, not timed):
  type        a letter typed on the top row, column 26 (then Left); kvor in overwrite mode,
              Vim in Replace mode, both through the Russian typewriter's keys (layout B,
              Vim's russian-jcuken keymap), so the same letters show
  enter       Enter at the end of the last line, on the bottom row, which scrolls the page by
              a row (then the new line is taken away and the page put back)
  pgdn        PgDn over a text of 300 lines (then PgUp)
  fullscreen  the typing of `type` with both fullscreen on 1920 x 1080 under a window manager
              (openbox): kvor by its own F11, xterm through the window manager

Prints, per scenario and program, the median and the 99th percentile of the latencies, the
median of the per-key ratios kvor / Vim, and the resident memory of kvor's window and of
xterm with Vim.

  bench/window_latency.py [BUILD_DIR] [--keys N] [--runs N] [--scenarios type,enter,...]
                          [--timeout S] [--size WxH] [--perf DIR] [--raw FILE] [--shots DIR]

Needs Debian's xvfb, xterm, vim, openbox, fonts-dejavu-core and python3-xlib (run with
Debian's /usr/bin/python3, which sees python3-xlib): `make bench-window` installs them.
"""

import argparse
import json
import math
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

try:
    from Xlib import X, XK
    from Xlib import display as xdisplay
    from Xlib import error as xerror
    from Xlib.ext import xtest
    from Xlib.protocol import event as xevent
except ImportError:
    sys.exit(f"window_latency: python3-xlib is not importable by {sys.executable}: install "
             "Debian's python3-xlib (make bench-window does) and run the script with "
             "/usr/bin/python3")

SCREEN_WIDTH, SCREEN_HEIGHT = 1920, 1080
# Where the typed letter goes: the top row, column 26 (counted from 0 here).
TYPED_ROW, TYPED_COLUMN = 0, 25
# The two letters typed in turn, so that every key changes its cell: the keys F and J, which
# layout B and Vim's russian-jcuken keymap both turn into а and о.
TYPED_KEYS = ('j', 'f')
# kvor's screen in the editor (VGA, the page of 16 lines): 640 x 200 pixels; text cells of
# 13 x 9 pixels, the first column at x = 3, the first row at y = 0, the cursor bar on the cell's
# last pixel row.
KVOR_SCREEN = (640, 200)
KVOR_CELL = (13, 9)
KVOR_TEXT_ORIGIN = (3, 0)
KVOR_PAGE_ROWS = 16
KVOR_MAX_LINES = 300  # the longest text, PgDn's
# xterm: DejaVu Sans Mono at 26 pixels has cells of 16 x 32, so 80 x 30 of them make a window of
# 1284 x 964, about kvor's 1280 x 960, with letters about as large as kvor's.
XTERM_FONT = 'DejaVu Sans Mono:pixelsize=26'
XTERM_FONT_FILE = '/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf'
XTERM_COLUMNS, XTERM_ROWS = 80, 30
XTERM_BORDER = 2  # xterm's internal border, around the text
# The text rows of Vim's screen: all but the last, its command line.
VIM_TEXT_ROWS = XTERM_ROWS - 1
# Letters for the texts: line i is 49 times LETTERS[i % 31], so that the top row's letter
# changes with a page of 16 lines (kvor) as with one of 27 (Vim's PgDn on 29 rows).
LETTERS = 'абвгдежзийклмнопрстуфхцчшщъыьэюя'
LINE_LETTER_CYCLE = 31
SETTLE_S = 0.015  # quiet time after every key, so that the next starts on an idle program
START_TIMEOUT_S = 30.0
KEYS_DEFAULT = 300
SCENARIOS = ('type', 'enter', 'pgdn', 'fullscreen')


class HarnessError(Exception):
    pass


def text_lines(count):
    return [LETTERS[i % LINE_LETTER_CYCLE] * 49 for i in range(count)]


def wait_until(what, predicate, timeout_s, interval_s=0.02):
    deadline = time.monotonic() + timeout_s
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise HarnessError(f'timed out after {timeout_s:.0f} s waiting for {what}')
        time.sleep(interval_s)


class Processes:
    """The processes this run started, ended at the end by their ids, newest first."""

    def __init__(self, log_dir):
        self.log_dir = log_dir
        self.started = []

    def start(self, name, args, env, cwd=None, pass_fds=()):
        log = open(os.path.join(self.log_dir, f'{name}.log'), 'ab')
        try:
            proc = subprocess.Popen(args, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                    stdout=log, stderr=log, pass_fds=pass_fds,
                                    start_new_session=True)
        except OSError as e:
            raise HarnessError(f'cannot start {args[0]}: {e}') from e
        finally:
            log.close()
        self.started.append((name, proc))
        return proc

    def stop(self, proc, sig=signal.SIGTERM, timeout_s=5.0):
        if proc.poll() is None:
            proc.send_signal(sig)
            try:
                proc.wait(timeout_s)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        self.started = [(n, p) for n, p in self.started if p is not proc]

    def stop_all(self):
        for _, proc in reversed(list(self.started)):
            self.stop(proc)

    def check_running(self, name, proc):
        if proc.poll() is not None:
            log = os.path.join(self.log_dir, f'{name}.log')
            tail = open(log, errors='replace').read()[-800:] if os.path.exists(log) else ''
            raise HarnessError(f'{name} ended with status {proc.returncode}:\n{tail}')


def base_environment():
    env = {k: v for k, v in os.environ.items()
           if not k.startswith('SDL_') and k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'XAUTHORITY')}
    env['LANG'] = env['LC_ALL'] = 'C.UTF-8'
    return env


class XServer:
    """An Xvfb of 1920 x 1080 and our connection to it."""

    def __init__(self, processes, name):
        read_end, write_end = os.pipe()
        self.proc = processes.start(
            name, ['Xvfb', '-displayfd', str(write_end), '-screen', '0',
                   f'{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24', '-nolisten', 'tcp', '-noreset'],
            base_environment(), pass_fds=(write_end,))
        os.close(write_end)
        number = b''
        deadline = time.monotonic() + START_TIMEOUT_S
        while not number.endswith(b'\n') and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip():
            processes.check_running(name, self.proc)
            raise HarnessError('Xvfb did not give its display number')
        self.name = ':' + number.decode().strip()
        self.display = xdisplay.Display(self.name)
        self.root = self.display.screen().root

    def env(self):
        env = base_environment()
        env['DISPLAY'] = self.name
        return env

    def key(self, name):
        """Presses and releases the key of the keysym `name`, under Ctrl for 'Ctrl+name'."""
        names = ['Control_L', name[5:]] if name.startswith('Ctrl+') else [name]
        keycodes = [self.display.keysym_to_keycode(XK.string_to_keysym(n)) for n in names]
        if 0 in keycodes:
            raise HarnessError(f'no key for {name} on {self.name}')
        for keycode in keycodes:
            xtest.fake_input(self.display, X.KeyPress, keycode)
        for keycode in reversed(keycodes):
            xtest.fake_input(self.display, X.KeyRelease, keycode)
        self.display.flush()

    def find_window(self, matches):
        """The first viewable window of the tree that `matches`, or None."""
        todo = [self.root]
        while todo:
            window = todo.pop()
            try:
                children = window.query_tree().children
            except xerror.XError:
                continue
            for child in children:
                try:
                    if child.get_attributes().map_state == X.IsViewable and matches(child):
                        return child
                except xerror.XError:
                    continue
                todo.append(child)
        return None

    def start_window_manager(self, processes, home):
        os.makedirs(home, exist_ok=True)
        ready = os.path.join(home, 'window-manager-ready')
        env = self.env()
        env.update(HOME=home, XDG_CONFIG_HOME=home, XDG_CACHE_HOME=home)
        name = 'openbox-' + self.name[1:]
        proc = processes.start(name, ['openbox', '--startup', f'touch {ready}'], env)
        wait_until('openbox to start', lambda: processes.check_running(name, proc) or
                   os.path.exists(ready), START_TIMEOUT_S)


def window_image(window, rect):
    x, y, w, h = rect
    return window.get_image(x, y, w, h, X.ZPixmap, 0xffffffff).data


def write_png(path, width, height, bgrx):
    """The window's pixels (32-bit BGRX, as Xvfb gives them) as an RGB PNG, for a look."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        row = bgrx[y * width * 4:(y + 1) * width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
        rows += rgb

    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff))
    with open(path, 'wb') as png:
        png.write(b'\x89PNG\r\n\x1a\n' +
                  chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
                  chunk(b'IDAT', zlib.compress(bytes(rows))) + chunk(b'IEND', b''))


class Side:
    """One program on its own X server: its window, where a text cell is, what it costs."""

    name = ''

    def __init__(self, server):
        self.server = server
        self.window = None

    def size(self):
        g = self.window.get_geometry()
        return g.width, g.height

    def full_image(self):
        w, h = self.size()
        return window_image(self.window, (0, 0, w, h))

    def wait_idle(self, quiet_s=0.3, timeout_s=START_TIMEOUT_S):
        """Waits until the window has shown the same picture for `quiet_s`."""
        last, since = self.full_image(), time.monotonic()
        deadline = since + timeout_s
        while time.monotonic() - since < quiet_s:
            if time.monotonic() > deadline:
                raise HarnessError(f'{self.name} kept drawing for {timeout_s:.0f} s')
            time.sleep(0.05)
            image = self.full_image()
            if image != last:
                last, since = image, time.monotonic()

    def focus(self):
        self.server.display.set_input_focus(self.window, X.RevertToParent, X.CurrentTime)
        self.server.display.sync()

    def screenshot(self, path):
        w, h = self.size()
        write_png(path, w, h, self.full_image())

    def fullscreen(self):
        raise NotImplementedError

    def wait_fullscreen(self):
        wait_until(f'{self.name} to be fullscreen',
                   lambda: self.size() == (SCREEN_WIDTH, SCREEN_HEIGHT), START_TIMEOUT_S)
        self.wait_idle()
        self.focus()

    def pids(self):
        raise NotImplementedError

    def rss_kb(self):
        total = 0
        for pid in self.pids():
            with open(f'/proc/{pid}/status') as status:
                for line in status:
                    if line.startswith('VmRSS:'):
                        total += int(line.split()[1])
        return total


class KvorSide(Side):
    name = 'kvor'

    def __init__(self, server, processes, program, converter, work, lines, setup_keys):
        super().__init__(server)
        os.makedirs(work)
        # Layout B and the page of 16 lines: no questions at the start. State and configuration
        # folders of its own, so that nothing remembered from another run changes this one.
        with open(os.path.join(work, 'kvor.cfg'), 'w', newline='') as cfg:
            cfg.write('\r\nB\r\n16\r\n')
        # The text is retrieved with F8, as a KVOR text file.
        with open(os.path.join(work, 'text.txt'), 'w') as text:
            text.write('\n'.join(lines) + '\n')
        convert = subprocess.run([converter, '--from-utf8', 'text.txt', 'text.kvr'], cwd=work,
                                 capture_output=True, text=True)
        if convert.returncode != 0:
            raise HarnessError(f'kvor-convert failed: {convert.stderr}')
        ready = os.path.join(work, 'ready.png')
        with open(os.path.join(work, 'setup.keys'), 'w') as keys:
            keys.write('{F8}text.kvr{Enter}' + setup_keys + '{shot=ready.png}')
        env = server.env()
        for name in ('XDG_STATE_HOME', 'XDG_CONFIG_HOME'):
            env[name] = os.path.join(work, name.lower())
            os.makedirs(env[name])
        self.proc = processes.start('kvor', [program, '--mute', '--keys=setup.keys'], env, cwd=work)

        # The title names the text once it is retrieved: "KVOR", then "KVOR — text.kvr" (in
        # ASCII in X's old name property, which has a "?" for the dash).
        def window():
            processes.check_running('kvor', self.proc)
            return server.find_window(lambda w: (w.get_wm_name() or '').startswith('KVOR'))
        self.window = wait_until("kvor's window", window, START_TIMEOUT_S)
        # The key script is played when the shot is written: the program waits for the keyboard.
        wait_until('kvor to play its set-up keys', lambda: processes.check_running(
            'kvor', self.proc) or os.path.exists(ready), START_TIMEOUT_S)
        self.focus()
        self.wait_idle()

    def cell(self, row, column):
        """The window's rectangle of the text cell, a pixel of margin around it."""
        width, height = self.size()
        # The picture is the screen at 4:3, as large as fits and centred (the window's own
        # letterbox rule, in whole pixels).
        if width * 3 > height * 4:
            pw, ph = height * 4 // 3, height
        else:
            pw, ph = width, width * 3 // 4
        px, py = (width - pw) // 2, (height - ph) // 2
        sx = KVOR_TEXT_ORIGIN[0] + column * KVOR_CELL[0]
        sy = KVOR_TEXT_ORIGIN[1] + row * KVOR_CELL[1]
        x0 = max(0, px + sx * pw // KVOR_SCREEN[0] - 1)
        y0 = max(0, py + sy * ph // KVOR_SCREEN[1] - 1)
        x1 = min(width, px + -(-(sx + KVOR_CELL[0]) * pw // KVOR_SCREEN[0]) + 1)
        y1 = min(height, py + -(-(sy + KVOR_CELL[1]) * ph // KVOR_SCREEN[1]) + 1)
        return x0, y0, x1 - x0, y1 - y0

    def fullscreen(self):
        self.server.key('F11')
        self.wait_fullscreen()

    def resize(self, width, height):
        """Resizes the window through X, as a user's drag would, and waits for the picture."""
        self.window.configure(width=width, height=height)
        self.server.display.sync()
        wait_until(f'kvor to be {width} x {height}', lambda: self.size() == (width, height),
                   START_TIMEOUT_S)
        self.wait_idle()

    def pids(self):
        return [self.proc.pid]


class VimSide(Side):
    name = 'vim'

    def __init__(self, server, processes, work, lines, vim_commands):
        super().__init__(server)
        os.makedirs(work)
        text = os.path.join(work, 'text.txt')
        with open(text, 'w') as f:
            f.write('\n'.join(lines) + '\n')
        ready = os.path.join(work, 'ready')
        vim = ['vim', '-u', 'NONE', '-N', '-i', 'NONE', '-n', '-c', 'set keymap=russian-jcuken']
        for command in vim_commands + [f'call writefile([], "{ready}")']:
            vim += ['-c', command]
        self.proc = processes.start(
            'xterm', ['xterm', '-u8', '-fa', XTERM_FONT, '-geometry',
                      f'{XTERM_COLUMNS}x{XTERM_ROWS}', '-e'] + vim + [text], server.env(), cwd=work)

        def window():
            processes.check_running('xterm', self.proc)
            return server.find_window(lambda w: (w.get_wm_class() or ('', ''))[1] == 'XTerm')
        self.window = wait_until("xterm's window", window, START_TIMEOUT_S)
        wait_until('Vim to start', lambda: processes.check_running('xterm', self.proc) or
                   os.path.exists(ready), START_TIMEOUT_S)
        self.focus()
        self.wait_idle()
        width, height = self.size()
        cell_w, rest_w = divmod(width - 2 * XTERM_BORDER, XTERM_COLUMNS)
        cell_h, rest_h = divmod(height - 2 * XTERM_BORDER, XTERM_ROWS)
        if rest_w or rest_h:
            raise HarnessError(f'xterm is {width} x {height}, not {XTERM_COLUMNS} x {XTERM_ROWS} '
                               'whole cells')
        self.cell_size = cell_w, cell_h

    def cell(self, row, column):
        cw, ch = self.cell_size
        return XTERM_BORDER + column * cw, XTERM_BORDER + row * ch, cw, ch

    def fullscreen(self):
        # What a window manager's key for fullscreen does: the window asks for the state.
        d = self.server.display
        state = d.intern_atom('_NET_WM_STATE')
        full = d.intern_atom('_NET_WM_STATE_FULLSCREEN')
        message = xevent.ClientMessage(window=self.window, client_type=state,
                                      data=(32, [1, full, 0, 1, 0]))
        self.server.root.send_event(message, event_mask=X.SubstructureRedirectMask |
                                    X.SubstructureNotifyMask)
        d.flush()
        self.wait_fullscreen()

    def pids(self):
        # xterm and the Vim it runs.
        children = []
        for task in os.listdir(f'/proc/{self.proc.pid}/task'):
            with open(f'/proc/{self.proc.pid}/task/{task}/children') as f:
                children += [int(pid) for pid in f.read().split()]
        return [self.proc.pid] + children


class Scenario:
    """What each side starts with, the key timed and its cell, the keys that put things back.

    `after` lists, for each side, the keys sent after the timed one, each with the cell that
    shows it has been taken (waited for, not timed), or None for a key that shows nothing."""

    def __init__(self, name, keys):
        self.name = name
        self.window_manager = name == 'fullscreen'
        self.keys = keys
        typed = (TYPED_ROW, TYPED_COLUMN)
        if name in ('type', 'fullscreen'):
            self.kvor_lines = self.vim_lines = text_lines(KVOR_PAGE_ROWS)
            self.kvor_setup = '{Right}' * TYPED_COLUMN
            self.vim_commands = [f'normal! {TYPED_ROW + 1}G{TYPED_COLUMN + 1}|', 'startreplace']
            self.cell = {'kvor': typed, 'vim': typed}
            self.timed = lambda i: TYPED_KEYS[i % 2]
            self.after = {'kvor': [('Left', typed)], 'vim': [('Left', typed)]}
        elif name == 'enter':
            # The cursor on the last line, on the bottom row of the page: Enter adds a line
            # below, and the page scrolls by one, every row showing another line. The line is
            # taken away again and the page scrolled back, so that every Enter scrolls the
            # same full page. kvor: F2 deletes the new line, PgUp takes the cursor to the top
            # row and PgUp again shows the first page, PgDn takes the cursor to its bottom
            # row. Vim: Backspace joins the new line to the one before, Ctrl+O zb scrolls the
            # cursor's line back to the bottom row.
            bottom = {'kvor': (KVOR_PAGE_ROWS - 1, 0), 'vim': (VIM_TEXT_ROWS - 1, 0)}
            self.kvor_lines = text_lines(KVOR_PAGE_ROWS)
            self.vim_lines = text_lines(VIM_TEXT_ROWS)
            self.kvor_setup = '{PgDn}'
            self.vim_commands = ['set backspace=eol', 'normal! G', 'startinsert!']
            self.cell = bottom
            self.timed = lambda i: 'Return'
            self.after = {'kvor': [('F2', bottom['kvor']), ('Prior', (0, 0)), ('Prior', (0, 0)),
                                   ('Next', bottom['kvor'])],
                          'vim': [('BackSpace', bottom['vim']), ('Ctrl+o', None), ('z', None),
                                  ('b', bottom['vim'])]}
        elif name == 'pgdn':
            # kvor's PgDn takes the cursor to the bottom row first, and turns the page from
            # there, the cursor on the new page's top row; PgUp turns it back, the cursor on
            # the top row. So kvor starts on the bottom row and goes back to it after each
            # PgUp. Vim turns a page with every PgDn and PgUp.
            self.kvor_lines = self.vim_lines = text_lines(KVOR_MAX_LINES)
            self.kvor_setup = '{PgDn}'
            self.vim_commands = []
            self.cell = {'kvor': typed, 'vim': typed}
            self.timed = lambda i: 'Next'
            self.after = {'kvor': [('Prior', typed), ('Next', (KVOR_PAGE_ROWS - 1, 0))],
                          'vim': [('Prior', typed)]}
        else:
            raise HarnessError(f'no scenario {name}')


def press_and_wait(side, rect, key, timeout_s):
    """Sends `key` and reads the cell back until it changes: the time between, in seconds."""
    window = side.window
    before = window_image(window, rect)
    start = time.perf_counter()
    side.server.key(key)
    deadline = start + timeout_s
    while True:
        now_image = window_image(window, rect)
        now = time.perf_counter()
        if now_image != before:
            return now - start
        if now > deadline:
            raise HarnessError(f'{side.name}: the cell {rect} did not change within '
                               f'{timeout_s:.0f} s of the key {key}')


def poll_round_trip_ms(side, rect, count=200):
    start = time.perf_counter()
    for _ in range(count):
        window_image(side.window, rect)
    return (time.perf_counter() - start) * 1000 / count


def percentile(values, fraction):
    """The nearest-rank percentile: the smallest value with `fraction` of them at or below it."""
    ordered = sorted(values)
    return ordered[max(0, math.ceil(fraction * len(ordered)) - 1)]


def run_scenario(scenario, args, work, perf_dir, run_index):
    os.makedirs(work)
    processes = Processes(work)
    servers, sides = [], []
    perf = None
    try:
        servers.append(XServer(processes, 'xvfb-kvor'))
        servers.append(XServer(processes, 'xvfb-vim'))
        if scenario.window_manager:
            for server in servers:
                server.start_window_manager(processes, os.path.join(work, 'wm' + server.name[1:]))
        kvor = KvorSide(servers[0], processes, args.program, args.converter,
                        os.path.join(work, 'kvor'), scenario.kvor_lines, scenario.kvor_setup)
        vim = VimSide(servers[1], processes, os.path.join(work, 'vim'), scenario.vim_lines,
                      scenario.vim_commands)
        sides = [kvor, vim]
        sizes = {side.name: side.size() for side in sides}
        if args.size and not scenario.window_manager:
            kvor.resize(*args.size)
        if scenario.window_manager:
            for side in sides:
                side.fullscreen()
        cells = {side.name: side.cell(*scenario.cell[side.name]) for side in sides}
        round_trip = {side.name: poll_round_trip_ms(side, cells[side.name]) for side in sides}
        if perf_dir:
            os.makedirs(perf_dir, exist_ok=True)
            data = os.path.join(perf_dir, f'kvor-{scenario.name}-{run_index}.data')
            perf = processes.start('perf', ['perf', 'record', '-F', '5000', '--call-graph',
                                            'dwarf,16384', '-p', str(kvor.proc.pid), '-o', data],
                                   os.environ.copy())
            time.sleep(1.0)
        latencies = {side.name: [] for side in sides}
        # The window after each of the first two rounds: every later round must leave it as
        # one of them, or the keys that put things back did not, and the keys timed would
        # not all do the same work.
        states = {side.name: [] for side in sides}
        for i in range(scenario.keys):
            # Both programs get the same key in turn, the first of them changing every key.
            for side in (sides if i % 2 == 0 else sides[::-1]):
                latencies[side.name].append(
                    press_and_wait(side, cells[side.name], scenario.timed(i), args.timeout))
                time.sleep(SETTLE_S)
                for key, cell in scenario.after[side.name]:
                    if cell is None:  # a key that shows nothing by itself
                        side.server.key(key)
                    else:
                        press_and_wait(side, side.cell(*cell), key, args.timeout)
                    time.sleep(SETTLE_S)
                if i < 2 or i == scenario.keys - 1:
                    states[side.name].append(side.full_image())
        for side in sides:
            shown = states[side.name]
            if len(shown) > 2 and shown[-1] != shown[(scenario.keys - 1) % 2]:
                raise HarnessError(f'{side.name}: the window after the last key is not as after '
                                   'the first keys: the keys meant to put things back did not')
        if perf is not None:
            processes.stop(perf, signal.SIGINT, timeout_s=120)
        rss = {side.name: side.rss_kb() for side in sides}
        if args.shots:
            for side in sides:
                side.screenshot(os.path.join(args.shots, f'{scenario.name}-{side.name}.png'))
        return dict(sizes=sizes, shown={s.name: s.size() for s in sides}, cells=cells,
                    round_trip_ms=round_trip, latencies=latencies, rss_kb=rss)
    except HarnessError:
        for side in sides:
            try:
                shot = os.path.join(work, f'{side.name}-at-failure.png')
                side.screenshot(shot)
                print(f'  {side.name} as it stood: {shot}', file=sys.stderr)
            except Exception:  # the window may be gone: the error above says why
                pass
        raise
    finally:
        for server in servers:
            server.display.close()
        processes.stop_all()


def report(name, result):
    kvor_ms = [t * 1000 for t in result['latencies']['kvor']]
    vim_ms = [t * 1000 for t in result['latencies']['vim']]
    ratios = [k / v for k, v in zip(kvor_ms, vim_ms)]
    figures = dict(
        kvor_median=statistics.median(kvor_ms), kvor_p99=percentile(kvor_ms, 0.99),
        vim_median=statistics.median(vim_ms), vim_p99=percentile(vim_ms, 0.99),
        ratio_median=statistics.median(ratios), kvor_rss_mb=result['rss_kb']['kvor'] / 1024,
        vim_rss_mb=result['rss_kb']['vim'] / 1024)
    kw, kh = result['shown']['kvor']
    vw, vh = result['shown']['vim']
    print(f'{name}: {len(kvor_ms)} keys; kvor {kw}x{kh}, xterm {vw}x{vh}; '
          f'GetImage round trip {result["round_trip_ms"]["kvor"]:.3f} / '
          f'{result["round_trip_ms"]["vim"]:.3f} ms')
    print(f'  kvor median {figures["kvor_median"]:.3f} ms, p99 {figures["kvor_p99"]:.3f} ms, '
          f'max {max(kvor_ms):.3f} ms')
    print(f'  vim  median {figures["vim_median"]:.3f} ms, p99 {figures["vim_p99"]:.3f} ms, '
          f'max {max(vim_ms):.3f} ms')
    print(f'  per-key ratio kvor / vim: median {figures["ratio_median"]:.2f}')
    print(f'  RSS: kvor {figures["kvor_rss_mb"]:.1f} MB, xterm with Vim '
          f'{figures["vim_rss_mb"]:.1f} MB')
    sys.stdout.flush()
    return figures


def machine_line():
    model = 'unknown processor'
    with open('/proc/cpuinfo') as cpuinfo:
        for line in cpuinfo:
            if line.startswith('model name'):
                model = line.split(':', 1)[1].strip()
                break
    with open('/proc/meminfo') as meminfo:
        memory_gb = int(meminfo.readline().split()[1]) / 1024 / 1024
    with open('/proc/loadavg') as loadavg:
        load = ' '.join(loadavg.read().split()[:3])
    return f'Machine: {model}, {os.cpu_count()} cores, {memory_gb:.0f} GB, load {load}'


def check_tools(scenarios, perf):
    needed = {'Xvfb': 'xvfb', 'xterm': 'xterm', 'vim': 'vim'}
    if 'fullscreen' in scenarios:
        needed['openbox'] = 'openbox'
    if perf:
        needed['perf'] = 'linux-perf'
    missing = [package for tool, package in needed.items() if shutil.which(tool) is None]
    if missing:
        raise HarnessError(f'not installed: {" ".join(missing)} (make bench-window installs them)')
    if not os.path.exists(XTERM_FONT_FILE):
        raise HarnessError('the font DejaVu Sans Mono is not installed (fonts-dejavu-core)')
    keymap = subprocess.run(['vim', '-u', 'NONE', '-N', '-i', 'NONE', '-n', '-es', '-c',
                             'if globpath(&rtp, "keymap/russian-jcuken.vim") == "" | cquit | endif',
                             '-c', 'q'], stdin=subprocess.DEVNULL)
    if keymap.returncode != 0:
        raise HarnessError("Vim has no russian-jcuken keymap (Debian's vim-runtime)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('build', nargs='?', default='build', help='the build folder (build)')
    parser.add_argument('--keys', type=int, default=KEYS_DEFAULT,
                        help=f'keys timed per program and scenario ({KEYS_DEFAULT})')
    parser.add_argument('--runs', type=int, default=1, help='times to run every scenario (1)')
    parser.add_argument('--scenarios', default=','.join(SCENARIOS),
                        help=f'which, separated by commas ({",".join(SCENARIOS)})')
    parser.add_argument('--timeout', type=float, default=5.0,
                        help='seconds a key may take before the run fails (5)')
    parser.add_argument('--perf', metavar='DIR',
                        help="record kvor's processor time with perf while it is typed at, into "
                        'DIR/kvor-SCENARIO-RUN.data')
    parser.add_argument('--size', metavar='WxH',
                        help="resize kvor's window to W x H through X before the keys (not in "
                        'fullscreen), instead of the size it opens at')
    parser.add_argument('--raw', metavar='FILE', help='write every latency to FILE as JSON')
    parser.add_argument('--shots', metavar='DIR',
                        help='write both windows as PNG pictures to DIR after each scenario')
    args = parser.parse_args()
    scenarios = [s for s in args.scenarios.split(',') if s]
    for s in scenarios:
        if s not in SCENARIOS:
            parser.error(f'no scenario {s!r} (there are {", ".join(SCENARIOS)})')
    if args.keys < 1 or args.runs < 1:
        parser.error('--keys and --runs must be at least 1')
    if args.size:
        try:
            size = tuple(int(n) for n in args.size.lower().split('x'))
            if len(size) != 2 or min(size) < 1:
                raise ValueError
        except ValueError:
            parser.error(f'--size takes a width and a height, as 640x480, not {args.size!r}')
        args.size = size
    build = os.path.abspath(args.build)
    args.program = os.path.join(build, 'src', 'main', 'kvor')
    args.converter = os.path.join(build, 'tools', 'convert', 'kvor-convert')
    for program in (args.program, args.converter):
        if not os.access(program, os.X_OK):
            sys.exit(f'window_latency: no program at {program}: build first')
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    # A termination ends the run as an interrupt does, through the clean-up below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))

    try:
        check_tools(scenarios, args.perf)
    except HarnessError as e:
        sys.exit(f'window_latency: {e}')
    work = tempfile.mkdtemp(prefix='kvor-window-latency-')
    raw, summary = [], {s: [] for s in scenarios}
    failed = False
    try:
        print(machine_line())
        for run in range(1, args.runs + 1):
            for name in scenarios:
                result = run_scenario(Scenario(name, args.keys), args,
                                      os.path.join(work, f'{name}-{run}'), args.perf, run)
                label = name if args.runs == 1 else f'{name} (run {run})'
                summary[name].append(report(label, result))
                raw.append(dict(scenario=name, run=run, **result))
    except (HarnessError, xerror.XError, xerror.DisplayError, xerror.ConnectionClosedError) as e:
        failed = True
        print(f'window_latency: {e}\n  (logs and pictures kept in {work})', file=sys.stderr)
    except KeyboardInterrupt:
        print('window_latency: interrupted', file=sys.stderr)
        sys.exit(130)
    finally:
        if args.raw and raw:
            with open(args.raw, 'w') as f:
                json.dump(raw, f)
        if not failed:
            shutil.rmtree(work, ignore_errors=True)
    if failed:
        sys.exit(1)
    if args.runs > 1:
        print(f'Over {args.runs} runs (lowest to highest):')
        for name, runs in summary.items():
            def span(key, digits=3):
                values = [r[key] for r in runs]
                return f'{min(values):.{digits}f}-{max(values):.{digits}f}'
            print(f'  {name}: kvor median {span("kvor_median")} ms, p99 {span("kvor_p99")} ms; '
                  f'vim median {span("vim_median")} ms, p99 {span("vim_p99")} ms; '
                  f'ratio {span("ratio_median", 2)}; RSS kvor {span("kvor_rss_mb", 1)} MB, '
                  f'xterm with Vim {span("vim_rss_mb", 1)} MB')


if __name__ == '__main__':
    main()
