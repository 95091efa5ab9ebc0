// The house rules on the table's screen: on the lobby screen the rules of the
// coming game, read-only, each with its explanation (only when a rule is set:
// the plain game shows nothing new); during a limited game what is left of
// it, and the jackpot of the parking field; and a notice over the board (a
// failed autosave) for a few seconds. Everything comes from
// estatica::HouseRulesModel.
import QtQuick

Item {
    id: limit

    property var model: null
    // This instance shows the lobby's rules card (over the screen the players join on) and
    // what is left of the game with the notices (over the board).
    property bool showRules: true
    property bool showGame: true
    readonly property bool lobbyOpen: model !== null && model.lobbyOpen
    // The parking field, where the jackpot lies (none: it is shown under the limit).
    property Item parkingField: null
    readonly property point parkingCentre: parkingField
        ? parkingField.mapToItem(limit, parkingField.width / 2, parkingField.height / 2)
        : Qt.point(0, 0)
    // Where the line of what is left of the game is centred (the middle by default).
    property real gameLineX: width / 2
    readonly property bool jackpotOnScreen: showGame && model !== null && !lobbyOpen &&
                                            model.jackpotShown
    property string fontFamily: ""

    Rectangle {
        id: rulesCard
        objectName: "houseRulesCard"
        visible: limit.showRules && limit.lobbyOpen && !limit.model.plain
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 30
        anchors.bottomMargin: 90
        width: 480
        height: rulesColumn.implicitHeight + 32
        radius: 16
        color: "#F0101418"
        border.color: "#64FFFFFF"
        Column {
            id: rulesColumn
            x: 18
            y: 16
            width: parent.width - 36
            spacing: 5
            Text {
                textFormat: Text.PlainText
                text: "Правила этой игры"
                color: "#FFFFD54F"
                font.family: limit.fontFamily
                font.pixelSize: 26
            }
            Repeater {
                model: limit.model ? limit.model.ruleLines : []
                Column {
                    width: rulesColumn.width
                    required property string modelData
                    required property int index
                    Text {
                        textFormat: Text.PlainText
                        objectName: "houseRuleLine"
                        width: parent.width
                        text: modelData
                        color: "white"
                        font.family: limit.fontFamily
                        font.pixelSize: 20
                        wrapMode: Text.Wrap
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: limit.model ? limit.model.explanations[index] : ""
                        color: "#FFB2A7A7"
                        font.family: limit.fontFamily
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    Rectangle {
        id: gameNotice
        objectName: "gameNotice"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 190
        width: noticeText.implicitWidth + 48
        height: noticeText.implicitHeight + 24
        radius: 12
        color: "#E6930000"
        visible: false
        Text {
            textFormat: Text.PlainText
            id: noticeText
            anchors.centerIn: parent
            text: limit.model ? limit.model.gameNotice : ""
            color: "white"
            font.family: limit.fontFamily
            font.pixelSize: 26
        }
        Timer {
            id: noticeTimer
            interval: 6000
            onTriggered: gameNotice.visible = false
        }
        Connections {
            target: limit.model
            function onGameNoticeChanged() {
                gameNotice.visible = limit.showGame
                noticeTimer.restart()
            }
        }
    }

    Column {
        objectName: "gameLimit"
        visible: limit.showGame && limit.model !== null && !limit.lobbyOpen &&
                 (limit.model.limitShown || (limit.model.jackpotShown && !limit.parkingField))
        x: limit.gameLineX - width / 2
        y: 175
        spacing: 4
        Text {
            textFormat: Text.PlainText
            objectName: "gameLimitText"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: limit.model !== null && limit.model.limitShown
            text: limit.model ? limit.model.limitText : ""
            color: "#FFFFD54F"
            style: Text.Outline
            styleColor: "#C0000000"
            font.family: limit.fontFamily
            font.pixelSize: 34
        }
        Text {
            textFormat: Text.PlainText
            objectName: "jackpotText"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: limit.jackpotOnScreen && !limit.parkingField
            text: limit.model ? limit.model.jackpotText : ""
            color: "white"
            style: Text.Outline
            styleColor: "#C0000000"
            font.family: limit.fontFamily
            font.pixelSize: 26
        }
    }

    // The pot on the parking field itself.
    Rectangle {
        objectName: "parkingJackpot"
        visible: limit.jackpotOnScreen && limit.parkingField !== null
        x: limit.parkingCentre.x - width / 2
        y: limit.parkingCentre.y + (limit.parkingField ? limit.parkingField.height / 2 : 0) - height - 4
        width: potText.implicitWidth + 20
        height: potText.implicitHeight + 8
        radius: 8
        color: "#E6B8860B"
        Text {
            textFormat: Text.PlainText
            id: potText
            anchors.centerIn: parent
            text: limit.model ? limit.model.jackpotAmount + "$" : ""
            color: "white"
            font.family: limit.fontFamily
            font.bold: true
            font.pixelSize: 24
        }
    }
}
