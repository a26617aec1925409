"""How the provider takes kernmark-cli's standard error apart: its lines for
the log, GDAL's progress marks for the progress bar, however the stream is
cut into reads and wherever a line comes between two marks."""

import sys
import unittest

sys.path.insert(0, sys.argv.pop(1))
from kernmark.progress import ProgressReader  # noqa: E402


def read(stream, cuts):
    lines, percents = [], []
    reader = ProgressReader(lines.append, percents.append)
    start = 0
    for cut in list(cuts) + [len(stream)]:
        reader.feed(stream[start:cut])
        start = cut
    reader.finish()
    return lines, percents


WHOLE = "0...10...20...30...40...50...60...70...80...90...100 - done.\n"


class ProgressReaderTest(unittest.TestCase):
    def test_cases(self):
        notice = "/d/a.shp: 図形 3: 面のセンターシンボルが作成できませんでした。"
        # stream, the lines for the log, the percentages in order
        cases = [
            ("/d/a.shp: ゲタ10000000\n" + WHOLE, ["/d/a.shp: ゲタ10000000"], [2.5 * t for t in range(41)]),
            ("0...10.." + notice + "\n.20", [notice], [0, 2.5, 5, 7.5, 10, 12.5, 15, 17.5, 20]),
            ("kernmark-cli: --digits は 0〜6 または none です: 7\n使い方: kernmark-cli\n",
             ["kernmark-cli: --digits は 0〜6 または none です: 7", "使い方: kernmark-cli"], []),
            ("/d/a.shp: 図形 0: 整数のオーバーフロー.", ["/d/a.shp: 図形 0: 整数のオーバーフロー."], []),
            ("", [], []),
        ]
        for stream, lines, percents in cases:
            # Every read size, down to one character at a time.
            for size in (1, 2, 3, 7, len(stream) or 1):
                with self.subTest(stream=stream, size=size):
                    got_lines, got_percents = read(stream, range(size, len(stream), size))
                    self.assertEqual(got_lines, lines)
                    self.assertEqual(got_percents, percents)


if __name__ == "__main__":
    unittest.main(verbosity=1)
