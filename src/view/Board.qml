// The table's main screen: the board of 40 fields around the inner area
// (dice, player panels, prison), the tokens and the hidden overlays. Sizes
// are design units of a 1920 x 1070 client area; `lAllLays` is scaled by the
// inverse of the display scale so the board keeps its size in device pixels.
// Everything shown comes from the two models; nothing is read back from here.
import QtQuick
import QtQuick.Window

Item {
    id: root

    // estatica::BoardModel and estatica::PlayersModel.
    property var boardModel
    property var playersModel
    // estatica::ScreensModel and estatica::LobbyModel of the lobby screen.
    property var screensModel: null
    property var lobbyModel: null
    // The join card's content (JoinInfo); null in the view tests.
    property var joinInfo: null
    // estatica::DealingsPanels: what the auction and trade panels show (none: both hidden).
    property var dealingsPanels: null
    // The display scale factor (device pixels per logical pixel).
    property real displayScale: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    // Every text asks for the design family; the application maps it to an
    // installed font when it is missing.
    readonly property string fontFamily: "PF BeauSans Pro"
    // Faces shown by the dice while they rest.
    readonly property int cubeOne: boardModel ? boardModel.cubeOne : 3
    readonly property int cubeTwo: boardModel ? boardModel.cubeTwo : 5
    // Depth of the group band a walking token keeps clear of.
    readonly property real bandDepth: 32

    readonly property real stripHeight: 160
    readonly property real tokenSize: 85

    // Place of field n in board (rPole) coordinates; mirrors the layout below.
    function fieldRect(n) {
        const fw = rPole.width / 14
        const colW = lPos20.width + 32
        const colH = rPole.height - 2 * stripHeight
        const fh = colH / 6
        if (n <= 13)
            return Qt.rect((13 - n) * fw, rPole.height - stripHeight, fw, stripHeight)
        if (n <= 19)
            return Qt.rect(0, stripHeight + (19 - n) * fh, colW, fh)
        if (n <= 33)
            return Qt.rect((n - 20) * fw, 0, fw, stripHeight)
        return Qt.rect(rPole.width - colW, stripHeight + (n - 34) * fh, colW, fh)
    }
    // A token stands centred on its field, or in its prison cell. After a walk
    // it keeps clear of the band on the columns (and on the start field).
    function tokenX(player) {
        if (!player)
            return 0
        if (player.inPrison)
            return (tokenSize + 10) * player.prisonCell + 15
        const n = player.tokenPos
        const r = fieldRect(n)
        if (player.walked && n >= 14 && n <= 19)
            return (r.width - tokenSize - bandDepth) / 2 + r.x
        if (player.walked && (n >= 34 || n === 0))
            return (r.width - tokenSize + bandDepth) / 2 + r.x
        return (r.width - tokenSize) / 2 + r.x
    }
    function tokenY(player) {
        if (!player)
            return 0
        if (player.inPrison)
            return lPrison.height - tokenSize - 10
        const r = fieldRect(player.tokenPos)
        return (r.height - tokenSize) / 2 + r.y
    }
    function fieldOf(n) { return boardModel ? boardModel.field(n) : null }
    function playerOf(id) { return playersModel ? playersModel.player(id) : null }

    Item {
        id: lAllLays
        objectName: "lAllLays"
        transformOrigin: Item.TopLeft
        scale: 1 / root.displayScale
        width: root.width * root.displayScale
        height: root.height * root.displayScale

        Rectangle {
            id: rPole
            objectName: "rPole"
            anchors.fill: parent
            color: "black"

            Image {
                objectName: "Image1"
                anchors.fill: parent
                source: "assets/board.svg"
                sourceSize: Qt.size(1920, 1070)
                asynchronous: true
                fillMode: Image.Stretch
            }

            Item {
                id: lTop
                objectName: "lTop"
                x: 0
                y: 0
                width: parent.width
                height: root.stripHeight
                Field {
                    id: lPos20
                    field: root.fieldOf(20)
                    x: 0
                    width: lTop.width / 14
                    height: lTop.height
                }
                Repeater {
                    model: 13
                    delegate: Field {
                        field: root.fieldOf(21 + index)
                        x: (index + 1) * lTop.width / 14
                        width: lTop.width / 14
                        height: lTop.height
                    }
                }
            }

            Item {
                id: lBottom
                objectName: "lBottom"
                x: 0
                y: parent.height - height
                width: parent.width
                height: root.stripHeight
                Repeater {
                    model: 14
                    delegate: Field {
                        field: root.fieldOf(13 - index)
                        x: index * lBottom.width / 14
                        width: lBottom.width / 14
                        height: lBottom.height
                    }
                }
            }

            // The columns are as wide as the corner field plus its band.
            Item {
                id: lLeft
                objectName: "lLeft"
                x: 0
                y: root.stripHeight
                width: lPos20.width + 32
                height: parent.height - 2 * root.stripHeight
                Repeater {
                    model: 6
                    delegate: Field {
                        field: root.fieldOf(19 - index)
                        y: index * lLeft.height / 6
                        width: lLeft.width
                        height: lLeft.height / 6
                    }
                }
            }

            Item {
                id: lRight
                objectName: "lRight"
                x: parent.width - width
                y: root.stripHeight
                width: lPos20.width + 32
                height: parent.height - 2 * root.stripHeight
                Repeater {
                    model: 6
                    delegate: Field {
                        field: root.fieldOf(34 + index)
                        y: index * lRight.height / 6
                        width: lRight.width
                        height: lRight.height / 6
                    }
                }
            }

            Image {
                id: image5
                objectName: "Image5"
                x: lLeft.width
                y: root.stripHeight
                width: parent.width - lLeft.width - lRight.width
                height: parent.height - 2 * root.stripHeight
                source: "assets/centre.svg"
                sourceSize: Qt.size(1582, 750)
                asynchronous: true
                fillMode: Image.Stretch

                Item {
                    id: lPoleLeft
                    objectName: "lPoleLeft"
                    x: 0
                    y: 0
                    width: 400
                    height: parent.height

                    Item {
                        id: lPoleBroska
                        objectName: "lPoleBroska"
                        width: 400
                        height: 369
                        Image {
                            x: 128 - width / 2
                            y: 181 - height / 2
                            width: 270
                            height: 270
                            source: "assets/dicetray.svg"
                            sourceSize: Qt.size(600, 600)
                            asynchronous: true
                        }
                        Image {
                            objectName: "imCube1"
                            x: 48
                            y: 120
                            width: 65
                            height: 65
                            rotation: -12
                            source: Pictures.cube(root.cubeOne)
                            sourceSize: Qt.size(130, 130)
                            asynchronous: true
                            smooth: true
                        }
                        Image {
                            objectName: "imCube2"
                            x: 144
                            y: 176
                            width: 65
                            height: 65
                            rotation: 9
                            source: Pictures.cube(root.cubeTwo)
                            sourceSize: Qt.size(130, 130)
                            asynchronous: true
                            smooth: true
                        }
                    }
                }

                // The emblem and title between the dice and the panels.
                Item {
                    x: lPoleLeft.width
                    width: parent.width - lPoleLeft.width - lPlayerStatistics.width
                    height: parent.height * 0.8
                    Image {
                        id: emblem
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: title.top
                        anchors.bottomMargin: 6
                        width: Math.min(parent.width * 0.4, 230)
                        height: width
                        source: "assets/emblem.svg"
                        sourceSize: Qt.size(460, 460)
                        asynchronous: true
                    }
                    Text {
                        id: title
                        anchors.centerIn: parent
                        anchors.verticalCenterOffset: 40
                        text: "ЭСТАТИКА"
                        font.family: root.fontFamily
                        font.pixelSize: 72
                        font.weight: Font.Bold
                        font.letterSpacing: 10
                        color: "#FFE0D6A6"
                        style: Text.Raised
                        styleColor: "#80000000"
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.top: title.bottom
                        anchors.topMargin: 2
                        text: "ИГРА О НЕДВИЖИМОСТИ"
                        font.family: root.fontFamily
                        font.pixelSize: 22
                        font.letterSpacing: 6
                        color: "#FFADB9B6"
                    }
                }

                Column {
                    id: lPlayerStatistics
                    objectName: "lPlayerStatistics"
                    x: parent.width - width
                    y: 20
                    width: 400
                    height: parent.height - 30
                    leftPadding: 0
                    topPadding: 10
                    spacing: 10
                    Repeater {
                        model: 6
                        delegate: PlayerPanel {
                            playerId: index + 1
                            player: root.playerOf(index + 1)
                            fontFamily: root.fontFamily
                        }
                    }
                }
            }

            // The prison next to the prison field, bars over the tokens.
            Item {
                id: lPrison
                objectName: "lPrison"
                x: lLeft.width + 76
                y: parent.height - root.stripHeight - height
                width: 600
                height: 172
                Image {
                    objectName: "Image18"
                    anchors.fill: parent
                    opacity: 0.85
                    source: "assets/prisonwall.svg"
                    sourceSize: Qt.size(600, 172)
                    asynchronous: true
                    z: -1
                }
                Image {
                    objectName: "Image6"
                    anchors.fill: parent
                    source: "assets/bars.svg"
                    sourceSize: Qt.size(600, 172)
                    asynchronous: true
                    z: 10
                }
                Rectangle { x: 0; y: 0; width: parent.width; height: 1; color: "#9F626A6B"; z: 11 }
                Rectangle { x: 0; y: parent.height - 1; width: parent.width; height: 1; color: "#9F626A6B"; z: 11 }
                Rectangle { x: 0; y: 0; width: 1; height: parent.height; color: "#9F626A6B"; z: 11 }
                Rectangle { x: parent.width - 1; y: 0; width: 1; height: parent.height; color: "#9F626A6B"; z: 11 }
            }

            // The dealings' panels over the inner area (rAuktion, rObmen).
            AuctionPanel {
                x: image5.x + (image5.width - width) / 2
                y: image5.y + (image5.height - height) / 2
                width: Math.min(920, image5.width)
                height: Math.min(750, image5.height)
                panels: root.dealingsPanels
                fontFamily: root.fontFamily
                z: 20
            }
            TradePanel {
                x: image5.x + (image5.width - width) / 2
                y: image5.y + (image5.height - height) / 2
                width: Math.min(1200, image5.width)
                height: Math.min(750, image5.height)
                panels: root.dealingsPanels
                fontFamily: root.fontFamily
                z: 20
            }
        }

        Rectangle {
            objectName: "rWinnerGame"
            anchors.fill: parent
            color: "#E60D0D0D"
            visible: false
            Image { objectName: "imWinnerGame"; anchors.centerIn: parent }
            Image { objectName: "imWinnerLogo"; anchors.centerIn: parent; width: 170; height: 170 }
        }
        Item {
            objectName: "cpPosInfo"
            width: 430
            height: 600
            visible: false
        }
        LobbyScreen {
            anchors.fill: parent
            screensModel: root.screensModel
            lobbyModel: root.lobbyModel
            joinInfo: root.joinInfo
            fontFamily: root.fontFamily
        }
        Rectangle {
            objectName: "rLayCard"
            anchors.fill: parent
            color: "#F0010305"
            opacity: 0
            visible: opacity > 0
            Image { objectName: "LImg"; anchors.centerIn: parent; visible: false }
        }
        // The splash screen `Frame21` lies over the whole board in Main.qml, so that
        // it is on the screen before the board is made.

        Token {
            playerId: 1
            player: root.playerOf(1)
            visible: player ? player.tokenVisible : false
            parent: player && player.inPrison ? lPrison : rPole
            z: player ? player.stackRank / 10 : 0
            x: root.tokenX(player)
            y: root.tokenY(player)
        }
        Token {
            playerId: 2
            player: root.playerOf(2)
            visible: player ? player.tokenVisible : false
            parent: player && player.inPrison ? lPrison : rPole
            z: player ? player.stackRank / 10 : 0
            x: root.tokenX(player)
            y: root.tokenY(player)
        }
        Token {
            playerId: 3
            player: root.playerOf(3)
            visible: player ? player.tokenVisible : false
            parent: player && player.inPrison ? lPrison : rPole
            z: player ? player.stackRank / 10 : 0
            x: root.tokenX(player)
            y: root.tokenY(player)
        }
        Token {
            playerId: 4
            player: root.playerOf(4)
            visible: player ? player.tokenVisible : false
            parent: player && player.inPrison ? lPrison : rPole
            z: player ? player.stackRank / 10 : 0
            x: root.tokenX(player)
            y: root.tokenY(player)
        }
        Token {
            playerId: 5
            player: root.playerOf(5)
            visible: player ? player.tokenVisible : false
            parent: player && player.inPrison ? lPrison : rPole
            z: player ? player.stackRank / 10 : 0
            x: root.tokenX(player)
            y: root.tokenY(player)
        }
        Token {
            playerId: 6
            player: root.playerOf(6)
            visible: player ? player.tokenVisible : false
            parent: player && player.inPrison ? lPrison : rPole
            z: player ? player.stackRank / 10 : 0
            x: root.tokenX(player)
            y: root.tokenY(player)
        }

        Item {
            objectName: "lSoob"
            anchors.fill: parent
            visible: false
        }
    }
}
