// The join card of the splash and lobby screens: the QR code that opens the
// phone controller with both PINs, the page's addresses for typing, and the
// two PINs in large type. `info` is the table's JoinInfo (urls, gamePin,
// connectPin, qrSource); without one the card is empty.
import QtQuick

Rectangle {
    id: card

    property var info: null
    property string fontFamily: "PT Sans"

    implicitWidth: 560
    implicitHeight: column.implicitHeight + 48
    radius: 24
    color: "#E6181C20"
    border.color: "#9F626A"
    border.width: 3

    Column {
        id: column
        anchors.centerIn: parent
        width: card.width - 48
        spacing: 14

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Играйте с телефона"
            color: "#ECECEC"
            font.family: card.fontFamily
            font.pixelSize: 36
            font.bold: true
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Наведите камеру на код или откройте адрес в браузере"
            color: "#B2A7A7"
            font.family: card.fontFamily
            font.pixelSize: 22
        }
        Image {
            objectName: "joinQr"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 320)
            height: width
            source: card.info ? card.info.qrSource : ""
            sourceSize: Qt.size(width, height)
            smooth: false
            cache: false
        }
        Repeater {
            model: card.info ? card.info.urls : []
            Text {
                required property string modelData
                width: column.width
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                color: "#ECECEC"
                font.family: card.fontFamily
                font.pixelSize: 30
                elide: Text.ElideMiddle
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 32
            Repeater {
                model: card.info ? [{
                        "label": "PIN игры",
                        "pin": card.info.gamePin
                    }, {
                        "label": "PIN связи",
                        "pin": card.info.connectPin
                    }] : []
                Column {
                    required property var modelData
                    spacing: 2
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.label
                        color: "#B2A7A7"
                        font.family: card.fontFamily
                        font.pixelSize: 22
                    }
                    Text {
                        objectName: "joinPin"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.pin
                        color: "#FFFFFF"
                        font.family: card.fontFamily
                        font.pixelSize: 72
                        font.bold: true
                        font.letterSpacing: 6
                    }
                }
            }
        }
    }
}
