// The splash screen `Frame21`: the game's title, three short rules, the history
// of the game, the version and the spinner that waits for players. Sizes are
// design units of the 1920 x 1070 client area. Its spinners and the pulsing
// "Ожидание игроков..." run whenever it is shown.
import QtQuick
import QtQuick.Shapes
import Estatica.View

Item {
    id: frame

    // estatica::ScreensModel; without one the screen stays hidden.
    property var screensModel: null
    // The join card's content (JoinInfo); null in the view tests.
    property var joinInfo: null
    // estatica::LobbyModel: the players who have joined, shown while no game runs.
    property var lobbyModel: null
    property string fontFamily: "PF BeauSans Pro"
    readonly property color panelFill: "#E1191F22"
    readonly property color titleColor: "#FFE0D6A6"
    readonly property color bodyColor: "#FFB4B4B4"
    readonly property color readyColor: "#FF5BD75B"
    // The joined players' panel: someone has joined and no game runs.
    readonly property bool playersShown: lobbyModel !== null && playerRows.count > 0 &&
                                         !(screensModel !== null && screensModel.gameRunning)
    // A panel over the lightest city there could be: what its texts must read on.
    readonly property color panelUnder: Contrast.composed(panelFill, "white")
    // The pulse of "Ожидание игроков..." and the two spinning arcs
    // (FloatAnimation6, 7 and 8) move in steps of one clock.
    readonly property var animations: [idleStep]
    // The idle screen's animations step ten times a second, all at once, rather
    // than at every frame of the display: each frame redraws the whole window,
    // and the splash screen waits for players for minutes. Each keeps its own
    // period (a turn in 0.35 s and 0.5 s, the pulse in 2 s), read off the clock.
    property real now: 0
    // The angle, 0 to 360, of a turn of `periodMs` at `now`.
    function turn(periodMs) { return (now % periodMs) * 360 / periodMs }
    Timer {
        id: idleStep
        objectName: "idleStep"
        interval: 100
        repeat: true
        triggeredOnStart: true
        running: frame.visible
        onTriggered: frame.now = Date.now()
    }

    objectName: "Frame21"
    width: 1920
    height: 1070
    opacity: 0
    visible: opacity > 0 || (screensModel !== null && screensModel.splashShown)
    // Shown and faded in: its opaque background hides whatever lies under it.
    readonly property bool coversAll: visible && opacity >= 1

    readonly property ScreenFade fade: ScreenFade { target: frame }
    Connections {
        target: frame.screensModel
        function onSplashChanged() {
            frame.fade.set(frame.screensModel.splashShown, frame.screensModel.splashFadeMs)
        }
    }
    Component.onCompleted: opacity = screensModel && screensModel.splashShown ? 1 : 0
    // The screen takes the clicks and hovers over the board it covers.
    MouseArea { anchors.fill: parent; hoverEnabled: true }

    Image {
        objectName: "Image1"
        anchors.fill: parent
        source: "assets/screen_city.svg"
        sourceSize: Fit.size(1920, 1070)
        fillMode: Image.Stretch
        asynchronous: true
    }

    Item {
        objectName: "Layout1"
        x: 0
        y: 0
        width: 530
        height: 648
        Rectangle {
            objectName: "Rectangle3"
            x: 50
            y: 50
            width: 450
            height: 255
            color: frame.panelFill
            radius: 5
            Text {
                textFormat: Text.PlainText
                objectName: "Text5"
                x: 20; y: 0; width: parent.width - 40; height: 50
                text: "Одинаковое число очков на обоих кубиках"
                font.family: frame.fontFamily
                font.pixelSize: 21
                color: frame.titleColor
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                objectName: "Text6"
                x: 20; y: 50; width: parent.width - 40; height: parent.height - 65
                text: "Выбросив дубль, игрок передвигает фишку и делает всё, что требует поле, на котором " +
                      "она остановилась, а затем бросает кубики ещё раз. Так можно ходить снова и снова, " +
                      "пока выпадают дубли. Но три дубля подряд отправляют игрока прямо в тюрьму."
                font.family: frame.fontFamily
                font.pixelSize: 18
                color: frame.bodyColor
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignTop
            }
        }
    }

    // Who has joined so far, with their figures and ready marks, and the lobby's
    // status line (the countdown to the start): the room sees itself on the big
    // screen before the game. Not shown while a game runs (the menu's backdrop).
    Rectangle {
        id: splashPlayers
        objectName: "rSplashPlayers"
        x: 50
        y: 318
        width: 450
        height: 330
        radius: 5
        color: frame.panelFill
        visible: frame.playersShown
        Text {
            textFormat: Text.PlainText
            objectName: "tSplashPlayersTitle"
            x: 20; y: 0; width: parent.width - 40; height: 44
            text: "Игроки"
            font.family: frame.fontFamily
            font.pixelSize: 21
            color: frame.titleColor
            verticalAlignment: Text.AlignVCenter
        }
        // A repeater, not a list view: its count follows the model while hidden.
        Column {
            objectName: "lvSplashPlayers"
            x: 20; y: 44; width: parent.width - 40; height: 6 * 40
            readonly property alias count: playerRows.count
            Repeater {
                id: playerRows
                model: frame.lobbyModel
                delegate: Item {
                    id: row
                    required property int index
                    required property string name
                    required property int figure
                    required property string ready
                    objectName: "splashPlayer" + index
                    width: parent ? parent.width : 0
                    height: 40
                    visible: index < 6
                    Image {
                        x: 0; y: 4; width: 32; height: 32
                        source: Pictures.figure(row.figure)
                        sourceSize: Fit.size(64, 64)
                        asynchronous: true
                    }
                    Text {
                        objectName: "name"
                        x: 44; width: parent.width - x - 110; height: parent.height
                        text: row.name
                        textFormat: Text.PlainText
                        font.family: frame.fontFamily
                        font.pixelSize: 22
                        color: "#FFE6E6E6"
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "mark"
                        x: parent.width - width; width: 104; height: parent.height
                        text: row.ready === "ready" ? "готов" : "не готов"
                        font.family: frame.fontFamily
                        font.pixelSize: 19
                        color: row.ready === "ready" ? frame.readyColor : frame.bodyColor
                        horizontalAlignment: Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "tSplashStatus"
            x: 20; y: parent.height - 46; width: parent.width - 40; height: 40
            text: frame.lobbyModel ? frame.lobbyModel.statusText : ""
            font.family: frame.fontFamily
            font.pixelSize: 22
            color: Contrast.legible(frame.lobbyModel ? frame.lobbyModel.statusColor : frame.bodyColor,
                                    frame.panelUnder)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    Item {
        objectName: "Layout2"
        x: frame.width - width
        y: 0
        width: 530
        height: 648
        Rectangle {
            objectName: "Rectangle1"
            x: parent.width - 50 - width
            y: 50
            width: 480
            height: 151
            color: frame.panelFill
            radius: 5
            Text {
                textFormat: Text.PlainText
                objectName: "Text1"
                x: 20; y: 0; width: parent.width - 40; height: 50
                text: "АУКЦИОН"
                font.family: frame.fontFamily
                font.pixelSize: 21
                color: frame.titleColor
                verticalAlignment: Text.AlignVCenter
            }
            Text {
                textFormat: Text.PlainText
                objectName: "Text2"
                x: 20; y: 45; width: parent.width - 40; height: parent.height - 55
                text: "Если по истечению времени у нескольких игроков максимальня ставка, то победа в " +
                      "аукционе засчитывается случайным образом между игроками сделавшими максимальную ставку!"
                font.family: frame.fontFamily
                font.pixelSize: 18
                color: frame.bodyColor
                wrapMode: Text.WordWrap
                verticalAlignment: Text.AlignTop
            }
        }
        Rectangle {
            objectName: "Rectangle2"
            x: parent.width - 50 - width
            y: 251
            width: 500
            height: 254
            color: frame.panelFill
            radius: 5
            Text {
                textFormat: Text.PlainText
                objectName: "Text3"
                x: 20; y: 0; width: parent.width - 40; height: 50
                text: "ВЛАДЕНИЕ НЕДВИЖИМОСТЬЮ"
                font.family: frame.fontFamily
                font.pixelSize: 21
                color: frame.titleColor
                verticalAlignment: Text.AlignVCenter
            }
            Text {
                textFormat: Text.PlainText
                objectName: "Text4"
                x: 20; y: 50; width: parent.width - 40; height: parent.height - 65
                text: "Владелец недвижимости получает арендную плату с каждого игрока, который " +
                      "остановился на его поле. Собрать весь квартал одного цвета очень выгодно: " +
                      "аренда растёт. Строить дома на улицах квартала может только тот, кто владеет им целиком."
                font.family: frame.fontFamily
                font.pixelSize: 18
                color: frame.bodyColor
                wrapMode: Text.WordWrap
                verticalAlignment: Text.AlignTop
            }
        }
    }

    Image {
        objectName: "Image2"
        x: (frame.width - width) / 2
        y: -85
        width: 860
        height: 367
        source: "assets/screen_logo.svg"
        sourceSize: Fit.size(860, 367)
        asynchronous: true
    }

    // The join card of the phone controllers goes here (address, QR code, PINs).
    Item {
        objectName: "joinCard"
        x: 530
        y: 290
        width: 860
        height: 340
        JoinCard {
            anchors.fill: parent
            info: frame.joinInfo
            fontFamily: frame.fontFamily
            visible: frame.joinInfo !== null
        }
    }

    Image {
        objectName: "Image4"
        x: (frame.width - width) / 2
        y: frame.height - height + 50
        width: 860
        height: 372
        source: "assets/screen_dice.svg"
        sourceSize: Fit.size(860, 372)
        asynchronous: true
    }

    Rectangle {
        objectName: "Rectangle4"
        x: 0
        y: frame.height - height
        width: frame.width
        height: 422
        color: frame.panelFill

        Image {
            objectName: "Image3"
            x: 70
            y: (parent.height - height) / 2
            width: 450
            height: 392
            source: "assets/screen_houses.svg"
            sourceSize: Fit.size(450, 392)
            asynchronous: true
        }
        Text {
            textFormat: Text.PlainText
            objectName: "Text7"
            x: 580
            y: 30
            text: "ЭСТАТИКА"
            font.family: frame.fontFamily
            font.pixelSize: 39
            color: frame.titleColor
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            textFormat: Text.PlainText
            objectName: "Text8"
            x: 580
            y: 90
            width: 1200
            height: 240
            text: "Игры о недвижимости родились больше ста лет назад: их придумывали, чтобы показать, " +
                  "как земля и аренда делают одних богаче, а других беднее. Игру полюбили за другое — " +
                  "за азарт сделок. Её переписывали от руки, рисовали на клеёнке, переносили на улицы " +
                  "своих городов. Эстатика продолжает эту традицию: большое поле на общем экране, " +
                  "телефон в руке у каждого игрока, торг, аукционы и обмены — за одним столом."
            font.family: frame.fontFamily
            font.pixelSize: 21
            color: "#FFD0D0D0"
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignTop
        }
        Text {
            textFormat: Text.PlainText
            objectName: "Text9"
            x: 12
            y: 387
            width: 361
            height: 32
            text: frame.screensModel ? frame.screensModel.versionText : "Версия: 1.0.1.157"
            font.family: frame.fontFamily
            font.pixelSize: 16
            color: "#FF888888"
            opacity: 0.7
            verticalAlignment: Text.AlignVCenter
        }
        // Who opened the game menu: the room sees who paused the game.
        Text {
            objectName: "tMenuOpener"
            textFormat: Text.PlainText
            x: 776
            y: 290
            width: 601
            height: 44
            readonly property string opener: frame.screensModel ? frame.screensModel.menuOpener : ""
            text: "Меню открыл(а): " + opener
            visible: opener !== ""
            font.family: frame.fontFamily
            font.pixelSize: 26
            color: frame.titleColor
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        // What went wrong with a save or a load, where the loading bar would be.
        Text {
            textFormat: Text.PlainText
            objectName: "tNotice"
            x: 776
            y: 344
            width: 601
            height: 56
            text: frame.screensModel ? frame.screensModel.notice : ""
            // The loading bar has the same place and comes first.
            visible: text !== "" && !(frame.screensModel && frame.screensModel.loadingShown)
            font.family: frame.fontFamily
            font.pixelSize: 22
            color: "#FFE0D6A6"
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        Item {
            objectName: "Layout4"
            x: 776
            y: 344
            width: 601
            height: 56
            visible: frame.screensModel ? frame.screensModel.loadingShown : false
            Text {
                textFormat: Text.PlainText
                objectName: "Text11"
                x: 0; y: 0; width: parent.width; height: 40
                text: "Загрузка игры"
                font.family: frame.fontFamily
                font.pixelSize: 16
                color: "#FFD3D3D3"
                verticalAlignment: Text.AlignVCenter
            }
            Rectangle {
                objectName: "Rectangle5"
                x: 0; y: 46; width: 601; height: 3
                color: "#82FFFFFF"
                radius: 1.5
                Rectangle {
                    objectName: "Rectangle6"
                    x: 0; y: 0; height: parent.height
                    width: parent.width * (frame.screensModel ? frame.screensModel.loadingProgress : 0)
                    color: "#F0FFFFFF"
                    radius: 1.5
                }
            }
        }
    }

    // The spinner: two arcs turning at different speeds.
    Shape {
        objectName: "Arc1"
        rotation: frame.turn(350) // FloatAnimation7
        x: frame.width - 55; y: frame.height - 51; width: 30; height: 30
        antialiasing: true
        ShapePath {
            strokeColor: "#FF959595"
            strokeWidth: 3
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc { centerX: 15; centerY: 15; radiusX: 13.5; radiusY: 13.5; startAngle: 0; sweepAngle: -90 }
        }
    }
    Shape {
        objectName: "Arc2"
        rotation: frame.turn(500) // FloatAnimation8
        x: frame.width - 60; y: frame.height - 56; width: 40; height: 40
        antialiasing: true
        ShapePath {
            strokeColor: "#FFA0A0A0"
            strokeWidth: 3
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc { centerX: 20; centerY: 20; radiusX: 18.5; radiusY: 18.5; startAngle: 0; sweepAngle: -120 }
        }
    }
    Image {
        objectName: "Image5"
        x: text10.x - width - 6
        y: text10.y + (text10.height - height) / 2
        width: 26
        height: 26
        source: "assets/screen_waiting.svg"
        sourceSize: Fit.size(52, 52)
        asynchronous: true
    }
    Text {
        textFormat: Text.PlainText
        id: text10
        objectName: "Text10"
        // FloatAnimation6: from 1 to 0 in 1 s and back in 1 s; still while hidden.
        opacity: idleStep.running ? Math.abs(1 - frame.turn(2000) / 180) : 1
        x: frame.width - 280
        y: frame.height - 64
        width: 211
        // While the menu is open the game waits for its player, not for new ones.
        text: frame.screensModel && frame.screensModel.menuOpener !== "" ? "Игра на паузе"
                                                                         : "Ожидание игроков..."
        font.family: frame.fontFamily
        font.pixelSize: 18
        color: "silver"
    }

    // After a game: its results over the upper screen, until a new game or a load.
    ResultsPanel {
        x: 40
        y: 30
        width: frame.width - 80
        height: 610
        story: frame.screensModel ? frame.screensModel.story : null
        fontFamily: frame.fontFamily
        z: 5
    }
}
