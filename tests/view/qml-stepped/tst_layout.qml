// The inner area's parts keep clear of one another: at every player count, with
// the player panels at home or moved into lPoleLeft, the active player's glow
// lit, and through a whole throw of the dice (frame by frame on the stepped
// clock), no panel, no line of the last events and no line of what is left of
// the game covers the dice tray or a die; the last events and the game's line
// are clear of the panels, and the last events' lines fit their box.
import QtQuick
import QtTest
import Estatica.View

Item {
    id: top
    width: 1920
    height: 1080

    BoardModel { id: boardModel }
    PlayersModel { id: playersModel }
    ScreensModel { id: screens }
    Stage {
        id: stage
        players: playersModel
        board: boardModel
    }
    // Shaped like estatica::StoryBook: the three longest lines the ticker may get.
    QtObject {
        id: story
        property var recent: [
            "Обмен: Аня — Улица Ленина, Улица Республики, Улица Мужества; Бот 2 — 600$",
            "Аня → Бот 1: рента 2 340$ за «Проспект Красноярский Рабочий» с отелем",
            "Бот 3 купил «Улица Красной Армии» за 300$ и построил на ней два дома"
        ]
        property bool resultsShown: false
        property var series: []
        property var ranking: []
        property var awards: []
    }
    // Shaped like estatica::HouseRulesModel during a limited game with the jackpot.
    QtObject {
        id: rules
        property bool lobbyOpen: false
        property bool plain: false
        property var ruleLines: []
        property var explanations: []
        property bool limitShown: true
        property string limitText: "Время вышло: последний круг"
        property bool jackpotShown: true
        property string jackpotText: "Джекпот стоянки: 12345$"
        property int jackpotAmount: 12345
        property string gameNotice: ""
        property int gameNotices: 0
    }

    Board {
        id: board
        width: 1920
        height: 1070
        boardModel: boardModel
        playersModel: playersModel
        screensModel: screens
        stage: stage
    }

    // Keeps the animation timer ticking between the tests' animations (see tst_show.qml).
    property real keeper: 0
    NumberAnimation on keeper { from: 0; to: 1; duration: 1000; loops: Animation.Infinite }

    function item(name) {
        let queue = [board]
        while (queue.length > 0) {
            const o = queue.shift()
            if (!o)
                continue
            if (o.objectName === name)
                return o
            if (o.children)
                for (let i = 0; i < o.children.length; ++i)
                    queue.push(o.children[i])
        }
        return null
    }
    // The scene rectangle an item covers, rotation included, grown by `reach` on every side.
    function footprint(it, reach) {
        const r = reach || 0
        const corners = [it.mapToItem(top, 0, 0), it.mapToItem(top, it.width, 0),
                         it.mapToItem(top, 0, it.height), it.mapToItem(top, it.width, it.height)]
        const xs = corners.map(p => p.x), ys = corners.map(p => p.y)
        const x0 = Math.min(...xs) - r, y0 = Math.min(...ys) - r
        return Qt.rect(x0, y0, Math.max(...xs) + r - x0, Math.max(...ys) + r - y0)
    }
    function overlaps(a, b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height
    }
    function show(r) { return "(" + [r.x, r.y, r.width, r.height].map(v => Math.round(v)).join(", ") + ")" }

    TestCase {
        name: "InnerAreaLayout"
        when: windowShown

        function step(ms) { animationClock.step(ms) }

        function init() {
            step(8000)
            playersModel.clear()
            stage.hidePosInfo()
            stage.restoreStatistics()
            screens.story = story
            const limit = item("gameLimit").parent
            limit.model = rules
            // The jackpot under the limit, as where no parking field takes it.
            limit.parkingField = null
        }

        function test_clear_of_the_dice_data() {
            const rows = []
            for (let n = 2; n <= 6; ++n)
                rows.push({ tag: n + " players", players: n, height: 1070, shot: n === 6 })
            rows.push({ tag: "6 players, 1080 high", players: 6, height: 1080 })
            return rows
        }
        function test_clear_of_the_dice(data) {
            board.height = data.height
            const names = ["Анастасия", "Бот 1", "Бот 2", "Бот 3", "Дина", "Егор Константинович"]
            for (let k = 1; k <= data.players; ++k) {
                playersModel.setPanel(k, names[k - 1], 15000, 0, k - 1)
                playersModel.showPanel(k, true)
            }
            // The last panel, nearest the last events and the prison, glows.
            playersModel.setBlinking(data.players, true)
            const glow = item("rPlayer" + data.players + "Active")
            verify(glow.visible, "the active player's glow is lit")

            // Home, then moved into lPoleLeft by the information panel of a right-hand field.
            for (const left of [false, true]) {
                if (left) {
                    stage.placePosInfo(37)
                    stage.showPosInfo(37, false)
                }
                compare(item("lPlayerStatistics").inPoleLeft, left)
                waitForRendering(board)
                const where = data.tag + (left ? ", panels in lPoleLeft" : ", panels at home")

                const panels = []
                for (let k = 1; k <= 6; ++k) {
                    const p = item("lPlayer" + k + "Info")
                    compare(p.visible, k <= data.players)
                    // Any of them may be the one that glows.
                    if (p.visible)
                        panels.push({ name: p.objectName, r: footprint(p, glow.glowRadius) })
                }
                const ticker = item("eventTicker")
                verify(ticker.visible)
                const limitLine = item("gameLimit")
                verify(limitLine.visible)
                verify(item("jackpotText").visible)
                const others = panels.concat([{ name: "eventTicker", r: footprint(ticker) },
                                              { name: "gameLimit", r: footprint(limitLine) }])
                for (const area of ["lPoleBroska", "imDiceTray"]) {
                    const tray = footprint(item(area))
                    for (const o of others)
                        verify(!overlaps(o.r, tray), where + ": " + o.name + " " + show(o.r) +
                               " over " + area + " " + show(tray))
                }
                for (const p of panels) {
                    verify(!overlaps(p.r, others[others.length - 2].r), where + ": " + p.name + " over the last events")
                    verify(!overlaps(p.r, others[others.length - 1].r), where + ": " + p.name + " over the game's line")
                    verify(!overlaps(p.r, footprint(item("lPrison"))), where + ": " + p.name + " over the prison")
                }
                verify(!overlaps(footprint(ticker), footprint(item("lPrison"))), where + ": the last events over the prison")
                for (const strip of ["lBottom", "lLeft", "lRight"])
                    verify(!overlaps(footprint(ticker), footprint(item(strip))), where + ": the last events over " + strip)
                // The last events' lines fit their box, none cut at its bottom.
                const last = item("eventLine2")
                const bottom = last.mapToItem(ticker, 0, last.height).y
                verify(bottom <= ticker.height, where + ": the last line ends at " + bottom + " of " + ticker.height)

                // The dice at rest, then a whole throw frame by frame: from where they start
                // to where they rest.
                function checkDice(when) {
                    for (const name of ["imCube1", "imCube2"]) {
                        const die = footprint(item(name))
                        for (const o of others)
                            verify(!overlaps(o.r, die), where + ", " + when + ": " + o.name + " " +
                                   show(o.r) + " over " + name + " " + show(die))
                    }
                }
                checkDice("at rest")
                const ticket = stage.rollDice(6, 5)
                checkDice("thrown")
                wait(0)
                let frames = 0
                while (!stage.isDone(ticket) && frames < 400) {
                    step(16)
                    ++frames
                    checkDice("frame " + frames)
                }
                verify(stage.isDone(ticket), "the throw ends")
                if (data.shot) {
                    waitForRendering(board)
                    const path = screenshotDir + "/" + (left ? "layout-panels-left.png" : "layout-panels-home.png")
                    grabImage(board).save(path)
                    console.log("screenshot: " + path)
                }
                verify(frames > 100, "the throw was followed through")
            }
        }
    }
}
