// The table's main screen: the board of 40 fields around the inner area
// (dice, player panels, prison), the tokens and the hidden overlays. Sizes
// are design units of a 1920 x 1070 client area; `lAllLays` is scaled uniformly
// to the item's size and centred in it (see Fit.qml).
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
    // estatica::Stage: the animated operations; none, and the board only shows the models.
    property var stage: null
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
    readonly property real releaseDrop: 45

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
        // b: the band's depth on a street with a band, nothing elsewhere.
        const f = fieldOf(n)
        const b = player.walked && f && f.hasBand ? bandDepth : 0
        if (n >= 14 && n <= 19)
            return (r.width - tokenSize - b) / 2 + r.x
        if (n >= 34 || n === 0)
            return (r.width - tokenSize + b) / 2 + r.x
        return (r.width - tokenSize) / 2 + r.x
    }
    function tokenY(player) {
        if (!player)
            return 0
        if (player.inPrison)
            return lPrison.height - tokenSize - 10
        const r = fieldRect(player.tokenPos)
        // Out of prison the token stands 45 below the prison field's top.
        if (player.releasedFromPrison)
            return r.y + releaseDrop
        return (r.height - tokenSize) / 2 + r.y
    }
    function fieldOf(n) { return boardModel ? boardModel.field(n) : null }
    function playerOf(id) { return playersModel ? playersModel.player(id) : null }

    // Reads the scale itself, so that durations bound to it follow a change.
    function ms(design) { return Math.round(Math.max(0, design) * (stage ? stage.timeScale : 1)) }
    function finish(ticket) {
        if (stage && ticket > 0)
            stage.done(ticket)
    }
    function tokenOf(id) {
        return [null, token1, token2, token3, token4, token5, token6][id >= 1 && id <= 6 ? id : 0]
    }

    // Which edge a field lies on for the walk: the bottom and top strips hop
    // upwards, the left column (with the parking corner) to the right, the
    // right column (with the start) to the left.
    function walkEdge(n) {
        if (n >= 1 && n <= 13)
            return "bottom"
        if (n >= 21 && n <= 33)
            return "top"
        if (n >= 14 && n <= 20)
            return "left"
        return "right"
    }

    // The information panel's resting place next to the token on field n.
    function posInfoPlace(n) {
        const r = fieldRect(n)
        const f = fieldOf(n)
        const b = f && f.hasBand ? bandDepth : 0
        const w = cpPosInfo.width
        const h = cpPosInfo.height
        const W = lAllLays.width
        const H = lAllLays.height
        const side = lLeft.width
        const T = (r.height - tokenSize) / 2 + r.y
        const clamp = (v, lo, hi) => Math.max(lo, Math.min(hi, v))
        const edge = walkEdge(n)
        if (edge === "bottom" || edge === "top") {
            const L = (r.width - tokenSize) / 2 + r.x
            cpPosInfo.homeX = clamp(L - w / 2 + 50, side + 10, W - side - 10 - w)
            cpPosInfo.homeY = edge === "bottom" ? H - lBottom.height - h - 10 : lTop.height + 10
        } else {
            cpPosInfo.homeX = edge === "left" ? side + 10 : W - w - side - 10
            cpPosInfo.homeY = clamp((T / H) * (H - 2 * lTop.height - h) + lTop.height + 10,
                                    lTop.height + 10, H - lTop.height - 10 - h)
        }
        // A placement ends a shift that a skipped slide-in left.
        posInfoSlide.stop()
        cpPosInfo.shiftX = 0
        cpPosInfo.shiftY = 0
        cpPosInfo.placed = true
    }

    function fadePosInfo(to, designMs) {
        posInfoFade.stop()
        posInfoFade.to = to
        posInfoFade.duration = root.ms(designMs)
        posInfoFade.start()
    }

    // Fills come from the model; this places, shifts and slides the panel in.
    function posInfoShow(ticket, n, slide) {
        if (!cpPosInfo.placed)
            posInfoPlace(n)
        const left = [1, 3, 5, 27, 28, 29, 31, 32, 34, 35, 37, 39]
        if (n >= 6 && n <= 26)
            lPlayerStatistics.inPoleLeft = false
        else if (left.indexOf(n) >= 0)
            lPlayerStatistics.inPoleLeft = true
        posInfoSlide.stop()
        posInfoFade.stop()
        cpPosInfo.shiftX = n >= 14 && n <= 19 ? -100 : n >= 34 && n <= 39 ? 100 : 0
        cpPosInfo.shiftY = n >= 1 && n <= 12 ? 100 : n >= 21 && n <= 32 ? -100 : 0
        if (!slide)
            return
        posInfoSlide.ticket = ticket
        posInfoSlide.start()
    }

    // The dice while they roll: where they are, how far into the roll.
    QtObject {
        id: dice
        property real x1: 48
        property real y1: 120
        property real x2: 144
        property real y2: 176
        property real rest1: -12
        property real rest2: 9
        // Design milliseconds into the roll; -1 while the dice rest.
        property real t: -1
        readonly property bool rolling: t >= 0
        // The spin's period grows from `p0` to 1 s over 2.3 s (quintic, in): the angle is
        // the integral of 360 / period.
        function angle(tMs, p0) {
            const steps = 24
            const end = Math.min(tMs, 2300) / 1000
            const h = end / steps
            let sum = 0
            for (let i = 0; i <= steps; ++i) {
                const u = (i * h) / 2.3
                const v = 360 / (p0 + (1 - p0) * Math.pow(u, 5))
                sum += (i === 0 || i === steps) ? v : (i % 2 ? 4 * v : 2 * v)
            }
            return (sum * h / 3) % 360
        }
        // The picture cycling: eight pictures per cycle over the six faces.
        function face(tMs, cycleMs, from) {
            return (Math.floor(tMs / (cycleMs / 8)) + from) % 6 + 1
        }
    }
    ParallelAnimation {
        id: diceRoll
        property int ticket: 0
        NumberAnimation { target: dice; property: "t"; from: 0; to: 2200; duration: root.ms(2200) }
        NumberAnimation {
            target: dice; property: "x1"; to: 320; duration: root.ms(1800); easing.type: Easing.OutQuint
        }
        NumberAnimation {
            target: dice; property: "y1"; to: 170; duration: root.ms(1800); easing.type: Easing.OutQuint
        }
        NumberAnimation {
            target: dice; property: "x2"; to: 135; duration: root.ms(2200); easing.type: Easing.OutQuint
        }
        NumberAnimation {
            target: dice; property: "y2"; to: 245; duration: root.ms(2200); easing.type: Easing.OutQuint
        }
        onStopped: {
            dice.t = -1
            dice.rest1 = 55
            dice.rest2 = 125
            root.finish(ticket)
        }
    }

    Connections {
        target: root.stage
        ignoreUnknownSignals: true
        function onDiceRolling(ticket, one, two) {
            diceRoll.stop()
            diceRoll.ticket = ticket
            dice.x1 = 30
            dice.y1 = 30
            dice.x2 = 450
            dice.y2 = 450
            diceRoll.start()
        }
        function onTokenLeaving(id) {
            const t = root.tokenOf(id)
            if (t)
                t.markLeaving()
        }
        function onTokenHopping(ticket, id, pos) {
            const t = root.tokenOf(id)
            if (!t)
                return root.finish(ticket)
            const edge = root.walkEdge(pos)
            if (edge === "bottom" || edge === "top")
                t.hopTo(ticket, true, -50)
            else
                t.hopTo(ticket, false, edge === "left" ? 50 : -50)
        }
        function onTokenToPrison(ticket, id, cell) {
            const t = root.tokenOf(id)
            if (!t)
                return root.finish(ticket)
            t.glideTo(ticket, 500, false)
        }
        function onTokenOutOfPrison(ticket, id) {
            const t = root.tokenOf(id)
            if (!t)
                return root.finish(ticket)
            t.glideTo(ticket, 400, true)
        }
        function onTokenPrisonSlide(ticket, id, toCell) {
            const t = root.tokenOf(id)
            if (!t)
                return root.finish(ticket)
            t.glideTo(ticket, 400, false)
        }
        function onCardFlying(ticket, card, fromPos) {
            cardFly.stop()
            cardFly.ticket = ticket
            const r = root.fieldRect(fromPos >= 0 && fromPos < 40 ? fromPos : 0)
            lImg.source = Pictures.cardInfo(card >= 1 && card <= 16 ? 1 : 0)
            cardLayer.width = r.width
            cardLayer.height = r.height
            cardLayer.cx = r.x + r.width / 2
            cardLayer.cy = r.y + r.height / 2
            cardLayer.opacity = 0
            cardSpin.angle = 0
            cardLayer.visible = true
            cardFly.start()
        }
        function onAnnouncing(ticket, kind, title, text, figureImageId, picture, card) {
            cpPosInfo.opacity = 0
            lSoob.show(ticket, kind, title, text, figureImageId, picture, card)
        }
        function onWinnerShowing(ticket, figureImageId) {
            winnerFade.stop()
            winnerLeave.stop()
            winnerFade.ticket = ticket
            imWinnerLogo.source = Pictures.figure(figureImageId)
            rWinnerGame.opacity = 0
            rWinnerGame.visible = true
            winnerFade.start()
        }
        function onWinnerClosing() {
            winnerFade.stop()
            // The splash screen (Main.qml) fades back in over the winner screen, which
            // goes only once the splash screen covers it: no frame of the bare board.
            winnerLeave.restart()
        }
        function onPosInfoShowing(ticket, pos, slide) { root.posInfoShow(ticket, pos, slide) }
        function onPosInfoFadingOut(designMs) {
            posInfoSlide.stop()
            if (cpPosInfo.opacity > 0)
                root.fadePosInfo(0, designMs)
        }
        function onPosInfoFadingIn(designMs) {
            posInfoSlide.stop()
            root.fadePosInfo(0.9, designMs)
        }
        function onPosInfoHiding() {
            posInfoSlide.stop()
            posInfoFade.stop()
            cpPosInfo.opacity = 0
        }
        function onPosInfoPlacing(pos) { root.posInfoPlace(pos) }
        function onStatisticsRestoring() { lPlayerStatistics.inPoleLeft = false }
    }
    onStageChanged: if (stage) stage.attach(root)
    Component.onCompleted: if (stage) stage.attach(root)

    Item {
        id: lAllLays
        objectName: "lAllLays"
        transformOrigin: Item.TopLeft
        scale: Fit.scaleFor(root.width, root.height)
        width: Fit.designWidth
        height: Fit.heightFor(root.width, root.height)
        x: (root.width - width * scale) / 2
        y: (root.height - height * scale) / 2

        Rectangle {
            id: rPole
            objectName: "rPole"
            anchors.fill: parent
            color: "black"

            Image {
                objectName: "Image1"
                anchors.fill: parent
                source: "assets/board.svg"
                sourceSize: Fit.size(1920, 1070)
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
                sourceSize: Fit.size(1582, 750)
                asynchronous: true
                fillMode: Image.Stretch

                Item {
                    id: lPoleLeft
                    objectName: "lPoleLeft"
                    x: 0
                    y: 0
                    width: 400
                    height: parent.height

                    // With the panels moved into lPoleLeft the dice stand beside them, so
                    // that no panel (nor its glow) ever covers the tray or a die.
                    Item {
                        id: lPoleBroska
                        objectName: "lPoleBroska"
                        x: lPlayerStatistics.inPoleLeft ? lPlayerStatistics.width : 0
                        width: 400
                        height: 369
                        Image {
                            objectName: "imDiceTray"
                            x: 128 - width / 2
                            y: 181 - height / 2
                            width: 270
                            height: 270
                            source: "assets/dicetray.svg"
                            sourceSize: Fit.size(600, 600)
                            asynchronous: true
                        }
                        Image {
                            objectName: "imCube1"
                            x: dice.x1
                            y: dice.y1
                            width: 65
                            height: 65
                            rotation: dice.rolling ? dice.angle(dice.t, 0.17) : dice.rest1
                            source: Pictures.cube(dice.rolling ? dice.face(dice.t, 350, 0) : root.cubeOne)
                            sourceSize: Fit.size(130, 130)
                            asynchronous: true
                            smooth: true
                        }
                        Image {
                            objectName: "imCube2"
                            x: dice.x2
                            y: dice.y2
                            width: 65
                            height: 65
                            rotation: dice.rolling ? dice.angle(dice.t, 0.22) : dice.rest2
                            source: Pictures.cube(dice.rolling ? dice.face(dice.t, 250, 3) : root.cubeTwo)
                            sourceSize: Fit.size(130, 130)
                            asynchronous: true
                            smooth: true
                        }
                    }
                }

                // The emblem and title between the dice and the panels, or right of the
                // dice while the panels stand in lPoleLeft.
                Item {
                    id: emblemArea
                    objectName: "emblemArea"
                    x: lPlayerStatistics.inPoleLeft ? lPoleBroska.x + lPoleBroska.width : lPoleLeft.width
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
                        sourceSize: Fit.size(460, 460)
                        asynchronous: true
                    }
                    Text {
                        textFormat: Text.PlainText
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
                        textFormat: Text.PlainText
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
                    // Home: right-aligned in the inner area; the information panel may
                    // move it over the dice (lPoleLeft) out of its way.
                    property bool inPoleLeft: false
                    x: inPoleLeft ? lPoleLeft.x : parent.width - width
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

            // The last events, under the player panels at their home; while the panels
            // stand in lPoleLeft, right of the prison (clear of the dice beside
            // the panels).
            EventTicker {
                x: lPlayerStatistics.inPoleLeft ? lPrison.x + lPrison.width + 14
                                                : image5.x + lPlayerStatistics.x
                y: image5.y + image5.height - height - 8
                width: 390
                height: 164
                story: root.screensModel ? root.screensModel.story : null
                fontFamily: root.fontFamily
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
                    sourceSize: Fit.size(600, 172)
                    asynchronous: true
                    z: -1
                }
                Image {
                    objectName: "Image6"
                    anchors.fill: parent
                    source: "assets/bars.svg"
                    sourceSize: Fit.size(600, 172)
                    asynchronous: true
                    z: 10
                }
                Rectangle { x: 0; y: 0; width: parent.width; height: 1; color: "#9F626A6B"; z: 11 }
                Rectangle { x: 0; y: parent.height - 1; width: parent.width; height: 1; color: "#9F626A6B"; z: 11 }
                Rectangle { x: 0; y: 0; width: 1; height: parent.height; color: "#9F626A6B"; z: 11 }
                Rectangle { x: parent.width - 1; y: 0; width: 1; height: parent.height; color: "#9F626A6B"; z: 11 }
            }

            // The dealings' panels over the inner area (rAuktion, rObmen).
            // Both cover the whole inner area, player panels and glow included.
            AuctionPanel {
                x: image5.x
                y: image5.y
                width: image5.width
                height: image5.height
                panels: root.dealingsPanels
                fontFamily: root.fontFamily
                z: 20
            }
            TradePanel {
                x: image5.x
                y: image5.y
                width: image5.width
                height: image5.height
                panels: root.dealingsPanels
                fontFamily: root.fontFamily
                z: 20
            }
        }

        // The winner screen: the winner's token in the middle of the banner.
        Rectangle {
            id: rWinnerGame
            objectName: "rWinnerGame"
            anchors.fill: parent
            color: "#E60D0D0D"
            visible: false
            Image {
                objectName: "imWinnerGame"
                anchors.centerIn: parent
                width: 860
                height: 560
                source: "assets/winner.svg"
                sourceSize: Fit.size(860, 560)
            }
            Image {
                id: imWinnerLogo
                objectName: "imWinnerLogo"
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -20
                width: 170
                height: 170
                sourceSize: Fit.size(340, 340)
                smooth: true
            }
            SequentialAnimation {
                id: winnerLeave
                // The splash screen's return (ScreensModel::kSplashReturnMs), then a frame more.
                PauseAnimation { duration: 1000 + 50 }
                ScriptAction { script: rWinnerGame.visible = false }
            }
            NumberAnimation {
                id: winnerFade
                property int ticket: 0
                target: rWinnerGame
                property: "opacity"
                to: 1
                duration: root.ms(500)
                onStopped: root.finish(ticket)
            }
        }
        PosInfo {
            id: cpPosInfo
            info: root.stage ? root.stage.posInfo : null
            fontFamily: root.fontFamily
            // The resting place set by the walk, and the shift the slide-in takes back.
            property real homeX: (lAllLays.width - width) / 2
            property real homeY: lAllLays.height - root.stripHeight - height - 10
            property real shiftX: 0
            property real shiftY: 0
            property bool placed: false
            x: homeX + shiftX
            y: homeY + shiftY
            opacity: 0
            visible: opacity > 0
            ParallelAnimation {
                id: posInfoSlide
                property int ticket: 0
                NumberAnimation {
                    target: cpPosInfo
                    properties: "shiftX,shiftY"
                    to: 0
                    duration: root.ms(500)
                    easing.type: Easing.OutQuart
                }
                NumberAnimation {
                    target: cpPosInfo
                    property: "opacity"
                    to: 0.9
                    duration: root.ms(500)
                }
                onStopped: root.finish(ticket)
            }
            NumberAnimation {
                id: posInfoFade
                target: cpPosInfo
                property: "opacity"
                to: 0
                duration: root.ms(500)
            }
        }
        LobbyScreen {
            anchors.fill: parent
            screensModel: root.screensModel
            lobbyModel: root.lobbyModel
            joinInfo: root.joinInfo
            fontFamily: root.fontFamily
        }
        GameLimit {
            anchors.fill: parent
            model: root.screensModel ? root.screensModel.houseRules : null
            showRules: root.screensModel !== null && root.screensModel.lobbyShown
            parkingField: lPos20
            // Over the emblem, clear of the dice and the panels wherever they stand.
            gameLineX: image5.x + emblemArea.x + emblemArea.width / 2
            fontFamily: root.fontFamily
        }
        Rectangle {
            id: rLayCard
            objectName: "rLayCard"
            anchors.fill: parent
            color: "#F0010305"
            opacity: 0
            visible: opacity > 0
        }
        // The card's own layer: it flies from the field to the middle, grows and spins.
        Item {
            id: cardLayer
            objectName: "cardLayer"
            property real cx: 0
            property real cy: 0
            x: cx - width / 2
            y: cy - height / 2
            visible: false
            opacity: 0
            // Turned away from the room (between a quarter and three quarters of a
            // turn) the card shows its back, never its face mirrored.
            readonly property bool facingAway: {
                const a = ((cardSpin.angle % 360) + 360) % 360
                return a > 90 && a < 270
            }
            Image {
                id: lImg
                objectName: "LImg"
                anchors.fill: parent
                sourceSize: Fit.size(330, 495)
                smooth: true
                visible: !cardLayer.facingAway
            }
            Image {
                objectName: "LImgBack"
                anchors.fill: parent
                source: "assets/cardback.svg"
                sourceSize: Fit.size(330, 495)
                smooth: true
                visible: cardLayer.facingAway
            }
            transform: Rotation {
                id: cardSpin
                origin.x: cardLayer.width / 2
                origin.y: cardLayer.height / 2
                axis { x: 0; y: 1; z: 0 }
                angle: 0
            }
            ParallelAnimation {
                id: cardFly
                property int ticket: 0
                NumberAnimation { target: rLayCard; property: "opacity"; to: 1; duration: root.ms(500) }
                NumberAnimation { target: cardLayer; properties: "width"; to: 330; duration: root.ms(1500) }
                NumberAnimation { target: cardLayer; properties: "height"; to: 495; duration: root.ms(1500) }
                NumberAnimation { target: cardLayer; properties: "opacity"; to: 1; duration: root.ms(1500) }
                NumberAnimation {
                    target: cardLayer
                    property: "cx"
                    to: lAllLays.width / 2
                    duration: root.ms(1500)
                    easing.type: Easing.OutQuad
                }
                NumberAnimation {
                    target: cardLayer
                    property: "cy"
                    to: lAllLays.height / 2
                    duration: root.ms(1500)
                    easing.type: Easing.OutQuad
                }
                NumberAnimation {
                    target: cardSpin
                    property: "angle"
                    to: 2160
                    duration: root.ms(2100)
                    easing.type: Easing.OutQuad
                }
                onStopped: {
                    cardLayer.visible = false
                    root.finish(ticket)
                }
            }
        }
        // The splash screen `Frame21` lies over the whole board in Main.qml, so that
        // it is on the screen before the board is made.

        Token {
            id: token1
            playerId: 1
            player: root.playerOf(1)
            stage: root.stage
            scene: lAllLays
            visible: player ? player.tokenVisible : false
            parent: player && player.inPrison ? lPrison : rPole
            z: player ? player.stackRank / 10 : 0
            baseX: root.tokenX(player)
            baseY: root.tokenY(player)
        }
        Token {
            id: token2
            playerId: 2
            player: root.playerOf(2)
            stage: root.stage
            scene: lAllLays
            visible: player ? player.tokenVisible : false
            parent: player && player.inPrison ? lPrison : rPole
            z: player ? player.stackRank / 10 : 0
            baseX: root.tokenX(player)
            baseY: root.tokenY(player)
        }
        Token {
            id: token3
            playerId: 3
            player: root.playerOf(3)
            stage: root.stage
            scene: lAllLays
            visible: player ? player.tokenVisible : false
            parent: player && player.inPrison ? lPrison : rPole
            z: player ? player.stackRank / 10 : 0
            baseX: root.tokenX(player)
            baseY: root.tokenY(player)
        }
        Token {
            id: token4
            playerId: 4
            player: root.playerOf(4)
            stage: root.stage
            scene: lAllLays
            visible: player ? player.tokenVisible : false
            parent: player && player.inPrison ? lPrison : rPole
            z: player ? player.stackRank / 10 : 0
            baseX: root.tokenX(player)
            baseY: root.tokenY(player)
        }
        Token {
            id: token5
            playerId: 5
            player: root.playerOf(5)
            stage: root.stage
            scene: lAllLays
            visible: player ? player.tokenVisible : false
            parent: player && player.inPrison ? lPrison : rPole
            z: player ? player.stackRank / 10 : 0
            baseX: root.tokenX(player)
            baseY: root.tokenY(player)
        }
        Token {
            id: token6
            playerId: 6
            player: root.playerOf(6)
            stage: root.stage
            scene: lAllLays
            visible: player ? player.tokenVisible : false
            parent: player && player.inPrison ? lPrison : rPole
            z: player ? player.stackRank / 10 : 0
            baseX: root.tokenX(player)
            baseY: root.tokenY(player)
        }

        Announcement {
            id: lSoob
            anchors.fill: parent
            stage: root.stage
            fontFamily: root.fontFamily
            cardDim: rLayCard
        }
    }
}
