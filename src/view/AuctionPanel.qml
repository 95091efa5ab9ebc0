// The auction panel rAuktion over the whole inner area of the board. Its left
// column holds the title band "Аукцион", the lot's name on its group's colour,
// the countdown with its ring (full at the opening, shrinking to each end angle
// it is given) and the auction's picture; the right part holds the heading
// "СТАВКИ", the bid list (one row per bidder: token, name, latest bid) and
// under it the bidders the auction still waits for with their seconds left.
// It fades in over 0.3 s and out over 0.2 s.
import QtQuick
import QtQuick.Shapes
import Estatica.View

Item {
    id: panel

    // estatica::DealingsPanels; its `bids` is the bid list told by the dealings engine.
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
    // What the left column's bands are drawn on.
    readonly property color columnFill: "#CD070D0D"
    readonly property color columnUnder: Contrast.composed(columnFill, "#FF141A1E")

    objectName: "rAuktion"
    width: 1582
    height: 750
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity {
        NumberAnimation { duration: panel.shown ? 300 : 200 }
    }
    // The panel takes the clicks over what it covers.
    MouseArea { anchors.fill: parent; hoverEnabled: true }

    Rectangle {
        anchors.fill: parent
        radius: 3
        color: "#F0141A1E"
        clip: true
        // The second layer of the panel's fill.
        Weave {
            objectName: "Rectangle1"
            anchors.fill: parent
            opacity: 0.35
        }
    }

    Rectangle {
        id: column
        objectName: "Layout4"
        x: 0
        y: 0
        width: 450
        height: parent.height
        color: panel.columnFill

        Rectangle {
            objectName: "Rectangle2"
            x: 0
            y: 0
            width: parent.width
            height: 75
            color: "#05001720"
            Text {
                textFormat: Text.PlainText
                objectName: "tAuktionTitle"
                anchors.fill: parent
                text: "Аукцион"
                color: "white"
                font.family: panel.fontFamily
                font.pixelSize: 36
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        Rectangle {
            id: lotBand
            objectName: "rLotName"
            x: 0
            y: 75
            width: parent.width
            height: 54
            color: panel.lotColor(panel.panels ? panel.panels.lotKvartal : 0)
            Text {
                objectName: "tLotName"
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                text: panel.panels ? panel.panels.lotName : ""
                textFormat: Text.PlainText
                color: Contrast.onBand(lotBand.color, panel.columnUnder)
                font.family: panel.fontFamily
                font.pixelSize: 32
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 20
            }
        }
        Item {
            id: timer
            objectName: "tAukTimer"
            x: 120
            y: lotBand.y + lotBand.height + 15
            width: 210
            height: 210
            readonly property string text: panel.panels ? panel.panels.timerText : ""
            // Arc1: starts at the top (-90 degrees) and runs counter-clockwise over `sweep`.
            property real sweep: panel.sweepFor(panel.panels ? panel.panels.ringAngle : -360)
            Behavior on sweep {
                NumberAnimation {
                    duration: panel.panels ? panel.panels.ringMs : 0
                    easing.type: Easing.Linear
                }
            }
            // A shape, not a painted canvas: the ring is on the screen from the
            // opening, before the first tick changes it.
            Shape {
                objectName: "Circle2"
                anchors.fill: parent
                antialiasing: true
                ShapePath {
                    strokeColor: "#23A9A9A9"
                    strokeWidth: 7
                    fillColor: "transparent"
                    PathAngleArc {
                        centerX: 105; centerY: 105; radiusX: 100; radiusY: 100
                        startAngle: 0; sweepAngle: 360
                    }
                }
            }
            Shape {
                objectName: "Arc1"
                anchors.fill: parent
                antialiasing: true
                visible: timer.sweep > 0
                ShapePath {
                    strokeColor: "#FF70727E"
                    strokeWidth: 7
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathAngleArc {
                        centerX: 105; centerY: 105; radiusX: 100; radiusY: 100
                        startAngle: -90; sweepAngle: -timer.sweep
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "tAukTimerText"
                anchors.centerIn: parent
                text: timer.text
                color: "#FF7C7D80"
                font.family: panel.fontFamily
                font.pixelSize: timer.text.length > 2 ? 64 : 112
            }
        }
        Image {
            objectName: "Image25"
            x: 0
            y: parent.height - height
            width: 450
            height: 321
            source: "assets/auction.svg"
            sourceSize: Fit.size(450, 321)
            asynchronous: true
        }
    }

    Rectangle {
        id: bidsPart
        objectName: "Rectangle6"
        x: column.width
        y: 0
        width: parent.width - column.width
        height: parent.height
        color: "#23000000"

        Text {
            textFormat: Text.PlainText
            objectName: "tStavkiTitle"
            x: 100
            y: 0
            width: parent.width - 200
            height: 97
            text: "СТАВКИ"
            color: "#FFDDDDDD"
            font.family: panel.fontFamily
            font.pixelSize: 34
            verticalAlignment: Text.AlignVCenter
        }
        ListView {
            id: list
            objectName: "lbAuktion"
            x: 100
            y: 97
            width: parent.width - 200
            height: (awaitedText.visible ? awaitedText.y - 12 : parent.height - 20) - y
            clip: true
            spacing: 6
            model: panel.bids
            delegate: Rectangle {
                objectName: "bid" + model.playerId
                width: list.width
                height: 80
                radius: 6
                color: "#46283035"
                border.color: "#50888888"
                Image {
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 64
                    height: 64
                    source: Pictures.figure(model.imageId)
                    sourceSize: Fit.size(128, 128)
                    smooth: true
                }
                Text {
                    objectName: "bidName"
                    x: 92
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width / 2 - 92
                    text: model.name
                    textFormat: Text.PlainText
                    color: "white"
                    elide: Text.ElideRight
                    font.family: panel.fontFamily
                    font.pixelSize: 32
                }
                Text {
                    textFormat: Text.PlainText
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
            x: 100
            y: parent.height - height - 20
            width: parent.width - 200
            visible: panel.awaited.length > 0
            text: "Ждём ставку: " + panel.awaited.join(", ") + " — " +
                  (panel.panels ? panel.panels.awaitedSeconds : 0) + " с"
            textFormat: Text.PlainText
            color: "#FFFFEE09"
            elide: Text.ElideRight
            font.family: panel.fontFamily
            font.pixelSize: 28
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
