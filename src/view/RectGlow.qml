// The glow (or soft shadow) of a rounded rectangle the size of this item,
// reaching `glowRadius` beyond it: drawn once into a picture (SoftRectGlow), so
// it shows under every scene graph backend and costs nothing per frame.
import QtQuick
import Estatica.View

Item {
    id: glow

    property real glowRadius: 0
    property real spread: 0
    property color color: "white"
    // The outline's corner radius, the rectangle's own radius plus `glowRadius`.
    property real cornerRadius: glowRadius

    SoftRectGlow {
        anchors.fill: parent
        anchors.margins: -glow.glowRadius
        glowRadius: glow.glowRadius
        spread: glow.spread
        color: glow.color
        cornerRadius: glow.cornerRadius
    }
}
