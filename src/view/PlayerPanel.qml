// Panel of one player: colour bar, token picture, name and balance, and for
// the table's automated player its level, small beside the name. The panel of
// the player whose turn it is glows in the player's colour.
import QtQuick

Item {
    id: panel

    property int playerId: 1
    // The PlayerView of this player (from the players model).
    property var player
    property string fontFamily: "PF BeauSans Pro"

    objectName: "lPlayer" + playerId + "Info"
    width: 370
    height: 80
    visible: player ? player.panelVisible : false

    readonly property bool active: player ? player.active : false

    RectGlow {
        objectName: "rPlayer" + panel.playerId + "Active"
        anchors.fill: background
        visible: panel.active
        glowRadius: 14
        spread: 0.2
        color: panel.player ? panel.player.color : "white"
        cornerRadius: background.radius + glowRadius
    }
    RectGlow {
        anchors.fill: background
        anchors.topMargin: 3
        anchors.leftMargin: 3
        glowRadius: 6
        spread: 0.1
        color: "#90000000"
        cornerRadius: background.radius + glowRadius
    }
    Rectangle {
        id: background
        anchors.fill: parent
        color: "#46283035"
        border.color: panel.active && panel.player ? panel.player.color : "#50888888"
        border.width: panel.active ? 2 : 1
        radius: 3
    }
    // A darker body under the translucent design fill, so the texts stay
    // readable over any background picture.
    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: 3
        color: "#B0141A1E"
        z: -1
    }
    Rectangle {
        objectName: "rPlayer" + panel.playerId + "Color"
        x: 0
        y: 0
        width: parent.width
        height: 3
        radius: 1.5
        color: panel.player ? panel.player.color : "white"
    }
    Image {
        objectName: "lPlayer" + panel.playerId + "Logo"
        x: 10
        y: 12
        width: 60
        height: 60
        source: Pictures.figure(panel.player ? panel.player.imageId : 0)
        sourceSize: Fit.size(120, 120)
        asynchronous: true
        smooth: true
    }
    Text {
        textFormat: Text.PlainText
        id: nameText
        objectName: "tPlayer" + panel.playerId + "Name"
        x: 82
        y: 9
        // Short of the level, which keeps its place at the right.
        width: parent.width - 92 - (levelMark.visible ? levelMark.width + 8 : 0)
        text: panel.player ? panel.player.name : ""
        elide: Text.ElideRight
        font.family: panel.fontFamily
        font.pixelSize: 23
        font.weight: Font.DemiBold
        color: "#FFECECEC"
    }
    Text {
        textFormat: Text.PlainText
        id: levelMark
        objectName: "tPlayer" + panel.playerId + "Level"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.baseline: nameText.baseline
        visible: text !== ""
        text: panel.player && panel.player.botLevel !== "" ? "бот · " + panel.player.botLevel : ""
        font.family: panel.fontFamily
        font.pixelSize: 14
        color: "#FFB8C9D4"
    }
    Text {
        textFormat: Text.PlainText
        id: balanceLabel
        x: 82
        y: 44
        text: "Баланс:"
        font.family: panel.fontFamily
        font.pixelSize: 19
        color: "#FFB8C9D4"
    }
    Text {
        textFormat: Text.PlainText
        id: balanceValue
        objectName: "tPlayer" + panel.playerId + "Balance"
        anchors.left: balanceLabel.right
        anchors.leftMargin: 8
        anchors.baseline: balanceLabel.baseline
        text: panel.player ? panel.player.balanceText : ""
        font.family: panel.fontFamily
        font.pixelSize: 21
        font.weight: Font.Bold
        color: "#FF00AD30"
    }
    Text {
        textFormat: Text.PlainText
        objectName: "tPlayer" + panel.playerId + "StandIn"
        // Beside the balance: an automated player plays for the absent player.
        anchors.left: balanceValue.right
        anchors.leftMargin: 10
        anchors.baseline: balanceLabel.baseline
        visible: panel.player ? panel.player.standIn : false
        text: "за игрока играет бот"
        font.family: panel.fontFamily
        font.pixelSize: 13
        font.italic: true
        color: "#FFE0B050"
    }
}
