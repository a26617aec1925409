"""The QGIS provider as QGIS runs it: qgis_process with a profile of the
test's own for what a script or a model does, and Processing in this process
for what only the window offers (a selection, a filter, a cancel). Every
output layer is held to the table kernmark-cli writes for the same file.

Skipped (exit 77), saying why, where qgis_process or QGIS's Python is missing.
"""

import csv
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

QGIS_PROCESS = os.environ.get("KERNMARK_QGIS_PROCESS", "")
PLUGINS = os.environ["KERNMARK_QGIS_PLUGINS"]
CLI = os.environ["KERNMARK_CLI"]
MANY_SHAPES = os.environ.get("KERNMARK_SESSION_FILES", "")
# North Carolina's counties, a GeoPackage Debian ships in r-cran-sf: where
# KERNMARK_NC_COUNTIES names it (make test takes it out of the package with
# tools/nc-counties.sh), or where the package installs it.
NC_COUNTIES = os.environ.get("KERNMARK_NC_COUNTIES") or "/usr/lib/R/site-library/sf/gpkg/nc.gpkg"

try:
    from qgis.core import (
        QgsApplication,
        QgsFeature,
        QgsField,
        QgsFields,
        QgsCoordinateReferenceSystem,
        QgsCoordinateTransformContext,
        QgsFeatureRequest,
        QgsGeometry,
        QgsProcessingContext,
        QgsProcessingFeatureSourceDefinition,
        QgsProcessingFeedback,
        QgsProcessingUtils,
        QgsProject,
        QgsVectorFileWriter,
        QgsVectorLayer,
        QgsWkbTypes,
    )
    from qgis.PyQt.QtCore import QVariant
except ImportError as error:
    print("Skipped: QGIS's Python (python3-qgis) is missing: {}".format(error))
    sys.exit(77)
if not QGIS_PROCESS or not os.access(QGIS_PROCESS, os.X_OK):
    print("Skipped: no qgis_process (Debian's qgis package) was found when the build was configured")
    sys.exit(77)

SCRATCH = tempfile.mkdtemp(prefix="kernmark-qgis-test-")
PROFILE = os.path.join(SCRATCH, "profile")


def environment(path_has_cli=True, **extra):
    env = dict(os.environ)
    env.update(QGIS_CUSTOM_CONFIG_PATH=PROFILE, QGIS_PLUGINPATH=PLUGINS, QT_QPA_PLATFORM="offscreen")
    directories = [d for d in env.get("PATH", "").split(os.pathsep) if not os.path.exists(os.path.join(d, "kernmark-cli"))]
    if path_has_cli:
        directories.insert(0, os.path.dirname(CLI))
    env["PATH"] = os.pathsep.join(directories)
    env.update(extra)
    return env


def qgis_process(*arguments, **env):
    return subprocess.run(
        [QGIS_PROCESS] + list(arguments), env=environment(**env), capture_output=True, text=True, timeout=300
    )


def set_profile(section, key, value):
    """One setting in the profile's QGIS3.ini, as the options dialog would keep it."""
    import configparser

    ini = os.path.join(PROFILE, "profiles", "default", "QGIS", "QGIS3.ini")
    parser = configparser.RawConfigParser()
    parser.optionxform = str
    parser.read(ini, encoding="utf-8")
    if not parser.has_section(section):
        parser.add_section(section)
    if value is None:
        parser.remove_option(section, key)
    else:
        parser.set(section, key, value)
    with open(ini, "w", encoding="utf-8") as out:
        parser.write(out, space_around_delimiters=False)


def square(x, y, size):
    return "(({0} {1}, {2} {1}, {2} {3}, {0} {3}, {0} {1}))".format(x, y, x + size, y + size)


# Shapes whose points the two placements put apart: an L, a shape with an
# island larger in the table's scan than in its circle, a ring with a hole,
# and a feature without a geometry.
POLYGONS = [
    ("MULTIPOLYGON(((0 0, 10 0, 10 2, 2 2, 2 10, 0 10, 0 0)))", "L 字", 1, 1.5),
    ("MULTIPOLYGON({}, {})".format(square(20, 0, 8), square(30, 0, 2)), "島つき", 2, 2.25),
    ("MULTIPOLYGON(((40 0, 50 0, 50 10, 40 10, 40 0), (42 2, 48 2, 48 8, 42 8, 42 2)))", "穴あき", 3, -7.0),
    (None, "形なし", 4, None),
    ("MULTIPOLYGON({})".format(square(139.7, 35.6, 0.1)), "東京", 5, 0.125),
]
# Shapes of islands exploded into a feature a piece, as national files keep
# them: by code, the groups' values take turns, one is null, and the null
# group's first feature has no geometry; by name, the values are texts.
EXPLODED = [
    ("MULTIPOLYGON({})".format(square(0, 0, 10)), "本島", 1, 0.5),
    ("MULTIPOLYGON({})".format(square(20, 0, 6)), "甲島", 2, 1.0),
    ("MULTIPOLYGON({})".format(square(12, 0, 2)), "本島", 1, 0.25),
    (None, "形なし", None, None),
    ("MULTIPOLYGON({})".format(square(30, 0, 3)), "甲島", 2, 1.5),
    ("MULTIPOLYGON({})".format(square(40, 0, 1)), "無番", None, 2.0),
]
# In longitude and latitude at 45°N, where a circle on the ground is an
# ellipse in degrees: the measures put the L's point apart.
IN_DEGREES = [
    ("MULTIPOLYGON(((0 45, 2 45, 2 45.4, 0.4 45.4, 0.4 46, 0 46, 0 45)))", "L 字", 1, 0.0),
    ("MULTIPOLYGON({})".format(square(3, 45, 0.5)), "四角", 2, 0.0),
]
# Which features each grouping's points take their attributes from.
EXPLODED_FIRSTS = {"code": [0, 1, 3], "name": [0, 1, 3, 5]}
LINES = [
    ("MULTILINESTRING((0 0, 10 0, 10 10))", "曲がり", 1, 0.5),
    ("MULTILINESTRING((20 0, 21 0), (30 0, 40 5))", "二本", 2, 1.5),
]


def write_layer(path, driver, rows, geometry_type, crs="EPSG:6677"):
    fields = QgsFields()
    fields.append(QgsField("name", QVariant.String, len=40))
    fields.append(QgsField("code", QVariant.Int))
    fields.append(QgsField("ratio", QVariant.Double))
    options = QgsVectorFileWriter.SaveVectorOptions()
    options.driverName = driver
    options.fileEncoding = "UTF-8"
    writer = QgsVectorFileWriter.create(
        path, fields, geometry_type, QgsCoordinateReferenceSystem(crs), QgsCoordinateTransformContext(), options
    )
    assert writer.hasError() == QgsVectorFileWriter.NoError, writer.errorMessage()
    for wkt, name, code, ratio in rows:
        feature = QgsFeature(fields)
        feature.setAttributes([name, code, ratio])
        if wkt:
            feature.setGeometry(QgsGeometry.fromWkt(wkt))
        assert writer.addFeature(feature)
    del writer
    return path


def command_table(source, place, digits=3, extra=()):
    """kernmark-cli's own table of source, made beside nothing of the source's."""
    out = tempfile.mkdtemp(dir=SCRATCH)
    run = subprocess.run(
        [CLI, "--place", place, "--digits", str(digits), "--output-dir", out] + list(extra) + [source],
        capture_output=True,
        text=True,
    )
    assert run.returncode == 0, run.stderr
    (table,) = glob.glob(os.path.join(out, "*.csv"))
    with open(table, newline="", encoding="utf-8") as f:  # ASCII but for a group's values
        return list(csv.DictReader(f))


def layer_rows(path):
    layer = QgsVectorLayer(path, "out", "ogr")
    assert layer.isValid(), path
    return layer, list(layer.getFeatures())


class Fixture:
    """The data folder, and what it held before a run."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(dir=SCRATCH)
        self.polygons_gpkg = write_layer(
            os.path.join(self.folder, "区画.gpkg"), "GPKG", POLYGONS, QgsWkbTypes.MultiPolygon
        )
        self.polygons_shp = write_layer(
            os.path.join(self.folder, "parcels.shp"), "ESRI Shapefile", POLYGONS, QgsWkbTypes.MultiPolygon
        )
        self.lines_shp = write_layer(
            os.path.join(self.folder, "roads.shp"), "ESRI Shapefile", LINES, QgsWkbTypes.MultiLineString
        )
        self.islands_gpkg = write_layer(
            os.path.join(self.folder, "島.gpkg"), "GPKG", EXPLODED, QgsWkbTypes.MultiPolygon
        )
        self.islands_shp = write_layer(
            os.path.join(self.folder, "islands.shp"), "ESRI Shapefile", EXPLODED, QgsWkbTypes.MultiPolygon
        )
        self.degrees_shp = write_layer(
            os.path.join(self.folder, "degrees.shp"), "ESRI Shapefile", IN_DEGREES, QgsWkbTypes.MultiPolygon, "EPSG:4326"
        )
        self.listing = sorted(os.listdir(self.folder))

    def unchanged(self):
        return sorted(os.listdir(self.folder)) == self.listing


class PointsTest(unittest.TestCase):
    """What every output layer is held to."""

    def assert_points_are_the_table(self, output, source, place, digits=3, extra=(), firsts=None, sources=None):
        """firsts: the numbers of the source features whose attributes the
        points have, where a point is not a feature's but a group's;
        sources: those features, where they are not the file's."""
        table = command_table(source, place, digits, extra)
        _, features = layer_rows(output)
        if sources is None:
            _, sources = layer_rows(source)
        if firsts is not None:
            sources = [sources[i] for i in firsts]
        self.assertEqual(len(features), len(table))
        self.assertEqual(len(features), len(sources))
        sizes = {"table": [], "label": ["clearance"], "box": ["box_w", "box_h"]}[place]
        for feature, source_feature, row in zip(features, sources, table):
            for name in ["no", "iPart", "leng_a"] + sizes:
                text = row[name]
                expected = None if text == "" else float(text) if name in sizes else int(text)
                self.assertEqual(feature[name], expected, name)
            for name in source_feature.fields().names():
                if name != "fid":  # a GeoPackage's own number, the output's too
                    self.assertEqual(feature[name], source_feature[name], name)
            if row["X"]:
                point = feature.geometry().asPoint()
                self.assertEqual((point.x(), point.y()), (float(row["X"]), float(row["Y"])))
            else:  # a GeoPackage keeps "no geometry" as an empty point
                self.assertTrue(feature.geometry().isEmpty())


class ProviderTest(PointsTest):
    @classmethod
    def setUpClass(cls):
        os.makedirs(PROFILE, exist_ok=True)
        cls.data = Fixture()
        enabled = qgis_process("plugins", "enable", "kernmark")
        assert enabled.returncode == 0, enabled.stdout + enabled.stderr

    def test_provider_is_listed_in_english_and_in_japanese(self):
        listed = qgis_process("list")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        for text in ("Kernmark", "kernmark:centre\tCentre point", "kernmark:label\tLabel point", "kernmark:box\tText box"):
            self.assertIn(text, listed.stdout)
        set_profile("locale", "overrideFlag", "true")
        set_profile("locale", "userLocale", "ja")
        try:
            listed = qgis_process("list")
        finally:
            set_profile("locale", "overrideFlag", None)
            set_profile("locale", "userLocale", None)
        for text in ("カーンマーク", "kernmark:centre\t中心点", "kernmark:label\tラベル位置", "kernmark:box\t文字枠"):
            self.assertIn(text, listed.stdout)

    def test_each_algorithm_on_each_kind_of_file(self):
        cases = [
            ("centre", "table", self.data.polygons_gpkg, 3),
            ("label",  "label", self.data.polygons_gpkg, 3),
            ("centre", "table", self.data.polygons_shp,  0),
            ("label",  "label", self.data.polygons_shp,  6),
            ("label",  "label", self.data.lines_shp,     2),
            ("box",    "box",   self.data.polygons_gpkg, 3),
            ("box",    "box",   self.data.polygons_shp,  1),
            ("box",    "box",   self.data.lines_shp,     3),
        ]
        for algorithm, place, source, digits in cases:
            with self.subTest(algorithm=algorithm, source=os.path.basename(source)):
                output = os.path.join(tempfile.mkdtemp(dir=SCRATCH), "points.gpkg")
                table = os.path.join(os.path.dirname(output), "table.csv")
                run = qgis_process(
                    "run", "kernmark:" + algorithm, "--",
                    "INPUT=" + source, "DIGITS={}".format(digits), "OUTPUT=" + output, "TABLE=" + table,
                )
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                self.assert_points_are_the_table(output, source, place, digits)
                with open(table, newline="", encoding="ascii") as f:
                    self.assertEqual(list(csv.DictReader(f)), command_table(source, place, digits))
                # The command's lines reach the log: the scale caption, and
                # the notice of the shape without a point.
                self.assertIn(": ゲタ", run.stdout)
                if source != self.data.lines_shp:
                    self.assertIn(": 図形 3: 面のセンターシンボルが作成できませんでした", run.stdout)
                self.assertTrue(self.data.unchanged(), os.listdir(self.data.folder))

    def test_one_point_per_group(self):
        cases = [(source, field) for source in (self.data.islands_gpkg, self.data.islands_shp) for field in ("code", "name")]
        for source, field in cases:
            with self.subTest(source=os.path.basename(source), field=field):
                output = os.path.join(tempfile.mkdtemp(dir=SCRATCH), "points.gpkg")
                table = os.path.join(os.path.dirname(output), "table.csv")
                run = qgis_process(
                    "run", "kernmark:label", "--", "INPUT=" + source, "GROUP_BY=" + field, "OUTPUT=" + output, "TABLE=" + table
                )
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                grouped = ("--group-by", field)
                firsts = EXPLODED_FIRSTS[field]
                self.assert_points_are_the_table(output, source, "label", extra=grouped, firsts=firsts)
                with open(table, newline="", encoding="utf-8") as f:
                    self.assertEqual(list(csv.DictReader(f)), command_table(source, "label", extra=grouped))
                self.assertTrue(self.data.unchanged(), os.listdir(self.data.folder))

    def test_the_box_s_shape(self):
        # A text field of a GeoPackage goes to the command in a temporary
        # shapefile, which must give the table of the same features' own
        # shapefile; so must the group's, whose column keeps its name.
        gpkg, shp = self.data.polygons_gpkg, self.data.polygons_shp
        islands_gpkg, islands_shp = self.data.islands_gpkg, self.data.islands_shp
        cases = [
            (shp,          ["BOX_ASPECT=1:2"],                            shp,         ["--box-aspect", "1:2"]),
            (gpkg,         ["BOX_ASPECT=5:1"],                            gpkg,        ["--box-aspect", "5:1"]),
            (shp,          ["BOX_TEXT=name"],                             shp,         ["--box-text", "name"]),
            (shp,          ["BOX_TEXT=name", "VERTICAL=true"],            shp,         ["--box-text", "name", "--vertical"]),
            (gpkg,         ["BOX_TEXT=name", "VERTICAL=true"],            shp,         ["--box-text", "name", "--vertical"]),
            (islands_gpkg, ["BOX_TEXT=name", "GROUP_BY=code"],            islands_shp, ["--box-text", "name", "--group-by", "code"]),
            (islands_shp,  ["GROUP_BY=name"],                             islands_shp, ["--group-by", "name"]),
        ]
        for source, parameters, same_as, extra in cases:
            with self.subTest(source=os.path.basename(source), parameters=parameters):
                output = os.path.join(tempfile.mkdtemp(dir=SCRATCH), "points.gpkg")
                table = os.path.join(os.path.dirname(output), "table.csv")
                run = qgis_process(
                    "run", "kernmark:box", "--", "INPUT=" + source, "OUTPUT=" + output, "TABLE=" + table, *parameters
                )
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                grouped = "--group-by" in extra
                firsts = EXPLODED_FIRSTS[extra[extra.index("--group-by") + 1]] if grouped else None
                self.assert_points_are_the_table(output, same_as, "box", extra=extra, firsts=firsts)
                with open(table, newline="", encoding="utf-8") as f:
                    self.assertEqual(list(csv.DictReader(f)), command_table(same_as, "box", extra=extra))
                self.assertTrue(self.data.unchanged(), os.listdir(self.data.folder))
        # The text's shape is not the aspect's: the boxes differ.
        by_text = command_table(shp, "box", extra=["--box-text", "name"])
        self.assertNotEqual([r["box_h"] for r in by_text], [r["box_h"] for r in command_table(shp, "box")])

        output = os.path.join(tempfile.mkdtemp(dir=SCRATCH), "points.gpkg")
        vertical = qgis_process("run", "kernmark:box", "--", "INPUT=" + shp, "VERTICAL=true", "OUTPUT=" + output)
        self.assertNotEqual(vertical.returncode, 0)
        self.assertIn("kernmark-cli: --vertical は --box-text とともに指定します", vertical.stdout + vertical.stderr)
        self.assertFalse(os.path.exists(output))

    def test_a_missing_group_field_is_the_command_s_error(self):
        for source in (self.data.islands_gpkg, self.data.islands_shp):
            with self.subTest(source=os.path.basename(source)):
                direct = subprocess.run(
                    [CLI, "--place", "label", "--group-by", "nosuch", "--output-dir", tempfile.mkdtemp(dir=SCRATCH), source],
                    capture_output=True,
                    text=True,
                )
                self.assertEqual(direct.returncode, 2)
                (said,) = direct.stderr.splitlines()
                self.assertIn("フィールド「nosuch」がありません (フィールド: ", said)
                output = os.path.join(tempfile.mkdtemp(dir=SCRATCH), "points.gpkg")
                run = qgis_process("run", "kernmark:label", "--", "INPUT=" + source, "GROUP_BY=nosuch", "OUTPUT=" + output)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(said, run.stdout + run.stderr)
                self.assertFalse(os.path.exists(output))

    def test_how_a_layer_in_degrees_is_measured(self):
        cases = [
            ((),              (),                      "大きさ (clearance) は地上のメートル"),
            (("MEASURE=0",),  (),                      "大きさ (clearance) は地上のメートル"),
            (("MEASURE=1",),  ("--measure", "plane"),  "大きさ (clearance) はファイルの座標の単位"),
        ]
        clearances = []
        for parameters, extra, caption in cases:
            with self.subTest(parameters=parameters):
                output = os.path.join(tempfile.mkdtemp(dir=SCRATCH), "points.gpkg")
                run = qgis_process(
                    "run", "kernmark:label", "--", "INPUT=" + self.data.degrees_shp, "DIGITS=6", "OUTPUT=" + output, *parameters
                )
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                self.assertIn(caption, run.stdout)
                self.assert_points_are_the_table(output, self.data.degrees_shp, "label", 6, extra)
                clearances.append([f["clearance"] for f in layer_rows(output)[1]])
        # Metres, then degrees.
        self.assertGreater(min(clearances[0]), 1000)
        self.assertLess(max(clearances[2]), 1)

    @unittest.skipUnless(os.path.isfile(NC_COUNTIES), "no nc.gpkg: KERNMARK_NC_COUNTIES is unset and r-cran-sf is not installed")
    def test_north_carolina_s_counties(self):
        # A copy: QGIS opens a GeoPackage for writing and touches its header.
        counties = shutil.copy(NC_COUNTIES, tempfile.mkdtemp(dir=SCRATCH))
        output = os.path.join(tempfile.mkdtemp(dir=SCRATCH), "points.gpkg")
        run = qgis_process("run", "kernmark:label", "--", "INPUT=" + counties, "DIGITS=6", "OUTPUT=" + output)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assert_points_are_the_table(output, counties, "label", 6)
        self.assertEqual(len(layer_rows(output)[1]), 100)

    def test_errors_in_the_command_s_words(self):
        wide = write_layer(
            os.path.join(tempfile.mkdtemp(dir=SCRATCH), "wide.gpkg"),
            "GPKG",
            [("MULTIPOLYGON({}, {})".format(square(-150, -10, 20), square(140, -10, 10)), "日付変更線", 1, 0.0)],
            QgsWkbTypes.MultiPolygon,
        )
        output = os.path.join(tempfile.mkdtemp(dir=SCRATCH), "points.gpkg")
        run = qgis_process("run", "kernmark:centre", "--", "INPUT=" + wide, "OUTPUT=" + output)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn(wide + ": 図形 0: 整数のオーバーフロー.", run.stdout + run.stderr)
        self.assertFalse(os.path.exists(output))
        lifted = qgis_process("run", "kernmark:centre", "--", "INPUT=" + wide, "NO_LIMITS=true", "OUTPUT=" + output)
        self.assertEqual(lifted.returncode, 0, lifted.stdout + lifted.stderr)
        self.assertEqual(len(layer_rows(output)[1]), 1)

    def test_where_the_command_is_found(self):
        output = os.path.join(tempfile.mkdtemp(dir=SCRATCH), "points.gpkg")
        arguments = ("run", "kernmark:label", "--", "INPUT=" + self.data.polygons_shp, "OUTPUT=" + output)
        missing = qgis_process(*arguments, path_has_cli=False)
        self.assertNotEqual(missing.returncode, 0)
        # One line, which qgis_process shows more than once.
        said = {line.replace("ERROR:\t", "") for line in (missing.stdout + missing.stderr).splitlines() if "kernmark-cli" in line}
        self.assertEqual(len(said), 1, said)
        self.assertIn("kernmark-cli was not found: install it with sudo apt install kernmark kernmark-layer", said.pop())

        # A copy of the program under another name, given in the options:
        # the setting, not PATH, is what is run.
        copy = os.path.join(tempfile.mkdtemp(dir=SCRATCH), "my-kernmark")
        os.symlink(CLI, copy)
        set_profile("Processing", "Configuration\\KERNMARK_CLI", copy)
        try:
            configured = qgis_process(*arguments, path_has_cli=False)
            # A path set that cannot be run is named, even with one on PATH.
            os.remove(copy)
            gone = qgis_process(*arguments, path_has_cli=True)
            with open(copy, "w") as text:
                text.write("not a program\n")
            os.chmod(copy, 0o755)
            unstartable = qgis_process(*arguments, path_has_cli=True)
        finally:
            set_profile("Processing", "Configuration\\KERNMARK_CLI", None)
        self.assertEqual(configured.returncode, 0, configured.stdout + configured.stderr)
        self.assertIn(copy + " --progress", configured.stdout)
        self.assert_points_are_the_table(output, self.data.polygons_shp, "label")
        self.assertNotEqual(gone.returncode, 0)
        self.assertIn("The kernmark-cli path in the Processing options cannot be run: " + copy, gone.stdout + gone.stderr)
        self.assertNotEqual(unstartable.returncode, 0)
        self.assertIn("Cannot start kernmark-cli: " + copy + ": [Errno 8] Exec format error", unstartable.stdout + unstartable.stderr)


class InProcessTest(PointsTest):
    """What only the window gives an algorithm: a layer with a selection or a
    filter, and a cancel while the command runs."""

    @classmethod
    def setUpClass(cls):
        os.environ.update(environment())
        cls.app = QgsApplication([], False)
        cls.app.initQgis()
        sys.path.insert(0, "/usr/share/qgis/python/plugins")
        sys.path.insert(0, PLUGINS)
        from processing.core.Processing import Processing

        Processing.initialize()
        import kernmark

        cls.plugin = kernmark.classFactory(None)
        cls.plugin.initProcessing()
        cls.data = Fixture()

    def run_algorithm(self, algorithm, parameters, feedback=None):
        import processing

        context = QgsProcessingContext()
        context.setProject(QgsProject.instance())
        return processing.run("kernmark:" + algorithm, parameters, context=context, feedback=feedback or QgsProcessingFeedback())

    def test_selected_features_only_and_a_filter(self):
        layer = QgsVectorLayer(self.data.polygons_shp, "parcels", "ogr")
        QgsProject.instance().addMapLayer(layer)
        by_code = {f["code"]: f for f in layer.getFeatures()}
        layer.selectByIds([by_code[2].id(), by_code[5].id()])
        cases = [
            (QgsProcessingFeatureSourceDefinition(layer.id(), True), "", [2, 5]),
            (QgsProcessingFeatureSourceDefinition(layer.id(), False), "code >= 3", [3, 4, 5]),
            (layer.id(), "", [1, 2, 3, 4, 5]),
        ]
        for source, subset, codes in cases:
            with self.subTest(subset=subset, codes=codes):
                layer.setSubsetString(subset)
                output = os.path.join(tempfile.mkdtemp(dir=SCRATCH), "points.gpkg")
                self.run_algorithm("label", {"INPUT": source, "OUTPUT": output})
                _, features = layer_rows(output)
                self.assertEqual([f["code"] for f in features], codes)
                for feature in features:
                    # A shape without a geometry has the row the table gives it.
                    shape = by_code[feature["code"]].geometry()
                    if not shape.isEmpty():
                        self.assertTrue(shape.contains(feature.geometry()), feature["code"])
                self.assertTrue(self.data.unchanged(), os.listdir(self.data.folder))
        layer.setSubsetString("")

        # A layer whose file does not hold what QGIS shows: unsaved edits,
        # and a layer in memory. The moved shape's point is in its new place.
        moved = QgsGeometry.fromWkt("MULTIPOLYGON({})".format(square(100, 100, 4)))
        layer.startEditing()
        layer.changeGeometry(by_code[1].id(), moved)
        in_memory = layer.materialize(QgsFeatureRequest())
        QgsProject.instance().addMapLayer(in_memory)
        for source in (layer.id(), in_memory.id()):
            with self.subTest(source=source):
                output = os.path.join(tempfile.mkdtemp(dir=SCRATCH), "points.gpkg")
                self.run_algorithm("centre", {"INPUT": source, "OUTPUT": output})
                _, features = layer_rows(output)
                self.assertEqual([f["code"] for f in features], [1, 2, 3, 4, 5])
                self.assertTrue(moved.contains(features[0].geometry()), features[0].geometry().asWkt())
        layer.rollBack()
        self.assertTrue(self.data.unchanged(), os.listdir(self.data.folder))
        QgsProject.instance().removeMapLayer(in_memory.id())
        QgsProject.instance().removeMapLayer(layer.id())

    def test_groups_of_a_layer_in_memory(self):
        # Through the temporary GeoPackage, which must carry the field.
        layer = QgsVectorLayer(self.data.islands_gpkg, "islands", "ogr")
        in_memory = layer.materialize(QgsFeatureRequest())
        QgsProject.instance().addMapLayer(in_memory)
        try:
            for field in ("code", "name"):
                with self.subTest(field=field):
                    output = os.path.join(tempfile.mkdtemp(dir=SCRATCH), "points.gpkg")
                    self.run_algorithm("label", {"INPUT": in_memory.id(), "GROUP_BY": field, "OUTPUT": output})
                    grouped = ("--group-by", field)
                    firsts = EXPLODED_FIRSTS[field]
                    self.assert_points_are_the_table(output, self.data.islands_gpkg, "label", extra=grouped, firsts=firsts)
            output = os.path.join(tempfile.mkdtemp(dir=SCRATCH), "points.gpkg")
            with self.assertRaises(Exception) as raised:
                self.run_algorithm("label", {"INPUT": in_memory.id(), "GROUP_BY": "nosuch", "OUTPUT": output})
            self.assertIn("There is no field nosuch (fields: fid, name, code, ratio)", str(raised.exception))
            self.assertFalse(os.path.exists(output))
        finally:
            QgsProject.instance().removeMapLayer(in_memory.id())
        self.assertTrue(self.data.unchanged(), os.listdir(self.data.folder))

    def test_groups_of_blank_and_spaced_texts_through_a_shapefile(self):
        # A box's text goes to the command in a temporary shapefile, whose
        # .dbf makes a blank text null and drops the spaces at a text's
        # ends: the groups are joined as the command forms them there.
        names = ["a", " a", "", None, "b ", "b"]
        rows = [("MULTIPOLYGON({})".format(square(10 * i, 0, 2 + i)), name, i, 0.0) for i, name in enumerate(names)]
        reference = write_layer(
            os.path.join(tempfile.mkdtemp(dir=SCRATCH), "texts.shp"), "ESRI Shapefile", rows, QgsWkbTypes.MultiPolygon
        )
        in_memory = QgsVectorLayer("MultiPolygon?crs=EPSG:6677&field=name:string&field=code:integer&field=ratio:double", "texts", "memory")
        features = []
        for wkt, name, code, ratio in rows:
            feature = QgsFeature(in_memory.fields())
            feature.setAttributes([name, code, ratio])
            feature.setGeometry(QgsGeometry.fromWkt(wkt))
            features.append(feature)
        in_memory.dataProvider().addFeatures(features)
        QgsProject.instance().addMapLayer(in_memory)
        try:
            output = os.path.join(tempfile.mkdtemp(dir=SCRATCH), "points.gpkg")
            self.run_algorithm("box", {"INPUT": in_memory.id(), "GROUP_BY": "name", "BOX_TEXT": "name", "OUTPUT": output})
            extra = ("--group-by", "name", "--box-text", "name")
            firsts = [0, 2, 4]
            self.assert_points_are_the_table(
                output, reference, "box", extra=extra, firsts=firsts, sources=list(in_memory.getFeatures())
            )
        finally:
            QgsProject.instance().removeMapLayer(in_memory.id())

    @unittest.skipUnless(MANY_SHAPES, "no program to write many shapes (the window's tests are not built)")
    def test_a_cancelled_run_leaves_nothing(self):
        folder = tempfile.mkdtemp(dir=SCRATCH)
        subprocess.run([MANY_SHAPES, folder, "1000000"], check=True, capture_output=True)
        before = sorted(os.listdir(folder))
        output = os.path.join(tempfile.mkdtemp(dir=SCRATCH), "points.gpkg")
        table = os.path.join(os.path.dirname(output), "table.csv")
        feedback = QgsProcessingFeedback()
        seen = []

        def cancel_once_under_way(percent):
            seen.append(percent)
            if percent > 0:
                feedback.cancel()

        feedback.progressChanged.connect(cancel_once_under_way)
        temporary = QgsProcessingUtils.tempFolder()
        self.run_algorithm(
            "label", {"INPUT": os.path.join(folder, "many.shp"), "OUTPUT": output, "TABLE": table}, feedback
        )
        self.assertTrue(feedback.isCanceled())
        # Stopped by the signal on which it removes its unfinished table,
        # not left to finish.
        self.assertIn("Cancelled (kernmark-cli ended by signal 15)", feedback.textLog())
        self.assertLess(max(seen), 50.0, "the run was cancelled well before its end")
        self.assertFalse(os.path.exists(output))
        self.assertFalse(os.path.exists(table))
        self.assertEqual(os.listdir(os.path.dirname(output)), [])
        self.assertEqual(glob.glob(os.path.join(temporary, "kernmark-*")), [])
        self.assertEqual(sorted(os.listdir(folder)), before)


if __name__ == "__main__":
    try:
        result = unittest.main(exit=False, verbosity=2).result
    finally:
        shutil.rmtree(SCRATCH, ignore_errors=True)
    sys.exit(0 if result.wasSuccessful() else 1)
