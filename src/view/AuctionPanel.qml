// The auction panel rAuktion over the board: the lot's name in its group's
// colour, the countdown with its shrinking ring, and the bid list (one entry
// per bidder: token, name, latest bid), and under it the bidders the auction
// still waits for with their seconds left. It fades in over 0.3 s and out over
// 0.2 s; the ring animates linearly to each end angle it is given.
import QtQuick

Item {
    id: panel

    // estatica::DealingsPanels; its `bids` is the engine's bid list.
    property var panels
    property string fontFamily: "PF BeauSans Pro"
    readonly property var bids: panels ? panels.bids : null
    readonly property bool shown: panels ? panels.auctionShown : false
    readonly property var awaited: panels ? panels.awaitedNames : []

    // Lot name colours by group 1..10.
    readonly property var lotColors: ["#9A814300", "#9AACE2EB", "#9AC10093", "#9AFF8809",
                                      "#9AB60000", "#9AFFEE09", "#9A00AA12", "#9A4300C1",
                                      "#9A2C8AFF", "#9A2C8AFF"]
    function lotColor(kvartal) {
        return kvartal >= 1 && kvartal <= 10 ? lotColors[kvartal - 1] : "#9A2C8AFF"
    }
    // The ring's sweep in degrees for an end angle (-360 or beyond: the full ring).
    function sweepFor(angle) { return Math.min(360, Math.abs(angle)) }

    objectName: "rAuktion"
    width: 920
    height: 780
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity {
        NumberAnimation { duration: panel.shown ? 300 : 200 }
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "#F0141A1E"
        border.color: "#9F626A6B"
        border.width: 2
    }

    Rectangle {
        id: lotBand
        objectName: "rLotName"
        x: 24
        y: 24
        width: parent.width - 48 - timer.width - 24
        height: 150
        radius: 6
        color: panel.lotColor(panel.panels ? panel.panels.lotKvartal : 0)
        Text {
            objectName: "tLotName"
            anchors.fill: parent
            anchors.margins: 12
            text: panel.panels ? panel.panels.lotName : ""
            color: "white"
            font.family: panel.fontFamily
            font.pixelSize: 44
            font.bold: true
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            fontSizeMode: Text.Fit
            minimumPixelSize: 20
        }
    }

    Item {
        id: timer
        objectName: "tAukTimer"
        x: parent.width - width - 24
        y: 24
        width: 150
        height: 150
        readonly property string text: panel.panels ? panel.panels.timerText : ""
        // Arc1: starts at the top (-90 degrees) and runs counter-clockwise over `sweep`.
        property real sweep: panel.sweepFor(panel.panels ? panel.panels.ringAngle : -360)
        Behavior on sweep {
            NumberAnimation {
                duration: panel.panels ? panel.panels.ringMs : 0
                easing.type: Easing.Linear
            }
        }
        onSweepChanged: ring.requestPaint()

        Canvas {
            id: ring
            objectName: "Arc1"
            anchors.fill: parent
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                const r = width / 2 - 8
                ctx.lineWidth = 10
                ctx.strokeStyle = "#40FFFFFF"
                ctx.beginPath()
                ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
                ctx.stroke()
                const start = -Math.PI / 2
                ctx.strokeStyle = "#FF2C8AFF"
                ctx.beginPath()
                ctx.arc(width / 2, height / 2, r, start, start - timer.sweep * Math.PI / 180, true)
                ctx.stroke()
            }
        }
        Text {
            objectName: "tAukTimerText"
            anchors.centerIn: parent
            text: timer.text
            color: "white"
            font.family: panel.fontFamily
            font.pixelSize: timer.text.length > 2 ? 34 : 56
            font.bold: true
        }
    }

    ListView {
        id: list
        objectName: "lbAuktion"
        x: 24
        y: lotBand.y + lotBand.height + 24
        width: parent.width - 48
        height: (awaitedText.visible ? awaitedText.y - 12 : parent.height - 24) - y
        clip: true
        spacing: 8
        model: panel.bids
        delegate: Rectangle {
            objectName: "bid" + model.playerId
            width: list.width
            height: 96
            radius: 6
            color: "#46283035"
            border.color: "#50888888"
            Image {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 76
                height: 76
                source: Pictures.figure(model.imageId)
                sourceSize: Fit.size(152, 152)
                smooth: true
            }
            Text {
                objectName: "bidName"
                x: 104
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width / 2 - 104
                text: model.name
                color: "white"
                elide: Text.ElideRight
                font.family: panel.fontFamily
                font.pixelSize: 32
            }
            Text {
                objectName: "textstavka"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                text: model.bidText
                color: "#FFFFEE09"
                font.family: panel.fontFamily
                font.pixelSize: 34
                font.bold: true
            }
        }
    }

    Text {
        id: awaitedText
        objectName: "tAukAwaited"
        x: 24
        y: parent.height - height - 24
        width: parent.width - 48
        visible: panel.awaited.length > 0
        text: "Ждём ставку: " + panel.awaited.join(", ") + " — " +
              (panel.panels ? panel.panels.awaitedSeconds : 0) + " с"
        color: "#FFFFEE09"
        elide: Text.ElideRight
        font.family: panel.fontFamily
        font.pixelSize: 28
        horizontalAlignment: Text.AlignHCenter
    }
}
