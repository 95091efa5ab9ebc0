// The table's one window: borderless, full screen, captioned "Estatica".
// Escape closes it at once.
import QtQuick
import QtQuick.Window

Window {
    id: window

    required property var boardModel
    required property var playersModel
    // The join card's content (JoinInfo); null in the view tests.
    property var joinInfo: null

    title: "Estatica"
    flags: Qt.Window | Qt.FramelessWindowHint
    width: 1920
    height: 1080
    color: "black"

    Board {
        id: board
        objectName: "board"
        anchors.fill: parent
        boardModel: window.boardModel
        playersModel: window.playersModel
        focus: true
        Keys.onEscapePressed: window.close()
    }
    // The join card where no splash or lobby screen has a place for it: over
    // the board's centre while no game runs (player 1's panel shows from the start).
    JoinCard {
        objectName: "joinCardBoard"
        anchors.centerIn: parent
        width: 560
        height: 680
        info: window.joinInfo
        visible: window.joinInfo !== null && !window.joinInfo.placedInScreens
                 && !(window.playersModel.player(1) && window.playersModel.player(1).panelVisible)
    }
    Shortcut {
        sequence: "Esc"
        context: Qt.WindowShortcut
        onActivated: window.close()
    }
}
