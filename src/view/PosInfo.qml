// The property information panel: the card of one board position as the
// information model holds it (name, price, the rent table of its kind with
// the row that applies now, building costs, mortgage, owner). A callout of
// 430 x 600 with its pointer at the bottom edge. Where it stands and how it
// slides in is the board's business.
import QtQuick
import Estatica.View

Item {
    id: panel

    // estatica::PosInfoModel.
    property var info: null
    property string fontFamily: "PF BeauSans Pro"

    readonly property color labelColor: "#FFF5F5F5"
    readonly property color valueColor: "#FF0090F6"
    readonly property color bandColor: info ? info.bandColor : "#AF006998"
    // The panel's lightest background, under the rent rows.
    readonly property color rowBackground: "#FF2E353A"
    // The row that applies now lies on a bar of its group's colour, its texts in
    // white or near-black, whichever reads better on that colour.
    readonly property color highlightBar: Qt.alpha(bandColor, 1)
    readonly property color highlightColor: Contrast.onBand(highlightBar, rowBackground)

    objectName: "cpPosInfo"
    width: 430
    height: 600

    function rowColor(row, highlighted, normal) { return row === highlighted ? highlightColor : normal }

    // Its drop shadow, distance 3 at 70 degrees, soft: of the panel and its pointer.
    readonly property real shadowDx: 3 * Math.cos(70 * Math.PI / 180)
    readonly property real shadowDy: 3 * Math.sin(70 * Math.PI / 180)
    RectGlow {
        objectName: "posInfoShadow"
        x: panel.shadowDx
        y: panel.shadowDy
        width: panel.width
        height: panel.height
        glowRadius: 12
        cornerRadius: 5 + glowRadius
        color: "#FF000000"
    }
    RectGlow {
        width: 26
        height: 26
        rotation: 45
        x: (panel.width - width) / 2 + panel.shadowDx
        y: panel.height - height / 2 - 2 + panel.shadowDy
        glowRadius: 12
        color: "#FF000000"
    }
    Item {
        id: body
        anchors.fill: parent
        // The pointer, under the bottom edge's middle.
        Rectangle {
            width: 26
            height: 26
            rotation: 45
            x: (parent.width - width) / 2
            y: parent.height - height / 2 - 2
            color: "#FF2A3034"
            border.color: "#4B9B9B9B"
            border.width: 1.5
        }
        Rectangle {
            id: background
            anchors.fill: parent
            radius: 5
            border.color: "#4B9B9B9B"
            border.width: 1.5
            gradient: Gradient {
                GradientStop { position: 0; color: panel.rowBackground }
                GradientStop { position: 1; color: "#FF1C2125" }
            }
        }
        // The tiled fill: a fine weave over the gradient.
        Weave {
            anchors.fill: parent
            anchors.margins: 2
            opacity: 0.08
        }
    }

    Rectangle {
        id: rPosInfoFon
        objectName: "rPosInfoFon"
        x: 0
        y: 0
        width: parent.width
        height: 185
        radius: 5
        color: panel.bandColor
        border.color: "#2D878787"
        clip: true
        // Square bottom corners.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
        // The group's letter, as on the board's fields.
        Rectangle {
            objectName: "rPosInfoMark"
            visible: panel.info ? panel.info.groupMark !== "" : false
            x: parent.width - width - 18
            y: parent.height - height - 14
            width: 44
            height: 44
            radius: 22
            color: Qt.alpha(panel.bandColor, 1)
            border.color: "#80FFFFFF"
            border.width: 2
            Text {
                textFormat: Text.PlainText
                objectName: "tPosInfoMark"
                anchors.centerIn: parent
                text: panel.info ? panel.info.groupMark : ""
                font.family: panel.fontFamily
                font.pixelSize: 26
                font.weight: Font.Bold
                color: Contrast.onBand(parent.color, "black")
            }
        }
        Image {
            objectName: "imPosInfoType"
            x: 15
            y: 15
            width: 155
            height: 155
            source: Pictures.info(panel.info ? panel.info.picture : 13)
            sourceSize: Fit.size(310, 310)
            smooth: true
        }
        Rectangle {
            objectName: "rInfoZalog"
            x: 297
            y: 26
            width: 177
            height: 41
            rotation: 45
            color: "#FFE50000"
            visible: panel.info ? panel.info.mortgaged : false
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "В залоге"
                font.family: panel.fontFamily
                font.pixelSize: 20
                font.weight: Font.Bold
                color: "white"
            }
        }
    }

    Rectangle {
        id: nameBand
        y: rPosInfoFon.height
        width: parent.width
        height: 50
        color: "#64616161"
        border.color: "#46515151"
        Text {
            textFormat: Text.PlainText
            objectName: "tPosInfoName"
            anchors.fill: parent
            anchors.leftMargin: 30
            anchors.rightMargin: 30
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: panel.info ? panel.info.name : ""
            font.family: panel.fontFamily
            font.pixelSize: 23
            color: "white"
        }
    }

    // One row of a rent table: a label on the left, a value on the right.
    component InfoRow: Item {
        property alias label: labelText.text
        property alias value: valueText.text
        property string labelName
        property string valueName
        property color labelColor: panel.labelColor
        property color valueColor: panel.valueColor
        // The row that applies now.
        readonly property bool lit: Qt.colorEqual(labelColor, panel.highlightColor) &&
                                    !Qt.colorEqual(labelColor, panel.labelColor)
        width: tables.width
        height: 33
        Rectangle {
            objectName: parent.labelName !== "" ? parent.labelName + "Bar" : ""
            visible: parent.lit
            x: -10
            width: parent.width + 20
            height: parent.height
            radius: 4
            color: panel.highlightBar
        }
        Text {
            textFormat: Text.PlainText
            id: labelText
            objectName: parent.labelName
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            font.family: panel.fontFamily
            font.pixelSize: 19
            color: parent.labelColor
        }
        Text {
            textFormat: Text.PlainText
            id: valueText
            objectName: parent.valueName
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            font.family: panel.fontFamily
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: parent.valueColor
        }
    }

    Item {
        id: tables
        x: 30
        y: nameBand.y + nameBand.height + 8
        width: parent.width - 60
        height: bottomRow.y - y - 4
        readonly property string kind: panel.info ? panel.info.table : "street"

        Column {
            id: streetTable
            objectName: "lPosInfoStreet"
            visible: tables.kind === "street"
            readonly property var v: panel.info ? panel.info.streetValues : []
            readonly property int hi: panel.info ? panel.info.streetRow : -1
            Repeater {
                model: [["Text80", "РЕНТА без строений", "tBuyInfoLevelEmpty"],
                        ["Text81", " - 1 дом", "tBuyInfoLevel1"],
                        ["Text82", " - 2 дома", "tBuyInfoLevel2"],
                        ["Text83", " - 3 дома", "tBuyInfoLevel3"],
                        ["Text84", " - 4 дома", "tBuyInfoLevel4"],
                        ["Text85", "РЕНТА с отелем", "tBuyInfoLevelHotel"],
                        ["Text86", "Постройка дома", "tBuyInfoCostHome"],
                        ["Text87", "Постройка отеля", "tBuyInfoCostHotel"],
                        ["Text88", "Залог", "tBuyInfoZalog"]]
                delegate: InfoRow {
                    required property var modelData
                    required property int index
                    labelName: modelData[0]
                    label: modelData[1]
                    valueName: modelData[2]
                    value: streetTable.v.length > index ? streetTable.v[index] : ""
                    labelColor: panel.rowColor(index, streetTable.hi, panel.labelColor)
                    valueColor: panel.rowColor(index, streetTable.hi, panel.valueColor)
                    height: 33.5
                }
            }
        }
        Column {
            id: stationTable
            objectName: "lPosInfoVokzal"
            visible: tables.kind === "vokzal"
            readonly property var v: panel.info ? panel.info.stationValues : []
            readonly property int hi: panel.info ? panel.info.stationRow : -1
            InfoRow { labelName: "Text94"; label: "РЕНТА"; height: 50 }
            Repeater {
                model: [["Text95", " - 1 вокзал", "tBuyVokzalLevel1"],
                        ["Text96", " - 2 вокзала", "tBuyVokzalLevel2"],
                        ["Text97", " - 3 вокзала", "tBuyVokzalLevel3"],
                        ["Text98", " - 4 вокзала", "tBuyVokzalLevel4"]]
                delegate: InfoRow {
                    required property var modelData
                    required property int index
                    labelName: modelData[0]
                    label: modelData[1]
                    valueName: modelData[2]
                    value: stationTable.v.length > index ? stationTable.v[index] : ""
                    labelColor: panel.rowColor(index, stationTable.hi, panel.labelColor)
                    valueColor: panel.rowColor(index, stationTable.hi, panel.valueColor)
                    height: 46
                }
            }
            InfoRow {
                labelName: "Text99"
                label: "Залог"
                valueName: "tBuyVokzalZalog"
                value: stationTable.v.length > 4 ? stationTable.v[4] : ""
                height: 60
            }
        }
        Column {
            id: utilityTable
            objectName: "lPosInfoJKH"
            visible: tables.kind === "jkh"
            readonly property int hi: panel.info ? panel.info.utilityRow : -1
            InfoRow { labelName: "Text93"; label: "РЕНТА"; height: 60 }
            InfoRow {
                labelName: "Text91"
                label: " - 1 компания"
                valueName: "Text92"
                value: "x4"
                labelColor: panel.rowColor(0, utilityTable.hi, panel.labelColor)
                valueColor: panel.rowColor(0, utilityTable.hi, panel.valueColor)
                height: 60
            }
            InfoRow {
                labelName: "Text90"
                label: " - 2 компании"
                valueName: "Text89"
                value: "x10"
                labelColor: panel.rowColor(1, utilityTable.hi, panel.labelColor)
                valueColor: panel.rowColor(1, utilityTable.hi, panel.valueColor)
                height: 60
            }
            InfoRow {
                labelName: "Text78"
                label: "Залог"
                valueName: "tBuyJkhZalog"
                value: panel.info ? panel.info.utilityMortgage : ""
                height: 90
            }
        }
    }

    Item {
        id: bottomRow
        y: parent.height - height
        width: parent.width
        height: 50
        readonly property bool owned: panel.info ? panel.info.owned : false
        Rectangle {
            objectName: "rInfoPrenadl"
            anchors.fill: parent
            color: panel.info ? panel.info.ownerColor : "#D2616161"
            opacity: 0.5
            radius: 5
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: parent.radius
                color: parent.color
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "Text100"
            visible: !bottomRow.owned
            x: 30
            anchors.verticalCenter: parent.verticalCenter
            text: "Купить"
            font.family: panel.fontFamily
            font.pixelSize: 21
            color: "#FFEAEAEA"
        }
        Text {
            textFormat: Text.PlainText
            objectName: "tPosInfoBuy"
            visible: !bottomRow.owned
            x: parent.width - width - 30
            width: 180
            height: 40
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            text: panel.info ? panel.info.price : ""
            font.family: panel.fontFamily
            font.pixelSize: 23
            font.weight: Font.Bold
            color: "#FF00B619"
        }
        Text {
            textFormat: Text.PlainText
            objectName: "tInfoPrenadl"
            visible: bottomRow.owned
            x: 30
            anchors.verticalCenter: parent.verticalCenter
            text: "Принадлежит:"
            font.family: panel.fontFamily
            font.pixelSize: 21
            color: "#FFEAEAEA"
        }
        Image {
            objectName: "imPosInfoLogo"
            x: 282
            y: 5
            width: 39
            height: 40
            visible: bottomRow.owned && panel.info && panel.info.ownerImageId >= 0
            source: visible ? Pictures.figure(panel.info.ownerImageId) : ""
            sourceSize: Fit.size(80, 80)
            smooth: true
        }
    }
}
