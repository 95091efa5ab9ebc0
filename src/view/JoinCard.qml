// The join card of the splash and lobby screens: the QR code that opens the
// phone controller with both PINs, the page's addresses for typing, and the
// two PINs in large type. `info` is the table's JoinInfo (urls, gamePin,
// connectPin, qrSource); without one the card is empty. A wide place puts the
// code beside the texts, a tall one above them.
import QtQuick

Rectangle {
    id: card

    property var info: null
    property string fontFamily: "PT Sans"
    readonly property bool wide: width > height * 1.3
    readonly property real pad: 20
    // Type grows with the card, so it reads from across the room.
    readonly property real unit: wide ? height / 14 : width / 20

    implicitWidth: 560
    implicitHeight: 760
    radius: 24
    color: "#E6181C20"
    border.color: "#9F626A"
    border.width: 3

    Image {
        id: qr
        objectName: "joinQr"
        // Placed by bindings, not anchors: an anchor dropped when the card turns wide
        // would not give the x binding back.
        x: card.wide ? card.pad : (card.width - width) / 2
        y: card.wide ? (card.height - height) / 2 : card.pad
        width: card.wide ? Math.min(card.height - 2 * card.pad, card.width * 0.42)
                         : Math.min(card.width - 2 * card.pad, card.height * 0.45)
        height: width
        source: card.info ? card.info.qrSource : ""
        sourceSize: Fit.size(width, height)
        smooth: false
        cache: false
    }

    Column {
        id: texts
        x: card.wide ? qr.x + qr.width + card.pad : card.pad
        y: card.wide ? (card.height - height) / 2 : qr.y + qr.height + card.pad / 2
        width: card.wide ? card.width - x - card.pad : card.width - 2 * card.pad
        spacing: card.unit * 0.25

        Text {
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: card.wide ? Text.AlignLeft : Text.AlignHCenter
            text: "Играйте с телефона"
            color: "#ECECEC"
            font.family: card.fontFamily
            font.pixelSize: card.unit * 1.2
            font.bold: true
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: card.wide ? Text.AlignLeft : Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Наведите камеру на код или откройте адрес в браузере:"
            color: "#B2A7A7"
            font.family: card.fontFamily
            font.pixelSize: card.unit * 0.7
        }
        Repeater {
            model: card.info ? card.info.urls.slice(0, 3) : []
            Text {
                textFormat: Text.PlainText
                objectName: "joinUrl"
                required property string modelData
                width: texts.width
                horizontalAlignment: card.wide ? Text.AlignLeft : Text.AlignHCenter
                text: modelData
                color: "#ECECEC"
                font.family: card.fontFamily
                font.pixelSize: card.unit
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 12
            }
        }
        Row {
            spacing: card.unit
            x: card.wide ? 0 : (texts.width - width) / 2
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
                    Text {
                        textFormat: Text.PlainText
                        text: modelData.label
                        color: "#B2A7A7"
                        font.family: card.fontFamily
                        font.pixelSize: card.unit * 0.7
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "joinPin"
                        text: modelData.pin
                        color: "#FFFFFF"
                        font.family: card.fontFamily
                        font.pixelSize: card.unit * 2.2
                        font.bold: true
                        font.letterSpacing: card.unit * 0.15
                    }
                }
            }
        }
    }
}
