// The table's one window: borderless, full screen, captioned "Estatica".
// Escape closes it at once. The splash screen comes first: the board under it
// is made once the splash screen is on the screen, so the first frame does not
// wait for the board's pictures and effects.
import QtQuick
import QtQuick.Window

Window {
    id: window

    required property var boardModel
    required property var playersModel
    property var screensModel: null
    property var lobbyModel: null
    // The design area's scale in this window (Fit.qml); pictures are
    // rasterised at the size it shows them.
    readonly property real contentScale: Fit.scaleFor(width, height)
    onContentScaleChanged: Fit.pixelScale = Fit.pixelScaleFor(contentScale)
    Component.onCompleted: Fit.pixelScale = Fit.pixelScaleFor(contentScale)
    // The join card's content (JoinInfo); null in the view tests.
    property var joinInfo: null
    // estatica::DealingsPanels: the auction and trade panels over the board.
    property var dealingsPanels: null
    // The animated operations (estatica::Stage); without it the board only shows the models.
    property var stage: null

    title: "Estatica"
    flags: Qt.Window | Qt.FramelessWindowHint
    width: 1920
    height: 1080
    color: "black"

    // Loaded by its URL, so that neither the board nor the effects it imports are
    // compiled before the first frame.
    Loader {
        id: boardLoader
        objectName: "boardLoader"
        anchors.fill: parent
        asynchronous: true
        focus: true
        // Under the splash screen at full opacity nothing of the board can be seen:
        // it is left out of the frame, and only the splash screen is drawn.
        visible: !splash.coversAll
        onLoaded: item.focus = true
    }
    Connections {
        target: window
        enabled: boardLoader.status === Loader.Null
        function onFrameSwapped() {
            boardLoader.setSource("Board.qml", {
                objectName: "board",
                boardModel: window.boardModel,
                playersModel: window.playersModel,
                screensModel: window.screensModel,
                lobbyModel: window.lobbyModel,
                joinInfo: window.joinInfo,
                dealingsPanels: window.dealingsPanels,
                stage: window.stage
            })
        }
    }

    // In design units, scaled and centred like the board's `lAllLays`.
    Item {
        objectName: "splashArea"
        width: Fit.designWidth
        height: Fit.heightFor(window.width, window.height)
        scale: window.contentScale
        transformOrigin: Item.TopLeft
        x: (window.width - width * scale) / 2
        y: (window.height - height * scale) / 2
        SplashScreen {
            id: splash
            anchors.fill: parent
            screensModel: window.screensModel
            lobbyModel: window.lobbyModel
            joinInfo: window.joinInfo
        }
        GameLimit {
            anchors.fill: parent
            model: window.screensModel ? window.screensModel.houseRules : null
            showRules: window.screensModel !== null && window.screensModel.splashShown
            showGame: false
            fontFamily: "PF BeauSans Pro"
        }
    }
    Shortcut {
        sequence: "Esc"
        context: Qt.WindowShortcut
        onActivated: window.close()
    }
}
