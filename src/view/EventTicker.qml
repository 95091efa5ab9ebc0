// The last three events of the game in the board's inner area, under the
// player panels: newest on top and brightest, two short lines each (the oldest one),
// large enough to read from the sofa. The lines come from the story book
// (estatica::StoryBook); nothing is shown without one.
import QtQuick

Item {
    id: ticker

    // estatica::StoryBook (its `recent` lines, newest first); null: nothing shown.
    property var story: null
    property string fontFamily: "PF BeauSans Pro"
    readonly property var lines: story ? story.recent : []

    objectName: "eventTicker"
    visible: lines.length > 0

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "#B0101417"
        border.color: "#40E0D6A6"
    }
    Column {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 6
        Repeater {
            model: ticker.lines
            delegate: Text {
                required property string modelData
                required property int index
                objectName: "eventLine" + index
                width: parent.width
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                // Two lines for the two newest, one for the oldest: all three fit the box.
                maximumLineCount: index < 2 ? 2 : 1
                elide: Text.ElideRight
                font.family: ticker.fontFamily
                font.pixelSize: index === 0 ? 21 : 19
                font.weight: index === 0 ? Font.DemiBold : Font.Normal
                color: index === 0 ? "#FFF2ECD2" : "#FFB4B4B4"
                opacity: 1 - index * 0.15
            }
        }
    }
}
