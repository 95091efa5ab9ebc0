// One player of the lobby list: the frame (its colours follow the ready mark),
// the figure and the name; under the name of the table's own automated player,
// "бот" and its level. Height 85.
import QtQuick

Item {
    id: item

    required property int index
    required property string name
    required property int figure
    required property string ready
    required property string strokeColor
    required property string fillColor
    required property string botLevel
    property string fontFamily: "PF BeauSans Pro"

    objectName: "lbPlayersItem" + index
    width: ListView.view ? ListView.view.width : 500
    height: 85

    Rectangle {
        objectName: "Rectangle23"
        anchors.fill: parent
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        radius: 6
        // The style's own colours until the player is marked.
        color: item.fillColor !== "" ? item.fillColor : "#14C4C4C4"
        border.color: item.strokeColor !== "" ? item.strokeColor : "#32C4C4C4"
        border.width: 2
    }
    Image {
        objectName: "icon"
        x: 16
        y: (parent.height - height) / 2
        width: 60
        height: 60
        source: Pictures.figure(item.figure)
        sourceSize: Fit.size(120, 120)
        asynchronous: true
    }
    Text {
        textFormat: Text.PlainText
        objectName: "text"
        x: 92
        width: parent.width - x - 16
        height: item.botLevel !== "" ? parent.height - 26 : parent.height
        text: item.name
        font.family: item.fontFamily
        font.pixelSize: 26
        color: "#FFE6E6E6"
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    Text {
        textFormat: Text.PlainText
        objectName: "botLevel"
        visible: item.botLevel !== ""
        x: 92
        y: parent.height - 36
        width: parent.width - x - 16
        text: "бот · " + item.botLevel
        font.family: item.fontFamily
        font.pixelSize: 18
        color: "#FFB2A7A7"
        elide: Text.ElideRight
    }
}
