"""The Processing provider カーンマーク (Kernmark where QGIS runs in another
language) and its one setting, where kernmark-cli is when not on PATH."""

import os

from qgis.core import QgsProcessingProvider
from qgis.PyQt.QtGui import QIcon

from . import command, texts
from .algorithms import CentreAlgorithm, LabelAlgorithm, TextBoxAlgorithm

try:
    from processing.core.ProcessingConfig import ProcessingConfig, Setting
except ImportError:  # Processing's own plugin is off: PATH alone finds the command
    ProcessingConfig = None


class KernmarkProvider(QgsProcessingProvider):
    def id(self):
        return "kernmark"

    def name(self):
        return texts.text("カーンマーク", "Kernmark")

    def longName(self):  # noqa: N802
        return self.name()

    def icon(self):
        return QIcon(os.path.join(os.path.dirname(__file__), "icon.svg"))

    def load(self):
        if ProcessingConfig is not None:
            ProcessingConfig.settingIcons[self.name()] = self.icon()
            ProcessingConfig.addSetting(
                Setting(
                    self.name(),
                    command.COMMAND_SETTING,
                    texts.text("kernmark-cli の場所 (空欄: PATH から探す)", "kernmark-cli path (empty: look on PATH)"),
                    "",
                    valuetype=Setting.FILE,
                )
            )
            ProcessingConfig.readSettings()
        self.refreshAlgorithms()
        return True

    def unload(self):
        if ProcessingConfig is not None:
            ProcessingConfig.removeSetting(command.COMMAND_SETTING)

    def loadAlgorithms(self):  # noqa: N802
        self.addAlgorithm(CentreAlgorithm())
        self.addAlgorithm(LabelAlgorithm())
        self.addAlgorithm(TextBoxAlgorithm())
