"""The output layer: one point per row of kernmark-cli's table, at the
table's X and Y, with the source feature's attributes and the table's own
columns."""

import csv

from qgis.core import QgsFeature, QgsField, QgsFields, QgsGeometry, QgsPointXY, QgsProcessingException
from qgis.PyQt.QtCore import QVariant

from . import texts

# The table's columns besides X and Y, and how the layer holds them.
_COLUMNS = (
    ("no", QVariant.Int),
    ("iPart", QVariant.Int),
    ("leng_a", QVariant.LongLong),
    ("clearance", QVariant.Double),
    ("box_w", QVariant.Double),
    ("box_h", QVariant.Double),
)


def read_table(path):
    # ASCII, but for --group-by's column, which is UTF-8.
    with open(path, newline="", encoding="utf-8") as table:
        rows = list(csv.reader(table))
    if not rows:
        raise QgsProcessingException(texts.text("表が空です: ", "The table is empty: ") + path)
    return rows[0], rows[1:]


def copy_table(path, destination, last_column=None):
    """Copies the table, with its last column renamed where last_column is
    given (a name of our own in a temporary file), quoted as the command
    quotes a name."""
    with open(path, "rb") as table:
        data = table.read()
    if last_column is not None:
        end = data.index(b"\r\n")
        if any(c in last_column for c in ',"\r\n'):
            last_column = '"' + last_column.replace('"', '""') + '"'
        data = data[:end].rsplit(b",", 1)[0] + b"," + last_column.encode("utf-8") + data[end:]
    with open(destination, "wb") as copy:
        copy.write(data)


def table_fields(header):
    fields = QgsFields()
    for name, kind in _COLUMNS:
        if name in header:
            fields.append(QgsField(name, kind))
    return fields


def _value(text, kind):
    if text == "":
        return None
    return float(text) if kind == QVariant.Double else int(text)


def point_features(header, rows, attributes, fields):
    """Yields the output's features: rows and attributes are in the same
    order, one for each source feature. A row without X and Y (a shape
    without an inside point) keeps its attributes and has no geometry."""
    if len(rows) != len(attributes):
        raise QgsProcessingException(
            texts.text(
                "表の行数 ({}) がレイヤーの地物数 ({}) と合いません",
                "The table has {} rows but the layer {} features",
            ).format(len(rows), len(attributes))
        )
    x, y = header.index("X"), header.index("Y")
    ours = [(header.index(name), kind) for name, kind in _COLUMNS if name in header]
    for row, source_values in zip(rows, attributes):
        feature = QgsFeature(fields)
        feature.setAttributes(list(source_values) + [_value(row[i], kind) for i, kind in ours])
        if row[x] and row[y]:
            feature.setGeometry(QgsGeometry.fromPointXY(QgsPointXY(float(row[x]), float(row[y]))))
        yield feature
