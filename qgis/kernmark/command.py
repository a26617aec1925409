"""Finding and running kernmark-cli: an argument list, never a shell; its
standard error line by line into the algorithm's log and its progress into
the progress bar; a cancel ends it by SIGTERM, on which it removes what it
had not finished."""

import codecs
import os
import queue
import shlex
import shutil
import signal
import subprocess
import threading

from qgis.core import QgsProcessingException, QgsSettings

from . import texts

# Where Processing's options keep the path a user gave (ProcessingConfig's
# own place for a provider's setting).
COMMAND_SETTING = "KERNMARK_CLI"
_SETTING_KEY = "Processing/Configuration/" + COMMAND_SETTING

# How long kernmark-cli may take to clean up after SIGTERM before it is killed.
_STOP_SECONDS = 10


def configured_command():
    """The path given in Processing's options; "" when none is."""
    return str(QgsSettings().value(_SETTING_KEY, "") or "").strip()


def find_command():
    """The kernmark-cli to run: the one set in the options, else the one on
    PATH; None when there is none (or the one set cannot be run)."""
    configured = configured_command()
    if configured:
        return configured if os.path.isfile(configured) and os.access(configured, os.X_OK) else None
    return shutil.which("kernmark-cli")


class Outcome:
    def __init__(self, status, cancelled, output_lines, error_lines):
        self.status = status
        self.cancelled = cancelled
        self.output_lines = output_lines  # standard output: the "..cannot open" lines
        self.error_lines = error_lines


def _read(stream, put):
    decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")
    while True:
        chunk = os.read(stream.fileno(), 65536)
        if not chunk:
            put(decoder.decode(b"", final=True))
            return
        put(decoder.decode(chunk))


def run(program, arguments, feedback, reader_factory):
    """Runs program with arguments; reader_factory(on_line, on_percent) makes
    what takes standard error apart. Events from the reading threads are
    handed to feedback from this thread alone."""
    feedback.pushCommandInfo(" ".join(shlex.quote(a) for a in [program] + arguments))
    events = queue.Queue()
    try:
        process = subprocess.Popen(
            [program] + arguments,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
        )
    except OSError as error:
        raise QgsProcessingException(
            texts.text("kernmark-cli を起動できません: ", "Cannot start kernmark-cli: ") + "{}: {}".format(program, error)
        )
    readers = [
        threading.Thread(target=_read, args=(process.stderr, lambda t: events.put(("err", t))), daemon=True),
        threading.Thread(target=_read, args=(process.stdout, lambda t: events.put(("out", t))), daemon=True),
    ]
    for reader in readers:
        reader.start()

    error_lines = []
    output = []

    def on_line(line):
        error_lines.append(line)
        feedback.pushInfo(line)

    stderr = reader_factory(on_line, feedback.setProgress)

    def drain():
        while True:
            try:
                which, text = events.get_nowait()
            except queue.Empty:
                return
            if which == "err":
                stderr.feed(text)
            else:
                output.append(text)

    cancelled = False
    while True:
        drain()
        if feedback.isCanceled() and not cancelled:
            cancelled = True
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(_STOP_SECONDS)
            except subprocess.TimeoutExpired:
                process.kill()
        try:
            process.wait(0.05)
            break
        except subprocess.TimeoutExpired:
            continue
    for reader in readers:
        reader.join()
    drain()
    stderr.finish()
    process.stdout.close()
    process.stderr.close()
    output_lines = [line for line in "".join(output).splitlines() if line.strip()]
    for line in output_lines:
        feedback.pushInfo(line)
    if cancelled:
        how = -process.returncode if process.returncode < 0 else process.returncode
        feedback.pushInfo(
            texts.text("取り消しました (kernmark-cli はシグナル {} で終わりました)", "Cancelled (kernmark-cli ended by signal {})")
            .format(how)
            if process.returncode < 0
            else texts.text("取り消しました (kernmark-cli は終了状態 {} で終わりました)", "Cancelled (kernmark-cli ended with status {})")
            .format(how)
        )
    return Outcome(process.returncode, cancelled, output_lines, error_lines)


def failure_text(outcome):
    """The command's own words for why it failed: its line on standard
    output (a file it could not read), else its own line before any file
    (bad usage, a missing package), else its last line on standard error
    (where a file's run stopped)."""
    if outcome.output_lines:
        return "\n".join(outcome.output_lines)
    for line in outcome.error_lines:
        if line.startswith("kernmark-cli: "):
            return line
    if outcome.error_lines:
        return outcome.error_lines[-1]
    return "kernmark-cli: exit status {}".format(outcome.status)
