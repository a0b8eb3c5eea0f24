"""A Windows program run under Wine in a prefix of its own, with its message boxes traced,
read and answered, and the prefix's drive and registry open to inspection afterwards."""

import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

# The calls traced for every run: the message boxes with all four arguments, and the dialog.
TRACED_CALLS = "user32.MessageBoxW;user32.CreateDialogParamW"
BOX_CAPTIONS = ("Terminal Error", "ERROR", "Error")

_MESSAGE_BOX_CALL = re.compile(
    r'Call user32\.MessageBoxW\((?P<owner>[0-9a-f]+),[0-9a-f]+ L"(?P<text>(?:[^"\\]|\\.)*)",'
    r'[0-9a-f]+ L"(?P<caption>(?:[^"\\]|\\.)*)",(?P<flags>[0-9a-f]+)\)')
_DIALOG_CALL = re.compile(r"Call user32\.CreateDialogParamW\(")


def _unescape(traced):
    """Undoes the trace's escaping of a UTF-16 string (\\n, \\r, \\t, \\\\, \\", \\xNN)."""
    simple = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"'}
    out, i = [], 0
    while i < len(traced):
        c = traced[i]
        if c == "\\" and i + 1 < len(traced):
            nxt = traced[i + 1]
            if nxt in simple:
                out.append(simple[nxt])
                i += 2
                continue
            if nxt in "xu":
                digits = 2 if nxt == "x" else 4
                out.append(chr(int(traced[i + 2:i + 2 + digits], 16)))
                i += 2 + digits
                continue
        out.append(c)
        i += 1
    return "".join(out)


class MessageBox:
    def __init__(self, owner, text, caption, flags):
        self.owner, self.text, self.caption, self.flags = owner, text, caption, flags


class Run:
    """What one process left behind: exit code, trace, the boxes it showed."""

    def __init__(self, exit_code, trace, seconds):
        self.exit_code, self.trace, self.seconds = exit_code, trace, seconds
        self.boxes = [
            MessageBox(int(m["owner"], 16), _unescape(m["text"]), _unescape(m["caption"]),
                       int(m["flags"], 16)) for m in _MESSAGE_BOX_CALL.finditer(trace)
        ]
        self.dialogs_created = len(_DIALOG_CALL.findall(trace))


_SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")


def _ensure_display():
    """Gives this process a display when it has none: scripts/virtual-display runs a placeholder
    that reports the display and holds it open. Returns the holder to be stopped, or None."""
    if os.environ.get("DISPLAY"):
        return None
    holder = subprocess.Popen(
        [os.path.join(_SCRIPTS, "virtual-display"), "sh", "-c", 'echo "$DISPLAY"; exec cat'],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    display = holder.stdout.readline().strip()
    if not display:
        holder.wait()
        raise RuntimeError("scripts/virtual-display gave no display")
    os.environ["DISPLAY"] = display
    return holder


def _stop_display(holder):
    """Ends the placeholder; the script then stops the display it started for it."""
    holder.stdin.close()
    holder.wait(timeout=30)
    del os.environ["DISPLAY"]


def windows_of(pid, caption_pattern):
    """The X windows of process pid whose caption matches the pattern (xdotool regex)."""
    found = subprocess.run(["xdotool", "search", "--all", "--pid", str(pid), "--name",
                            caption_pattern], capture_output=True, text=True)
    return found.stdout.split()


class WineSession:
    """A fresh prefix copied from $WINE_TEMPLATE_PREFIX (or made new), removed on exit."""

    def __init__(self):
        self._display_server = _ensure_display()
        self.prefix = tempfile.mkdtemp(prefix="e2e-wine.")
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDLLOVERRIDES="mscoree,mshtml=",
                        WINEDEBUG="-all,+relay")
        subprocess.run([os.path.join(_SCRIPTS, "wine-prefix"), self.prefix], check=True)
        self._trace_only(TRACED_CALLS)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        shutil.rmtree(self.prefix, ignore_errors=True)
        if self._display_server:
            _stop_display(self._display_server)

    def _trace_only(self, calls):
        """Limits the relay trace to the given calls, in the prefix's user registry."""
        path = os.path.join(self.prefix, "user.reg")
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        header = next(i for i, line in enumerate(lines)
                      if line.startswith(r"[Software\\Wine\\Debug]"))
        lines.insert(header + 1, f'"RelayInclude"="{calls}"')
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))

    def wait_for_wineserver(self):
        subprocess.run(["wineserver", "-w"], env=self.env, check=True)

    def drive_c(self, *parts):
        return os.path.join(self.prefix, "drive_c", *parts)

    def start(self, program, *arguments):
        """Starts program; returns a handle for finish()."""
        log = tempfile.TemporaryFile()
        process = subprocess.Popen(["wine", program, *arguments], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=log)
        return process, log, time.monotonic()

    def finish(self, started, timeout=90, answer_boxes=True):
        """Waits for a started program, pressing OK in each message box it shows."""
        process, log, began = started
        stop = threading.Event()
        if answer_boxes:
            watcher = threading.Thread(target=self._answer_boxes, args=(process.pid, stop))
            watcher.start()
        try:
            exit_code = process.wait(timeout=timeout)
        finally:
            stop.set()
            if answer_boxes:
                watcher.join()
            if process.poll() is None:
                process.kill()
        seconds = time.monotonic() - began
        log.seek(0)
        trace = log.read().decode("utf-8", "replace")
        log.close()
        return Run(exit_code, trace, seconds)

    def run(self, program, *arguments, timeout=90):
        run = self.finish(self.start(program, *arguments), timeout)
        self.wait_for_wineserver()
        return run

    @staticmethod
    def _answer_boxes(pid, stop):
        pattern = "^(" + "|".join(BOX_CAPTIONS) + ")$"
        while not stop.wait(0.3):
            for window in windows_of(pid, pattern):
                time.sleep(0.3)  # let the box finish drawing before it is answered
                subprocess.run(["xdotool", "key", "--window", window, "Return"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def software_key(self):
        """Where a 32-bit program's HKLM\\Software lies in system.reg: under Wow6432Node in a
        64-bit prefix, in place in a 32-bit one."""
        with open(os.path.join(self.prefix, "system.reg"), encoding="utf-8",
                  errors="replace") as f:
            header = f.read(4096)
        return r"Software\Wow6432Node" if "#arch=win64" in header else "Software"

    def registry_keys(self, below):
        """Keys of the machine registry (system.reg) at or below the given path, with values."""
        keys, current = {}, None
        wanted = below.lower()
        with open(os.path.join(self.prefix, "system.reg"), encoding="utf-8",
                  errors="replace") as f:
            for line in f:
                line = line.rstrip("\n")
                if line.startswith("["):
                    name = line[1:line.index("]")].replace("\\\\", "\\")
                    low = name.lower()
                    current = name if low == wanted or low.startswith(wanted + "\\") else None
                    if current is not None:
                        keys[current] = {}
                elif current is not None and line.startswith('"'):
                    value_name, _, value = line.partition("=")
                    keys[current][value_name.strip('"')] = value
        return keys


def windows_path(unix_path):
    """The name under which Wine shows a host file (drive Z: is the host's root)."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")
