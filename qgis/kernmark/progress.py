"""kernmark-cli --progress writes GDAL's progress ("0...10...20...30 ... 100 -
done.") on standard error, where its other lines go too: a line may come
between two marks. This takes the stream apart into whole lines and the
percentage done."""

_MARKS = "0123456789."
_TICKS = 40  # one mark per 2.5 %


class ProgressReader:
    def __init__(self, on_line, on_percent):
        self._on_line = on_line
        self._on_percent = on_percent
        self._line = ""
        self._number = ""

    def feed(self, text):
        for character in text:
            self._take(character)

    def finish(self):
        self._end_number()
        if self._line:
            self._end_line()

    def _take(self, character):
        # Marks only ever start a line or follow marks: every other line
        # names its file first, and kernmark-cli is given absolute paths.
        if not self._line and character in _MARKS:
            if character == ".":
                self._end_number()
                self._ticks += 1
                self._report()
            else:
                self._number += character
            return
        self._end_number()
        if character == "\n":
            self._end_line()
        else:
            self._line += character

    def _end_number(self):
        if self._number:
            self._ticks = int(self._number) * _TICKS // 100
            self._number = ""
            self._report()

    def _end_line(self):
        line, self._line = self._line, ""
        if line.strip() not in ("", "- done."):
            self._on_line(line)

    def _report(self):
        self._on_percent(100.0 * min(self._ticks, _TICKS) / _TICKS)

    _ticks = 0
