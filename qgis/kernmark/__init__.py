"""カーンマーク (Kernmark) for QGIS: the inside point of every feature of a
polygon or line layer, as a Processing provider that runs kernmark-cli."""


def classFactory(iface):  # noqa: N802 (the name QGIS looks for)
    from .plugin import KernmarkPlugin

    return KernmarkPlugin(iface)
