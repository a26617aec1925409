"""What kernmark-cli is given for a layer: the layer's own file where the
command reads that format and the file holds just what the layer shows;
otherwise the features as QGIS shows them, written to a GeoPackage (a
shapefile where the command reads a .dbf) in the run's temporary folder."""

import os

from qgis.core import (
    QgsFeature,
    QgsField,
    QgsFields,
    QgsProcessingException,
    QgsProcessingFeatureSourceDefinition,
    QgsProviderRegistry,
    QgsVectorFileWriter,
    QgsWkbTypes,
)
from qgis.PyQt.QtCore import QVariant

from . import groups, texts

# shapelib's, and GDAL's through kernmark-layer (kernmark-cli --help names them).
_READ_AS_IS = (".shp", ".gpkg", ".geojson", ".json", ".fgb", ".gml", ".kml", ".sqlite")


def file_as_is(layer, definition):
    """(path, layer name or None) of the layer's file when kernmark-cli
    would read from it the very features of the layer, else None: no
    filter, no selection asked for, no unsaved edit, no feature limit."""
    if layer is None or layer.providerType() != "ogr":
        return None
    if layer.subsetString() or layer.isModified():
        return None
    if isinstance(definition, QgsProcessingFeatureSourceDefinition):
        if definition.selectedFeaturesOnly or definition.featureLimit != -1:
            return None
    parts = QgsProviderRegistry.instance().decodeUri("ogr", layer.source())
    path = parts.get("path") or ""
    if parts.get("subset") or not os.path.isfile(path):
        return None
    extension = os.path.splitext(path)[1].lower()
    if extension not in _READ_AS_IS:
        return None
    name = parts.get("layerName") or None
    if name is None and parts.get("layerId") not in (None, 0):
        return None  # a layer known by its number alone
    if extension == ".shp":
        name = None
    return os.path.abspath(path), name


# The names the fields the command reads take in a temporary shapefile,
# whose .dbf allows ten bytes a name; a GeoPackage keeps a field's own name.
BOX_TEXT_IN_SHAPEFILE = "box_text"
GROUP_IN_SHAPEFILE = "group_by"


def write_copy(source, path, context, feedback, carried=(), shapefile=False):
    """Writes the geometries of source, in the order read, to a GeoPackage
    (or, for --box-text, which reads a .dbf, a shapefile) at path; the
    features' attributes, in the same order, are returned, since the command
    reads only the shapes and the output takes the attributes as QGIS has
    them (field names and types a GeoPackage might not take). carried is
    (name in the copy, field of source) for each field the command reads
    (--group-by's, --box-text's), written as the text of each value, so that
    the command groups just as groups.first_features."""
    options = QgsVectorFileWriter.SaveVectorOptions()
    if shapefile:
        options.driverName = "ESRI Shapefile"
        options.fileEncoding = "UTF-8"  # and a .cpg that says so
    else:
        options.driverName = "GPKG"
        options.layerName = "shapes"
    geometry_type = QgsWkbTypes.multiType(QgsWkbTypes.flatType(source.wkbType()))
    fields = QgsFields()
    indices = []
    for name, field in carried:
        index = source.fields().indexFromName(field)
        if index < 0:
            raise QgsProcessingException(missing_field(field, source.fields().names()))
        indices.append(index)
        fields.append(QgsField(name, QVariant.String, len=254 if shapefile else 0))
    writer = QgsVectorFileWriter.create(
        path, fields, geometry_type, source.sourceCrs(), context.transformContext(), options
    )
    if writer.hasError() != QgsVectorFileWriter.NoError:
        raise QgsProcessingException(
            texts.text("一時ファイルを作成できません: ", "Cannot create the temporary file: ") + writer.errorMessage()
        )
    attributes = []
    total = source.featureCount()
    for number, feature in enumerate(source.getFeatures()):
        if feedback.isCanceled():
            break
        shape = QgsFeature(fields)
        if indices:
            values = feature.attributes()
            shape.setAttributes([groups.value_text(values[i]) for i in indices])
        if feature.hasGeometry():
            geometry = feature.geometry()
            geometry.get().dropZValue()
            geometry.get().dropMValue()
            geometry.convertToMultiType()
            shape.setGeometry(geometry)
        if not writer.addFeature(shape):
            message = writer.errorMessage()
            del writer
            raise QgsProcessingException(
                texts.text("一時ファイルに書き込めません: ", "Cannot write the temporary file: ") + message
            )
        attributes.append(feature.attributes())
        if total > 0:
            feedback.setProgress(10.0 * number / total)
    del writer  # closes the file
    return attributes


def missing_field(field, names):
    """A layer of QGIS's own without the field, in the command's words for a
    file without it."""
    listed = ", ".join(names)
    return texts.text(
        "フィールド「{}」がありません (フィールド: {})".format(field, listed or "なし"),
        "There is no field {} (fields: {})".format(field, listed or "none"),
    )
