"""One algorithm per placement of kernmark-cli: the same parameters, the
command run on the layer's file or a GeoPackage of its features, into a
folder of Processing's temporary folder, and its table made the point layer."""

import glob
import os
import re
import shutil
import tempfile

from qgis.core import (
    QgsFeatureSink,
    QgsProcessing,
    QgsProcessingAlgorithm,
    QgsProcessingException,
    QgsProcessingParameterBoolean,
    QgsProcessingParameterDefinition,
    QgsProcessingParameterEnum,
    QgsProcessingParameterFeatureSink,
    QgsProcessingParameterFeatureSource,
    QgsProcessingParameterField,
    QgsProcessingParameterFileDestination,
    QgsProcessingParameterNumber,
    QgsProcessingParameterString,
    QgsProcessingUtils,
    QgsWkbTypes,
)

from . import command, groups, points, source_file, texts
from .progress import ProgressReader


class PlacementAlgorithm(QgsProcessingAlgorithm):
    INPUT = "INPUT"
    DIGITS = "DIGITS"
    NO_LIMITS = "NO_LIMITS"
    GROUP_BY = "GROUP_BY"
    MEASURE = "MEASURE"
    OUTPUT = "OUTPUT"
    TABLE = "TABLE"

    # What a placement sets: its id, its --place value, whether it takes
    # --group-by and --measure, and its names.
    algorithm_id = None
    place = None
    takes_groups = False
    takes_measure = False
    japanese_name = None
    english_name = None
    japanese_help = None
    english_help = None

    def createInstance(self):  # noqa: N802
        return type(self)()

    def name(self):
        return self.algorithm_id

    def displayName(self):  # noqa: N802
        return texts.text(self.japanese_name, self.english_name)

    def shortHelpString(self):  # noqa: N802
        common = texts.text(
            "kernmark-cli で各地物の内部点を求め、元の属性と no、iPart、leng_a を持つ点レイヤーにします。"
            "点は表の X と Y (小数点以下の桁数は指定のとおり) です。元のファイルの横には何も書きません。",
            "Finds the inside point of every feature with kernmark-cli and makes a point layer with the "
            "source's attributes and no, iPart and leng_a. The points are the table's X and Y, with the "
            "decimals asked for. Nothing is written beside the source file.",
        )
        help_text = texts.text(self.japanese_help, self.english_help)
        if self.takes_groups:
            help_text += texts.text(
                "グループ化するフィールドを選ぶと、その値が同じ地物をまとめて一つの図形とし (島や飛び地の多い市町村に"
                "点を一つ)、グループごとに点を一つ、最初の地物の属性で作ります。",
                " With a group by field, the features with the same value are one shape (one point for a "
                "municipality of many islands), and each group has one point, with its first feature's attributes.",
            )
        if self.takes_measure:
            help_text += texts.text(
                "経緯度のレイヤーは地上の距離で測り、大きさはメートルです (詳細パラメーターで座標のまま度で測れます)。",
                " A layer in longitude and latitude is measured on the ground, the sizes in metres (an advanced "
                "parameter measures it in degrees, as the coordinates are).",
            )
        return help_text + "\n\n" + common

    def initAlgorithm(self, config=None):  # noqa: N802
        self.addParameter(
            QgsProcessingParameterFeatureSource(
                self.INPUT,
                texts.text("入力レイヤー", "Input layer"),
                [QgsProcessing.TypeVectorPolygon, QgsProcessing.TypeVectorLine],
            )
        )
        self.addParameter(
            QgsProcessingParameterNumber(
                self.DIGITS,
                texts.text("座標の小数点以下桁数", "Decimals of the coordinates"),
                QgsProcessingParameterNumber.Integer,
                defaultValue=3,
                minValue=0,
                maxValue=6,
            )
        )
        self.addParameter(
            QgsProcessingParameterBoolean(
                self.NO_LIMITS,
                texts.text(
                    "上限を外す (1 図形の点数、走査線の交点数、スケール後の幅と高さ)",
                    "Lift the limits (points of a shape, crossings of a scan line, scaled width and height)",
                ),
                defaultValue=False,
            )
        )
        self.add_shape_parameters()
        if self.takes_groups:
            self.addParameter(
                QgsProcessingParameterField(
                    self.GROUP_BY,
                    texts.text(
                        "グループ化するフィールド (同じ値の地物に点を一つ)",
                        "Group by field (one point for the features of a value)",
                    ),
                    parentLayerParameterName=self.INPUT,
                    optional=True,
                )
            )
        if self.takes_measure:
            measure = QgsProcessingParameterEnum(
                self.MEASURE,
                texts.text("経緯度のレイヤーの測り方", "How a layer in longitude and latitude is measured"),
                [
                    texts.text("地上の距離 (clearance はメートル)", "On the ground (clearance in metres)"),
                    texts.text("座標のまま (度で)", "As the coordinates are (in degrees)"),
                ],
                defaultValue=0,
            )
            measure.setFlags(measure.flags() | QgsProcessingParameterDefinition.FlagAdvanced)
            self.addParameter(measure)
        self.addParameter(
            QgsProcessingParameterFeatureSink(
                self.OUTPUT, texts.text(self.japanese_name, self.english_name), QgsProcessing.TypeVectorPoint
            )
        )
        self.addParameter(
            QgsProcessingParameterFileDestination(
                self.TABLE,
                texts.text("表 (CSV)", "Table (CSV)"),
                "CSV (*.csv)",
                optional=True,
                createByDefault=False,
            )
        )

    def add_shape_parameters(self):
        """The parameters that set a placement's shape (the box's)."""

    def box_text_field(self, parameters, context):
        """The field whose text sets each box, None for none."""
        return None

    def shape_arguments(self, parameters, context, text_in_file):
        """The command's options for the shape, the text's field as named in
        the file the command reads."""
        return []

    def field_parameter(self, parameters, name, context):
        return (self.parameterAsFields(parameters, name, context) or [None])[0] or None

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        program = command.find_command()
        if program is None:
            raise QgsProcessingException(texts.missing_command(command.configured_command()))
        source = self.parameterAsSource(parameters, self.INPUT, context)
        if source is None:
            raise QgsProcessingException(self.invalidSourceError(parameters, self.INPUT))
        layer = self.parameterAsVectorLayer(parameters, self.INPUT, context)
        digits = self.parameterAsInt(parameters, self.DIGITS, context)
        table_copy = self.parameterAsFileOutput(parameters, self.TABLE, context)
        group_field = self.field_parameter(parameters, self.GROUP_BY, context) if self.takes_groups else None
        text_field = self.box_text_field(parameters, context)

        folder = tempfile.mkdtemp(prefix="kernmark-", dir=QgsProcessingUtils.tempFolder())
        try:
            as_is = source_file.file_as_is(layer, parameters.get(self.INPUT))
            # --box-text reads a shapefile's .dbf and nothing else.
            if as_is and text_field and not as_is[0].lower().endswith(".shp"):
                as_is = None
            start = 0.0
            # The fields' names in the file the command reads.
            group_in_file, text_in_file = group_field, text_field
            if as_is:
                path, layer_name = as_is
                attributes = None
            else:
                name = re.sub(r"[^\w.-]", "_", layer.name() if layer else "") or "layer"
                layer_name = None
                carried = []
                if text_field:
                    path = os.path.join(folder, name + ".shp")
                    text_in_file = source_file.BOX_TEXT_IN_SHAPEFILE
                    carried.append((text_in_file, text_field))
                    if group_field:
                        group_in_file = source_file.GROUP_IN_SHAPEFILE
                else:
                    path = os.path.join(folder, name + ".gpkg")
                if group_field:
                    carried.append((group_in_file, group_field))
                attributes = source_file.write_copy(
                    source, path, context, feedback, carried, shapefile=bool(text_field)
                )
                if feedback.isCanceled():
                    return {}
                start = 10.0
            output_folder = os.path.join(folder, "out")
            os.mkdir(output_folder)

            arguments = ["--progress", "--digits", str(digits), "--place", self.place, "--output-dir", output_folder]
            if self.parameterAsBoolean(parameters, self.NO_LIMITS, context):
                arguments.append("--no-limits")
            if layer_name:
                arguments += ["--input-layer", layer_name]
            if group_field:
                arguments += ["--group-by", group_in_file]
            arguments += self.shape_arguments(parameters, context, text_in_file)
            # On the ground is the command's own default, so it is not named.
            if self.takes_measure and self.parameterAsEnum(parameters, self.MEASURE, context) == 1:
                arguments += ["--measure", "plane"]
            arguments += ["--", path]

            def reader(on_line, on_percent):
                return ProgressReader(on_line, lambda p: on_percent(start + p * (100.0 - start) / 100.0))

            outcome = command.run(program, arguments, feedback, reader)
            if outcome.cancelled or feedback.isCanceled():
                return {}
            tables = glob.glob(os.path.join(glob.escape(output_folder), "*.csv"))
            if outcome.status != 0 or len(tables) != 1:
                raise QgsProcessingException(command.failure_text(outcome))

            header, rows = points.read_table(tables[0])
            if attributes is None:
                attributes = [feature.attributes() for feature in source.getFeatures()]
            if group_field:
                # A row is a group now, and has its first feature's attributes.
                group_index = source.fields().indexFromName(group_field)
                if group_index < 0:
                    raise QgsProcessingException(source_file.missing_field(group_field, source.fields().names()))
                attributes = groups.first_features(attributes, group_index, path.lower().endswith(".shp"))
                groups.check_group_count(rows, attributes, group_field)
            fields = QgsProcessingUtils.combineFields(source.fields(), points.table_fields(header))
            sink, destination = self.parameterAsSink(
                parameters, self.OUTPUT, context, fields, QgsWkbTypes.Point, source.sourceCrs()
            )
            if sink is None:
                raise QgsProcessingException(self.invalidSinkError(parameters, self.OUTPUT))
            for feature in points.point_features(header, rows, attributes, fields):
                if not sink.addFeature(feature, QgsFeatureSink.FastInsert):
                    raise QgsProcessingException(self.writeFeatureError(sink, parameters, self.OUTPUT))
            results = {self.OUTPUT: destination}
            if table_copy:
                # Copied under a name of its own first, so that the place
                # asked for holds the old table or the whole new one.
                staging = table_copy + ".kernmark-part"
                # The group's column is named after the field, as on the
                # layer's own file, whatever the copy called it.
                points.copy_table(tables[0], staging, group_field if group_in_file != group_field else None)
                os.replace(staging, table_copy)
                results[self.TABLE] = table_copy
            return results
        finally:
            shutil.rmtree(folder, ignore_errors=True)


class CentreAlgorithm(PlacementAlgorithm):
    algorithm_id = "centre"
    place = "table"
    japanese_name = "中心点"
    english_name = "Centre point"
    japanese_help = "表の点: 走査線で見つけた内部の区間の中点 (カーンマークの表と同じ点) です。"
    english_help = "The table's point: the middle of the inside stretch a scan line finds (Kernmark's table)."


class LabelAlgorithm(PlacementAlgorithm):
    algorithm_id = "label"
    place = "label"
    takes_groups = True
    takes_measure = True
    japanese_name = "ラベル位置"
    english_name = "Label point"
    japanese_help = (
        "ラベル位置: 最大の部分に入る最大の円 (内接円) の中心。線は最長の部分の長さの半分の点。"
        "円の半径を clearance に加えます。"
    )
    english_help = (
        "The label point: the centre of the largest circle inside the largest part; for a line, the "
        "point halfway along its longest part. The circle's radius is added as clearance."
    )


class TextBoxAlgorithm(PlacementAlgorithm):
    algorithm_id = "box"
    place = "box"
    takes_groups = True
    takes_measure = True
    japanese_name = "文字枠"
    english_name = "Text box"
    japanese_help = (
        "文字枠: 最大の部分に入る、ラベルの形の最大の長方形 (軸に平行) の中心。枠の幅と高さを box_w、box_h に"
        "加えます。形は縦横比 (幅:高さ、既定 3:1) か、文字のフィールドにある各地物の文字"
        "(全角 1 字 1 em、半角 1/2 em、改行で行を分け、縦書きも選べます) で決まります。線と形のない地物には点がありません。"
    )
    english_help = (
        "The text box: the centre of the largest axis-parallel rectangle of the label's shape inside the "
        "largest part, its width and height added as box_w and box_h. The shape is the aspect (width:height, "
        "3:1 unless given) or each feature's text in the text field (a full-width character one em wide, a "
        "half-width one half an em, lines split at line breaks, vertical if asked for). A line or a feature "
        "without a shape has no point."
    )
    BOX_ASPECT = "BOX_ASPECT"
    BOX_TEXT = "BOX_TEXT"
    VERTICAL = "VERTICAL"

    def add_shape_parameters(self):
        self.addParameter(
            QgsProcessingParameterString(
                self.BOX_ASPECT, texts.text("文字枠の縦横比 (幅:高さ)", "Aspect of the box (width:height)"), "3:1"
            )
        )
        self.addParameter(
            QgsProcessingParameterField(
                self.BOX_TEXT,
                texts.text(
                    "文字枠の形を決める文字のフィールド (縦横比の代わりに)",
                    "Field whose text sets each box (instead of the aspect)",
                ),
                parentLayerParameterName=self.INPUT,
                optional=True,
            )
        )
        self.addParameter(
            QgsProcessingParameterBoolean(
                self.VERTICAL,
                texts.text("縦書き (文字のフィールドの文字を)", "Vertical (the text field's text)"),
                defaultValue=False,
            )
        )

    def box_text_field(self, parameters, context):
        return self.field_parameter(parameters, self.BOX_TEXT, context)

    def shape_arguments(self, parameters, context, text_in_file):
        if text_in_file:
            arguments = ["--box-text", text_in_file]
        else:
            arguments = ["--box-aspect", self.parameterAsString(parameters, self.BOX_ASPECT, context)]
        # Without a text, the command says that --vertical wants one.
        if self.parameterAsBoolean(parameters, self.VERTICAL, context):
            arguments.append("--vertical")
        return arguments
