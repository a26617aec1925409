"""The plugin's own words, in Japanese where QGIS runs in Japanese and in
English elsewhere; what kernmark-cli says is passed on as it says it."""

from qgis.core import QgsApplication


def in_japanese():
    return QgsApplication.locale().startswith("ja")


def text(japanese, english):
    return japanese if in_japanese() else english


def missing_command(configured):
    if configured:
        return text(
            "プロセッシングのオプションにある kernmark-cli の場所では実行できません: " + configured,
            "The kernmark-cli path in the Processing options cannot be run: " + configured,
        )
    return text(
        "kernmark-cli が見つかりません: sudo apt install kernmark kernmark-layer でインストールするか、"
        "プロセッシングのオプション (プロバイダー → カーンマーク) に kernmark-cli の場所を指定してください",
        "kernmark-cli was not found: install it with sudo apt install kernmark kernmark-layer, "
        "or give its path in the Processing options (Providers → Kernmark)",
    )
