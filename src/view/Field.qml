// One field of the board: the tile, the group band with its buildings, the
// texts, the icon, the owner strip and the two separator lines.
import QtQuick
import Estatica.View

Item {
    id: fieldItem

    // The BoardField of this position (from the board model).
    property var field
    // Family of every text on the board.
    property string fontFamily: "PF BeauSans Pro"

    readonly property int pos: field ? field.pos : 0
    readonly property string side: field ? field.side : "bottom"
    readonly property bool column: side === "left" || side === "right"
    readonly property bool hasBand: field ? field.hasBand : false
    readonly property int bandDepth: 32
    readonly property int buildings: field ? field.buildings : 0

    // The part of the field left for the texts and the icon (without the band).
    readonly property rect body: {
        if (!hasBand)
            return Qt.rect(0, 0, width, height)
        switch (side) {
        case "bottom": return Qt.rect(0, bandDepth, width, height - bandDepth)
        case "top": return Qt.rect(0, 0, width, height - bandDepth)
        case "left": return Qt.rect(0, 0, width - bandDepth, height)
        default: return Qt.rect(bandDepth, 0, width - bandDepth, height)
        }
    }

    objectName: "lPos" + pos

    // The tile.
    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: 2
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#E6262E33" }
            GradientStop { position: 1.0; color: "#E61B2126" }
        }
    }

    // Separators: one across the field's start edge, one along its inner edge.
    Rectangle {
        objectName: "Line" + (2 * fieldItem.pos + 1)
        color: "#9F626A6B"
        x: 0
        y: 0
        width: fieldItem.column ? fieldItem.width : 1
        height: fieldItem.column ? 1 : fieldItem.height
    }
    Rectangle {
        objectName: "Line" + (2 * fieldItem.pos + 2)
        color: "#9F626A6B"
        x: fieldItem.side === "left" ? fieldItem.width - 1 : 0
        y: fieldItem.side === "bottom" ? 0 : (fieldItem.side === "top" ? fieldItem.height - 1 : 0)
        width: fieldItem.column ? 1 : fieldItem.width
        height: fieldItem.column ? fieldItem.height : 1
    }

    // The group band along the inner edge, holding the houses or the hotel.
    Rectangle {
        id: band
        visible: fieldItem.hasBand
        objectName: fieldItem.hasBand ? "rPos" + fieldItem.pos : ""
        color: fieldItem.field ? fieldItem.field.bandColor : "transparent"
        opacity: fieldItem.field ? fieldItem.field.bandOpacity : 1
        border.color: "#9F626A6B"
        border.width: 1
        x: fieldItem.side === "left" ? fieldItem.width - fieldItem.bandDepth : 0
        y: fieldItem.side === "top" ? fieldItem.height - fieldItem.bandDepth : 0
        width: fieldItem.column ? fieldItem.bandDepth : fieldItem.width
        height: fieldItem.column ? fieldItem.height : fieldItem.bandDepth

        Repeater {
            model: fieldItem.buildings >= 1 && fieldItem.buildings <= 4 ? fieldItem.buildings : 0
            delegate: Image {
                objectName: "homenapole" + fieldItem.pos + (index + 1)
                width: 30
                height: 30
                // Houses restored after a hotel sale stand at the column's edge.
                x: fieldItem.column ? (fieldItem.field && fieldItem.field.housesRestored ? 0 : 3)
                                    : 33 * index
                y: fieldItem.column ? 33 * index : 0
                source: Pictures.info(0)
                sourceSize: Fit.size(60, 60)
                asynchronous: true
                smooth: true
            }
        }
        Repeater {
            model: fieldItem.buildings === 5 ? 1 : 0
            delegate: Image {
                objectName: "hotelnapole" + fieldItem.pos
                width: 30
                height: 30
                x: fieldItem.column ? 0 : band.width / 2 - 15
                y: fieldItem.column ? band.height / 2 - 15 : 0
                source: Pictures.info(1)
                sourceSize: Fit.size(60, 60)
                asynchronous: true
                smooth: true
            }
        }
    }

    // Texts and the icon inside the body. From the inner edge outwards: the
    // name, the icon, the price; the top strip is the bottom strip mirrored, so
    // on both strips the price sits at the outer edge, where a token standing
    // on the field leaves it readable.
    Item {
        id: content
        x: fieldItem.body.x
        y: fieldItem.body.y
        width: fieldItem.body.width
        height: fieldItem.body.height
        readonly property bool pictureOnly: fieldItem.field ? fieldItem.field.name === "" : false
        readonly property bool hasIcon: fieldItem.field ? fieldItem.field.icon !== "" : false
        readonly property bool isTax: fieldItem.field ? fieldItem.field.kind === "tax" : false
        readonly property bool flipped: fieldItem.side === "top"
        // Room between the price and the field's edge: on the strips clear of
        // the owner strip; in the columns the price hugs the bottom edge (its
        // box, not its glyphs, reaches 2 past it), so that its digits stay
        // below a token standing on the field.
        readonly property real outerMargin: fieldItem.column
                                            ? -2
                                            : (fieldItem.field && fieldItem.field.hasStrip ? 9 : 6)
        // The free room between the name and the price, for the icon.
        readonly property real freeTop: flipped ? priceText.y + priceText.height
                                                : nameText.y + nameText.height
        readonly property real freeBottom: flipped ? nameText.y : priceText.y

        Text {
            textFormat: Text.PlainText
            id: nameText
            objectName: "name" + fieldItem.pos
            visible: text !== ""
            text: fieldItem.field ? fieldItem.field.name : ""
            x: 6
            y: content.flipped ? parent.height - 6 - height : 6
            width: parent.width - 12
            height: text !== "" ? implicitHeight : 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font.family: fieldItem.fontFamily
            font.pixelSize: 18
            font.weight: Font.DemiBold
            lineHeight: 0.92
            color: "#FFCCCCCC"
        }

        Image {
            id: icon
            visible: content.hasIcon
            source: content.hasIcon ? "assets/" + fieldItem.field.icon : ""
            readonly property real room: content.pictureOnly
                                         ? Math.min(parent.width, parent.height) - 12
                                         : Math.min(parent.width - 24,
                                                    content.freeBottom - content.freeTop - 6)
            width: Math.max(0, room)
            height: width
            anchors.horizontalCenter: parent.horizontalCenter
            y: content.pictureOnly ? (parent.height - height) / 2
                                   : content.freeTop + (content.freeBottom - content.freeTop - height) / 2
            sourceSize: Fit.size(192, 192)
            asynchronous: true
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
        }

        Text {
            textFormat: Text.PlainText
            id: priceText
            objectName: "price" + fieldItem.pos
            text: fieldItem.field ? fieldItem.field.priceText : ""
            visible: text !== ""
            height: text !== "" ? 26 : 0
            anchors.horizontalCenter: parent.horizontalCenter
            y: content.flipped ? content.outerMargin : parent.height - height - content.outerMargin
            verticalAlignment: Text.AlignVCenter
            font.family: fieldItem.fontFamily
            font.pixelSize: 21
            font.weight: Font.Bold
            color: content.isTax ? "#FFF04A00" : "#FFADB9B6"
        }

        // The group's letter on a disc of its colour, beside the price: the groups
        // tell apart without their colours.
        Rectangle {
            readonly property string mark: fieldItem.field ? fieldItem.field.groupMark : ""
            objectName: mark !== "" ? "rGroupMark" + fieldItem.pos : ""
            visible: mark !== ""
            width: 24
            height: 24
            radius: 12
            x: parent.width - width - 5
            y: priceText.y + (priceText.height - height) / 2
            color: fieldItem.field ? Qt.alpha(fieldItem.field.bandColor, 1) : "transparent"
            border.color: "#66000000"
            Text {
                textFormat: Text.PlainText
                objectName: "mark"
                anchors.centerIn: parent
                text: parent.mark
                font.family: fieldItem.fontFamily
                font.pixelSize: 15
                font.weight: Font.Bold
                color: Contrast.onBand(parent.color, "black")
            }
        }
    }

    // A soft wash of the owner's colour along the outer edge, so that who owns
    // the field reads from across the room; the strip itself stays as designed.
    Rectangle {
        readonly property bool owned: fieldItem.field ? fieldItem.field.hasStrip
                                                        && !Qt.colorEqual(fieldItem.field.ownerColor, "#FFC6C6C6")
                                                      : false
        visible: owned
        readonly property real depth: 30
        x: fieldItem.side === "right" ? fieldItem.width - depth : 0
        y: fieldItem.side === "bottom" ? fieldItem.height - depth : 0
        width: fieldItem.column ? depth : fieldItem.width
        height: fieldItem.column ? fieldItem.height : depth
        gradient: Gradient {
            orientation: fieldItem.column ? Gradient.Horizontal : Gradient.Vertical
            GradientStop {
                position: 0.0
                color: fieldItem.side === "top" || fieldItem.side === "left"
                       ? Qt.alpha(fieldItem.field ? fieldItem.field.ownerColor : "black", 0.6)
                       : "transparent"
            }
            GradientStop {
                position: 1.0
                color: fieldItem.side === "bottom" || fieldItem.side === "right"
                       ? Qt.alpha(fieldItem.field ? fieldItem.field.ownerColor : "black", 0.6)
                       : "transparent"
            }
        }
    }

    // The owner strip along the outer edge: 3 deep, 20 free at both ends.
    Rectangle {
        readonly property bool exists: fieldItem.field ? fieldItem.field.hasStrip : false
        visible: exists
        objectName: exists ? "rPlCol" + fieldItem.pos : ""
        color: fieldItem.field ? fieldItem.field.ownerColor : "#FFC6C6C6"
        x: fieldItem.column ? (fieldItem.side === "left" ? 0 : fieldItem.width - 3) : 20
        y: fieldItem.column ? 20 : (fieldItem.side === "bottom" ? fieldItem.height - 3 : 0)
        width: fieldItem.column ? 3 : fieldItem.width - 40
        height: fieldItem.column ? fieldItem.height - 40 : 3
    }
}
