// The table's one window: borderless, full screen, captioned "Estatica".
// Escape closes it at once.
import QtQuick
import QtQuick.Window

Window {
    id: window

    required property var boardModel
    required property var playersModel
    // estatica::DealingsPanels: the auction and trade panels over the board.
    property var dealingsPanels: null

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
        dealingsPanels: window.dealingsPanels
        focus: true
        Keys.onEscapePressed: window.close()
    }
    Shortcut {
        sequence: "Esc"
        context: Qt.WindowShortcut
        onActivated: window.close()
    }
}
