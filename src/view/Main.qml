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
    // The display scale factor (device pixels per logical pixel), as the board's.
    readonly property real displayScale: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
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

    // In design units, scaled like the board's `lAllLays`.
    Item {
        width: window.width * window.displayScale
        height: window.height * window.displayScale
        scale: 1 / window.displayScale
        transformOrigin: Item.TopLeft
        SplashScreen {
            anchors.fill: parent
            screensModel: window.screensModel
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
