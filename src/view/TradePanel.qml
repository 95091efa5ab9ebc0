// The trade panel rObmen over the board: for each side its token, name,
// offered items (one column, or two when they do not fit), offered money and
// agreement band ("СОГЛАСЕН" green, "НЕ СОГЛАСЕН" red). It fades in and out
// over 0.3 s. Side 1's half is always half the panel's width.
import QtQuick

Item {
    id: panel

    // estatica::DealingsPanels; its `trade` holds the two sides.
    property var panels
    property string fontFamily: "PF BeauSans Pro"
    readonly property var trade: panels ? panels.trade : null
    readonly property bool shown: panels ? panels.tradeShown : false

    // Entry backgrounds by group 1..10.
    readonly property var itemColors: ["#5F814300", "#5FACE2EB", "#5FC10093", "#5FFF8809",
                                       "#5FB60000", "#5FFFEE09", "#5F00AA12", "#5F4300C1",
                                       "#5F8E8E8E", "#5F8E8E8E"]
    function itemColor(kvartal) {
        return kvartal >= 1 && kvartal <= 10 ? itemColors[kvartal - 1] : "transparent"
    }
    readonly property real rowHeight: 43
    // One column while the lines (the money line included) fit the list's height.
    function columnsFor(lines, listHeight) { return lines < listHeight / rowHeight ? 1 : 2 }

    objectName: "rObmen"
    width: 1200
    height: 760
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity {
        NumberAnimation { duration: 300 }
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "#F0141A1E"
        border.color: "#9F626A6B"
        border.width: 2
    }

    Row {
        anchors.fill: parent
        Repeater {
            model: 2
            delegate: Item {
                id: half
                readonly property int n: index + 1
                readonly property var side: panel.trade ? (n === 1 ? panel.trade.side1
                                                                   : panel.trade.side2) : null
                objectName: n === 1 ? "Layout7" : "Layout8"
                width: panel.width / 2
                height: panel.height

                Rectangle {
                    visible: half.n === 2
                    width: 2
                    height: parent.height - 48
                    y: 24
                    color: "#9F626A6B"
                }
                Image {
                    objectName: "imObmenPlayer" + half.n
                    x: 24
                    y: 24
                    width: 80
                    height: 80
                    source: Pictures.figure(half.side ? half.side.imageId : 0)
                    sourceSize: Fit.size(160, 160)
                    smooth: true
                }
                Text {
                    objectName: "tObmenPlayerName" + half.n
                    x: 120
                    y: 24
                    width: parent.width - 144
                    height: 80
                    verticalAlignment: Text.AlignVCenter
                    text: half.side ? half.side.playerName : ""
                    color: "white"
                    elide: Text.ElideRight
                    font.family: panel.fontFamily
                    font.pixelSize: 36
                    font.bold: true
                }
                GridView {
                    id: offers
                    objectName: "lbObmen" + half.n
                    readonly property int columns: panel.columnsFor(
                                                       half.side ? half.side.lineCount : 1, height)
                    x: 24
                    y: 124
                    width: parent.width - 48
                    height: 495
                    clip: true
                    cellWidth: width / columns
                    cellHeight: panel.rowHeight
                    model: half.side
                    delegate: Rectangle {
                        width: offers.cellWidth - 4
                        height: panel.rowHeight - 4
                        radius: 4
                        color: model.card ? "#5F8E8E8E" : panel.itemColor(model.kvartal)
                        Image {
                            x: 4
                            anchors.verticalCenter: parent.verticalCenter
                            width: 32
                            height: 32
                            source: Pictures.info(model.card ? 12 : model.kvartal + 1)
                            sourceSize: Fit.size(64, 64)
                        }
                        Text {
                            x: 44
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 48
                            text: model.name
                            color: "white"
                            elide: Text.ElideRight
                            font.family: panel.fontFamily
                            font.pixelSize: 19
                        }
                    }
                }
                Text {
                    objectName: "tObmenPlayerMoney" + half.n
                    x: 24
                    y: offers.y + offers.height + 12
                    width: parent.width - 48
                    height: 44
                    horizontalAlignment: Text.AlignHCenter
                    text: half.side ? half.side.moneyText : "0$"
                    color: "#FFFFEE09"
                    font.family: panel.fontFamily
                    font.pixelSize: 36
                    font.bold: true
                }
                Rectangle {
                    objectName: "rObmenOk" + half.n
                    readonly property bool agreed: half.side ? half.side.agreed : false
                    x: 24
                    y: parent.height - height - 24
                    width: parent.width - 48
                    height: 50
                    radius: 6
                    color: agreed ? "#4608ED00" : "#46ED0000"
                    Text {
                        objectName: "tObmenOk" + half.n
                        anchors.centerIn: parent
                        text: parent.agreed ? "СОГЛАСЕН" : "НЕ СОГЛАСЕН"
                        color: "white"
                        font.family: panel.fontFamily
                        font.pixelSize: 28
                        font.bold: true
                    }
                }
            }
        }
    }
}
