"""kernmark-cli --group-by as the provider sees it: the text a value of the
field is given as, and the first feature of each group, in the order the
values first appear, which is the order of the table's rows."""

from qgis.core import QgsProcessingException
from qgis.PyQt.QtCore import QDate, QDateTime, Qt, QTime, QVariant

from . import texts


def value_text(value):
    """The text of a value, None for a null: what the temporary GeoPackage
    holds in the field, so that the command's groups there are exactly the
    groups of these texts. Distinct values keep distinct texts (a double by
    its shortest round-trip digits)."""
    if value is None or (isinstance(value, QVariant) and value.isNull()):
        return None
    if isinstance(value, str):
        return value
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (int, float)):
        return repr(value)
    if isinstance(value, (QDate, QDateTime, QTime)):
        return value.toString(Qt.ISODate)
    return str(value)


def first_features(attributes, field_index, from_dbf=False):
    """The attributes of each group's first feature, in the order the
    groups' values first appear. from_dbf: the command reads the field from
    a .dbf, where a text loses its spaces at either end and a blank one is
    null."""
    seen = set()
    firsts = []
    for values in attributes:
        key = value_text(values[field_index])
        if from_dbf and key is not None:
            key = key.strip(" ") or None
        if key not in seen:
            seen.add(key)
            firsts.append(values)
    return firsts


def check_group_count(rows, firsts, field):
    # The command groups the values it reads, the layer's attributes are
    # QGIS's reading of the same file: a different count means the two
    # readings part (a double, say, that the two write with different
    # digits), and joining the rows to the features would be wrong.
    if len(rows) != len(firsts):
        raise QgsProcessingException(
            texts.text(
                "表の行数 ({}) がフィールド「{}」のグループ数 ({}) と合いません",
                "The table has {} rows but the field {} has {} groups",
            ).format(len(rows), field, len(firsts))
        )

