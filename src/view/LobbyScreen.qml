// The lobby screen `Frame11`: the registered players and the start countdown
// over a frosted-glass panel. The panel is the background under it, blurred
// once per showing, after the fade-in has finished. Sizes are design units
// of the 1920 x 1070 client area.
import QtQuick
import Estatica.View

Item {
    id: frame

    // estatica::ScreensModel (shown or not) and estatica::LobbyModel (the list
    // and its status line). Without a screens model the screen stays hidden.
    property var screensModel: null
    // The join card's content (JoinInfo); null in the view tests.
    property var joinInfo: null
    property var lobbyModel: null
    property string fontFamily: "PF BeauSans Pro"
    readonly property string waitingText: "Ожидание игроков..."
    // How many times the frosted panel has been made.
    property int blurCount: 0
    readonly property alias timerBlur: timerBlur
    readonly property alias pulse: floatAnimation5

    objectName: "Frame11"
    width: 1920
    height: 1070
    opacity: 0
    visible: opacity > 0 || (screensModel !== null && screensModel.lobbyShown)

    readonly property ScreenFade fade: ScreenFade { target: frame }
    // Shown already when it is made (the board loads after the first frame): at once.
    Component.onCompleted: {
        opacity = screensModel && screensModel.lobbyShown ? 1 : 0
        blurAfterFadeIn()
    }
    // Every showing makes the panel again once the fade-in is done.
    function blurAfterFadeIn() {
        if (screensModel && screensModel.lobbyShown && screensModel.lobbyShowings !== timerBlur.showing) {
            timerBlur.showing = screensModel.lobbyShowings
            glass.visible = false
            timerBlur.start()
        }
    }
    Connections {
        target: frame.screensModel
        function onLobbyChanged() {
            frame.fade.set(frame.screensModel.lobbyShown, frame.screensModel.lobbyFadeMs)
            frame.blurAfterFadeIn()
        }
    }
    Timer {
        id: timerBlur
        objectName: "TimerBlur"
        property int showing: 0
        interval: 50
        repeat: true
        onTriggered: {
            if (!frame.visible || frame.opacity !== 1)
                return
            stop()
            frame.makeBlur()
        }
    }
    function makeBlur() {
        if (image4.width <= 0 || image4.height <= 0)
            return
        glass.refresh()
        glass.visible = true
        blurCount += 1
    }

    MouseArea { anchors.fill: parent; hoverEnabled: true }

    Image {
        id: image1
        objectName: "Image1"
        anchors.fill: parent
        source: "assets/screen_city.svg"
        sourceSize: Fit.size(1920, 1070)
        fillMode: Image.Stretch
        asynchronous: true
    }

    Item {
        id: image4
        objectName: "Image4"
        x: (frame.width - width) / 2
        y: 0
        width: 730
        height: frame.height
        // The background under the panel, blurred on the CPU once per showing.
        SoftPictureBlur {
            id: glass
            objectName: "glass"
            anchors.fill: parent
            source: image1.source
            sourceSize: Qt.size(image1.width, image1.height)
            sourceRect: Qt.rect(image4.x, image4.y, image4.width, image4.height)
            radius: 24
            visible: false
        }
    }
    Rectangle {
        objectName: "Rectangle2"
        anchors.fill: image4
        color: "#0FB9B9B9"
        border.color: "#416A6A6A"
        border.width: 1
        radius: 0
    }

    Image {
        objectName: "Image2"
        x: (frame.width - width) / 2
        y: 50
        width: 550
        height: 300
        source: "assets/screen_logo.svg"
        sourceSize: Fit.size(550, 300)
        fillMode: Image.PreserveAspectFit
        asynchronous: true
    }
    Text {
        textFormat: Text.PlainText
        objectName: "Text1"
        x: list.x
        y: 350
        width: list.width
        height: 50
        text: "Игроки:"
        font.family: frame.fontFamily
        font.pixelSize: 23
        color: "#FFCFCFCF"
        verticalAlignment: Text.AlignBottom
        visible: frame.lobbyModel ? frame.lobbyModel.captionVisible : false
    }
    ListView {
        id: list
        objectName: "lbPlayers"
        x: (frame.width - width) / 2
        y: 410
        width: 500
        height: layout5.y - y - 10
        interactive: false
        clip: true
        model: frame.lobbyModel
        opacity: frame.lobbyModel ? frame.lobbyModel.listOpacity : 1
        delegate: LobbyItem { fontFamily: frame.fontFamily }
    }

    Item {
        id: layout5
        objectName: "Layout5"
        x: list.x - 100
        y: frame.height - 70 - height
        width: list.width + 200
        height: 56
        opacity: frame.lobbyModel ? frame.lobbyModel.statusOpacity : 1
        // A dark plate under the status line, so that the countdown reads from
        // across the room whatever the city behind it shows.
        Rectangle {
            id: statusPlate
            objectName: "rStatusPlate"
            anchors.centerIn: parent
            width: Math.min(parent.width, tGameStartTime.contentWidth + 60)
            height: parent.height
            radius: height / 2
            color: "#E6101418"
        }
        Text {
            textFormat: Text.PlainText
            id: tGameStartTime
            objectName: "tGameStartTime"
            anchors.fill: parent
            text: frame.lobbyModel && frame.lobbyModel.statusText !== "" ? frame.lobbyModel.statusText
                                                                          : frame.waitingText
            font.family: frame.fontFamily
            font.pixelSize: 30
            // The state's colour, lightened where it would not read on the plate
            // (taken over the lightest city there could be behind it).
            color: Contrast.legible(frame.lobbyModel ? frame.lobbyModel.statusColor : "#FFB2A7A7",
                                    Contrast.composed(statusPlate.color, "white"))
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            SequentialAnimation on opacity {
                id: floatAnimation5
                objectName: "FloatAnimation5"
                loops: Animation.Infinite
                running: frame.visible && (frame.lobbyModel ? frame.lobbyModel.statusPulsing : true)
                NumberAnimation { from: 0; to: 1; duration: 1000 }
                NumberAnimation { from: 1; to: 0; duration: 1000 }
                onRunningChanged: if (!running) tGameStartTime.opacity = 1
            }
        }
        SoftTextGlow {
            objectName: "GlowEffect1"
            z: -1
            anchors.fill: tGameStartTime
            anchors.margins: -radius
            text: tGameStartTime.text
            font: tGameStartTime.font
            color: frame.lobbyModel ? frame.lobbyModel.glowColor : "#B4D7D7D7"
            radius: 10
            spread: 0.35
            opacity: tGameStartTime.opacity
        }
    }

    // The join card of the phone controllers goes here (address, QR code, PINs).
    Item {
        objectName: "joinCard"
        x: image4.x + image4.width + 60
        y: 300
        width: frame.width - x - 60
        height: 500
        JoinCard {
            anchors.fill: parent
            info: frame.joinInfo
            fontFamily: frame.fontFamily
            visible: frame.joinInfo !== null
        }
    }
}
