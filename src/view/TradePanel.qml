// The trade panel rObmen over the whole inner area of the board: the heading
// "Обмен", and for each side its head band (token and name), its money band
// ("Деньги:" and the amount offered), its offered items (one column, or two
// when they do not fit) and its agreement band ("СОГЛАСЕН" green,
// "НЕ СОГЛАСЕН" red); two arrows between the sides. It fades in and out over
// 0.3 s. Side 1's half (Layout7) is always half the panel's width.
import QtQuick
import Estatica.View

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
    // What a side's entries are drawn on.
    readonly property color sideUnder: Contrast.composed("#325A5A5A", "#FF141A1E")
    // The street group's letter of an entry (cards and the other kinds: none).
    readonly property var groupMarks: ["А", "Б", "В", "Г", "Д", "Е", "Ж", "З"]
    function groupMark(kvartal) { return kvartal >= 1 && kvartal <= 8 ? groupMarks[kvartal - 1] : "" }

    objectName: "rObmen"
    width: 1582
    height: 750
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity {
        NumberAnimation { duration: 300 }
    }
    // The panel takes the clicks over what it covers.
    MouseArea { anchors.fill: parent; hoverEnabled: true }

    Rectangle {
        anchors.fill: parent
        radius: 3
        color: "#F0141A1E"
        clip: true
        Weave {
            anchors.fill: parent
            opacity: 0.35
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "tObmenTitle"
        x: 0
        y: 0
        width: parent.width
        height: 50
        text: "Обмен"
        color: "#FFE5E5E5"
        font.family: panel.fontFamily
        font.pixelSize: 32
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    Repeater {
        model: 2
        delegate: Item {
            id: half
            required property int index
            readonly property int n: index + 1
            readonly property var side: panel.trade ? (n === 1 ? panel.trade.side1 : panel.trade.side2)
                                                    : null
            objectName: n === 1 ? "Layout7" : "Layout6"
            x: n === 1 ? 0 : panel.width / 2
            width: n === 1 ? panel.width / 2 : panel.width - panel.width / 2
            height: panel.height

            // The side's background: 50 from the panel's outer edge, 20 above its
            // bottom, and clear of the arrows in the middle.
            Rectangle {
                id: sideBox
                x: half.n === 1 ? 50 : 40
                y: 50
                width: half.width - 90
                height: half.height - y - 20
                radius: 3
                color: "#325A5A5A"

                Rectangle {
                    id: head
                    objectName: "rObmenHead" + half.n
                    x: 0
                    y: 0
                    width: parent.width
                    height: 85
                    color: "#7D202020"
                    Image {
                        objectName: "imObmenPlayer" + half.n
                        x: 14
                        y: (parent.height - height) / 2
                        width: 71
                        height: 71
                        source: Pictures.figure(half.side ? half.side.imageId : 0)
                        sourceSize: Fit.size(142, 142)
                        smooth: true
                    }
                    Text {
                        objectName: "tObmenPlayerName" + half.n
                        x: 100
                        width: parent.width - 114
                        height: parent.height
                        verticalAlignment: Text.AlignVCenter
                        text: half.side ? half.side.playerName : ""
                        textFormat: Text.PlainText
                        color: "#FFE0E0E0"
                        elide: Text.ElideRight
                        font.family: panel.fontFamily
                        font.pixelSize: 23
                    }
                }
                Rectangle {
                    id: moneyBand
                    objectName: "rObmenMoney" + half.n
                    x: 0
                    y: head.height
                    width: parent.width
                    height: 50
                    color: "#64000000"
                    Text {
                        textFormat: Text.PlainText
                        objectName: "tObmenMoneyLabel" + half.n
                        x: 14
                        height: parent.height
                        text: half.n === 1 ? "Деньги: " : "Деньги:"
                        color: "#FFE0E0E0"
                        font.family: panel.fontFamily
                        font.pixelSize: 23
                        verticalAlignment: Text.AlignVCenter
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "tObmenPlayerMoney" + half.n
                        x: 120
                        width: parent.width - 134
                        height: parent.height
                        text: half.side ? half.side.moneyText : "0$"
                        color: "#FF0CFF14"
                        font.family: panel.fontFamily
                        font.pixelSize: 23
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                GridView {
                    id: offers
                    objectName: "lbObmen" + half.n
                    readonly property int columns: panel.columnsFor(half.side ? half.side.lineCount : 1,
                                                                    height)
                    x: 10
                    y: moneyBand.y + moneyBand.height
                    width: parent.width - 20
                    height: 495
                    clip: true
                    cellWidth: width / columns
                    cellHeight: panel.rowHeight
                    model: half.side
                    delegate: Rectangle {
                        id: entry
                        width: offers.cellWidth - 4
                        height: panel.rowHeight - 4
                        radius: 4
                        color: model.card ? "#5F8E8E8E" : panel.itemColor(model.kvartal)
                        readonly property string mark: model.card ? "" : panel.groupMark(model.kvartal)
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
                            width: parent.width - 48 - (entry.mark !== "" ? 30 : 0)
                            text: model.name
                            textFormat: Text.PlainText
                            color: Contrast.onBand(entry.color, panel.sideUnder)
                            elide: Text.ElideRight
                            font.family: panel.fontFamily
                            font.pixelSize: 19
                        }
                        // The group's letter, as on the board.
                        Text {
                            textFormat: Text.PlainText
                            objectName: "mark"
                            visible: entry.mark !== ""
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.mark
                            color: Contrast.onBand(entry.color, panel.sideUnder)
                            font.family: panel.fontFamily
                            font.pixelSize: 17
                            font.bold: true
                        }
                    }
                }
                Rectangle {
                    objectName: "rObmenOk" + half.n
                    readonly property bool agreed: half.side ? half.side.agreed : false
                    x: 0
                    y: parent.height - height
                    width: parent.width
                    height: 50
                    radius: 3
                    color: agreed ? "#4608ED00" : "#46ED0000"
                    Text {
                        textFormat: Text.PlainText
                        objectName: "tObmenOk" + half.n
                        anchors.centerIn: parent
                        text: parent.agreed ? "СОГЛАСЕН" : "НЕ СОГЛАСЕН"
                        color: "white"
                        opacity: 0.7
                        font.family: panel.fontFamily
                        font.pixelSize: 23
                    }
                }
            }
        }
    }

    // The two arrows between the sides: what each side gives goes to the other.
    Column {
        objectName: "lObmenArrows"
        x: (panel.width - width) / 2
        y: (panel.height - height) / 2
        spacing: 16
        Image {
            objectName: "imObmenArrow1"
            width: 47
            height: 50
            source: "assets/arrow.svg"
            sourceSize: Fit.size(47, 50)
        }
        Image {
            objectName: "imObmenArrow2"
            width: 47
            height: 50
            mirror: true
            source: "assets/arrow.svg"
            sourceSize: Fit.size(47, 50)
        }
    }
}
