// The announcement layer: a full-window overlay whose message panel drops in
// from above the window and settles with a slight overshoot, with a glow
// behind it, the token of the player concerned and the event's picture.
// Fade in (0.1 s for a card, else 0.3 s), drop 0.5 s, hold (0.75 s for a turn,
// else 3.9 s), fade out 0.3 s; the board's dark card layer fades out meanwhile.
import QtQuick

Item {
    id: lSoob

    property var stage: null
    property string fontFamily: "PF BeauSans Pro"
    // The dark layer behind a flying card; it fades while the overlay comes in.
    property Item cardDim: null
    property int ticket: 0
    property int kind: 7
    readonly property bool isCard: kind === 2
    readonly property bool isTurn: kind === 7

    // Reads the scale itself, so that durations bound to it follow a change.
    function ms(design) { return Math.round(Math.max(0, design) * (stage ? stage.timeScale : 1)) }

    objectName: "lSoob"
    visible: false
    opacity: 0

    function show(aTicket, aKind, title, text, figureImageId, picture, card) {
        run.stop()
        ticket = aTicket
        kind = aKind
        tSoobTitle.text = title
        tSoobText.text = text
        imSoobFigure.source = Pictures.figure(figureImageId)
        imSoobCard.source = Pictures.cardInfo(picture)
        opacity = 0
        visible = true
        rSoob.y = -rSoob.height
        image3.opacity = 0
        if (cardDim && cardDim.opacity > 0) {
            dimFade.target = cardDim
            dimFade.restart()
        }
        run.start()
    }

    NumberAnimation { id: dimFade; property: "opacity"; to: 0; duration: lSoob.ms(500) }
    SequentialAnimation {
        id: glowIn
        PauseAnimation { duration: lSoob.ms(400) }
        NumberAnimation {
            target: image3
            property: "opacity"
            to: 1
            duration: lSoob.ms(200)
            easing.type: Easing.OutBack
        }
    }
    NumberAnimation { id: glowOut; target: image3; property: "opacity"; to: 0; duration: lSoob.ms(50) }

    SequentialAnimation {
        id: run
        NumberAnimation {
            target: lSoob
            property: "opacity"
            to: 1
            duration: lSoob.ms(lSoob.isCard ? 100 : 300)
        }
        // The glow comes up during the drop (not waited for).
        ScriptAction { script: glowIn.restart() }
        NumberAnimation {
            target: rSoob
            property: "y"
            to: (lSoob.height - rSoob.height) / 2
            duration: lSoob.ms(500)
            easing.type: Easing.OutBack
        }
        PauseAnimation { duration: lSoob.ms(lSoob.isTurn ? 750 : 3900) }
        ScriptAction {
            script: {
                glowIn.stop()
                glowOut.restart()
            }
        }
        NumberAnimation { target: lSoob; property: "opacity"; to: 0; duration: lSoob.ms(300) }
        onStopped: {
            glowIn.stop()
            lSoob.visible = false
            lSoob.opacity = 0
            if (lSoob.stage && lSoob.ticket > 0)
                lSoob.stage.done(lSoob.ticket)
        }
    }

    // The board behind stays visible but dimmed.
    Rectangle {
        anchors.fill: parent
        color: "#A0050809"
    }

    RectGlow {
        id: image3
        objectName: "Image3"
        anchors.fill: rSoob
        glowRadius: 40
        spread: 0.25
        cornerRadius: rSoob.radius + glowRadius
        color: "#B4E0D6A6"
        opacity: 0
    }

    Rectangle {
        id: rSoob
        objectName: "rSoob"
        width: 1040
        height: 400
        x: (lSoob.width - width) / 2
        y: -height
        radius: 8
        color: "#F2182024"
        border.color: "#80E0D6A6"
        border.width: 2

        Rectangle {
            x: 0
            y: 0
            width: parent.width
            height: 6
            radius: 3
            color: "#FFE0D6A6"
        }
        Image {
            id: imSoobFigure
            objectName: "imSoobFigure"
            x: 40
            y: (parent.height - height) / 2
            width: 170
            height: 170
            sourceSize: Fit.size(340, 340)
            smooth: true
        }
        Text {
            textFormat: Text.PlainText
            id: tSoobTitle
            objectName: "tSoobTitle"
            x: 240
            y: 40
            width: parent.width - 240 - 280
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: lSoob.fontFamily
            font.pixelSize: 46
            font.weight: Font.Bold
            color: "#FFE0D6A6"
        }
        Text {
            textFormat: Text.PlainText
            id: tSoobText
            objectName: "tSoobText"
            x: 240
            anchors.top: tSoobTitle.bottom
            anchors.topMargin: 18
            width: tSoobTitle.width
            height: parent.height - y - 30
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            font.family: lSoob.fontFamily
            font.pixelSize: 29
            color: "#FFECECEC"
        }
        Image {
            id: imSoobCard
            objectName: "imSoobCard"
            x: parent.width - width - 40
            y: (parent.height - height) / 2
            width: 220
            height: 220
            sourceSize: Fit.size(440, 440)
            smooth: true
        }
    }
}
