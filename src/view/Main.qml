// The table's one window: borderless, full screen, captioned "Estatica".
// Escape closes it at once.
import QtQuick
import QtQuick.Window

Window {
    id: window

    required property var boardModel
    required property var playersModel
    // The animated operations (estatica::Stage); without it the board only shows the models.
    property var stage: null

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
        stage: window.stage
        focus: true
        Keys.onEscapePressed: window.close()
    }
    Shortcut {
        sequence: "Esc"
        context: Qt.WindowShortcut
        onActivated: window.close()
    }
}
