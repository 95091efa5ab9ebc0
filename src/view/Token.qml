// A player's token: the figure picture with its drop shadow. Where it stands
// (parent and place) is decided by the board.
import QtQuick
import Qt5Compat.GraphicalEffects

Item {
    id: token

    property int playerId: 1
    // The PlayerView of this player (from the players model).
    property var player

    objectName: "imPlayer" + playerId
    width: 85
    height: 85

    Image {
        id: figure
        anchors.fill: parent
        source: Pictures.figure(token.player ? token.player.imageId : 0)
        sourceSize: Qt.size(170, 170)
        asynchronous: true
        smooth: true
        visible: false
    }
    DropShadow {
        objectName: "ShadowEffect" + token.playerId
        anchors.fill: figure
        source: figure
        horizontalOffset: 2.12
        verticalOffset: 2.12
        radius: 6
        samples: 13
        color: "#CC000000"
    }
}
