"""What QGIS loads: the provider, registered both by the window and by
qgis_process, which calls initProcessing alone."""

from qgis.core import QgsApplication

from .provider import KernmarkProvider


class KernmarkPlugin:
    def __init__(self, iface):
        self.iface = iface
        self.provider = None

    def initProcessing(self):  # noqa: N802
        if self.provider is None:
            self.provider = KernmarkProvider()
            QgsApplication.processingRegistry().addProvider(self.provider)

    def initGui(self):  # noqa: N802
        self.initProcessing()

    def unload(self):
        if self.provider is not None:
            QgsApplication.processingRegistry().removeProvider(self.provider)
            self.provider = None
