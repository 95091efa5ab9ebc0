// A player's token: the figure picture with its drop shadow, blinking while
// it is its player's turn. It stands where the board's rule puts it (`baseX`,
// `baseY` in its parent); a move animates an offset from where it was on
// screen down to nothing, so the model always holds the end state.
import QtQuick
import Estatica.View

Item {
    id: token

    property int playerId: 1
    // The PlayerView of this player (from the players model).
    property var player
    // Scales design durations (the board's stage), and the item all moves are measured in.
    property var stage: null
    property Item scene: null
    property real baseX: 0
    property real baseY: 0
    property real dx: 0
    property real dy: 0
    // Top-left corner on `scene` when the last move began.
    property point leaving: Qt.point(0, 0)
    readonly property bool moving: hop.running || glide.running

    // Reads the scale itself, so that durations bound to it follow a change.
    function ms(design) { return Math.round(Math.max(0, design) * (stage ? stage.timeScale : 1)) }

    objectName: "imPlayer" + playerId
    width: 85
    height: 85
    x: baseX + dx
    y: baseY + dy

    // Where the token is on screen now, before the model moves it.
    function markLeaving() {
        leaving = scene ? mapToItem(scene, 0, 0) : Qt.point(x, y)
    }
    // Offsets that keep it where it was, now that its base is the new place.
    function startFromLeaving() {
        hop.stop()
        glide.stop()
        const base = scene ? parent.mapToItem(scene, baseX, baseY) : Qt.point(baseX, baseY)
        dx = leaving.x - base.x
        dy = leaving.y - base.y
    }
    // One step of a walk: the linear axis glides, the other hops by `lift` and back.
    function hopTo(ticket, vertical, lift) {
        startFromLeaving()
        hop.ticket = ticket
        hopGlide.property = vertical ? "dx" : "dy"
        hopUp.property = vertical ? "dy" : "dx"
        hopDown.property = hopUp.property
        hopUp.to = lift
        hop.start()
    }
    // A straight move in `designMs`; `easeY` eases the vertical part (out of prison).
    function glideTo(ticket, designMs, easeY) {
        startFromLeaving()
        glide.ticket = ticket
        glideX.duration = ms(designMs)
        glideY.duration = ms(designMs)
        glideY.easing.type = easeY ? Easing.InOutQuad : Easing.Linear
        glide.start()
    }

    ParallelAnimation {
        id: hop
        property int ticket: 0
        NumberAnimation { id: hopGlide; target: token; to: 0; duration: token.ms(400) }
        SequentialAnimation {
            NumberAnimation {
                id: hopUp
                target: token
                duration: token.ms(200)
                easing.type: Easing.OutQuad
            }
            NumberAnimation {
                id: hopDown
                target: token
                to: 0
                duration: token.ms(200)
                easing.type: Easing.InQuad
            }
        }
        onStopped: {
            token.dx = 0
            token.dy = 0
            if (token.stage && ticket > 0)
                token.stage.done(ticket)
        }
    }
    ParallelAnimation {
        id: glide
        property int ticket: 0
        NumberAnimation { id: glideX; target: token; property: "dx"; to: 0 }
        NumberAnimation { id: glideY; target: token; property: "dy"; to: 0 }
        onStopped: {
            token.dx = 0
            token.dy = 0
            if (token.stage && ticket > 0)
                token.stage.done(ticket)
        }
    }

    // The blink of the active player's token.
    SequentialAnimation {
        id: blink
        objectName: "AnimPers" + token.playerId
        running: token.player !== undefined && token.player !== null && token.player.blinking
                 && token.visible && (!token.stage || token.stage.timeScale > 0)
        loops: Animation.Infinite
        NumberAnimation { target: token; property: "opacity"; to: 0.5; duration: token.ms(700) }
        NumberAnimation { target: token; property: "opacity"; to: 1; duration: token.ms(700) }
        onStopped: token.opacity = 1
    }

    // Under the figure: its shadow, drawn once for the figure (distance 3, soft).
    SoftPictureShadow {
        id: shadow
        objectName: "ShadowEffect" + token.playerId
        anchors.fill: figure
        anchors.margins: -margin
        margin: 8
        source: figure.source
        visible: token.player ? token.player.shadow : true
        horizontalOffset: 2.12
        verticalOffset: 2.12
        radius: 6
        color: "#CC000000"
    }
    Image {
        id: figure
        anchors.fill: parent
        source: Pictures.figure(token.player ? token.player.imageId : 0)
        sourceSize: Fit.size(170, 170)
        asynchronous: true
        smooth: true
    }
}
