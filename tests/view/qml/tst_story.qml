import QtQuick
import QtQuick.Shapes
import QtTest
import Estatica.View

// The story on the big screen: the last events under the player panels and the results
// panel on the splash screen, from a story object shaped like estatica::StoryBook.
Item {
    id: top
    width: 1920
    height: 1070

    BoardModel { id: boardModel }
    PlayersModel { id: playersModel }
    ScreensModel { id: screens }
    QtObject {
        id: story
        property var recent: []
        property bool resultsShown: false
        property var series: []
        property var ranking: []
        property var awards: []
    }

    Board {
        id: board
        width: 1920
        height: 1070
        boardModel: boardModel
        playersModel: playersModel
        screensModel: screens
    }
    SplashScreen {
        width: 1920
        height: 1070
        screensModel: screens
    }

    function item(name) {
        let queue = [top]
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
    function count(root, pred) {
        let n = 0
        let queue = [root]
        while (queue.length > 0) {
            const o = queue.shift()
            if (pred(o))
                ++n
            for (let i = 0; i < o.children.length; ++i)
                queue.push(o.children[i])
        }
        return n
    }
    function rect(it) {
        const p = it.mapToItem(top, 0, 0)
        return Qt.rect(p.x, p.y, it.width, it.height)
    }
    function overlaps(a, b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height
    }
    // A game of `players` over `rounds` rounds, worth wandering from 1500.
    function game(players, rounds) {
        const names = ["Аня", "Бот 1", "Бот 2", "Бот 3", "Дина", "Егор"]
        const colors = ["#b73636", "#344fb9", "#b838ab", "#35b2b2", "#34b73d", "#bdb939"]
        const series = []
        for (let p = 0; p < players; ++p) {
            const worth = [1500]
            for (let r = 1; r <= rounds; ++r)
                worth.push(Math.max(0, Math.round(worth[r - 1] + 180 * Math.sin(r * (p + 1) * 0.37) + (p === 0 ? 60 : -10 * p))))
            if (p > 0 && p === players - 1)
                worth[rounds] = 0
            series.push({ id: p + 1, name: names[p], color: colors[p], worth: worth })
        }
        const ranking = series.slice().sort((a, b) => b.worth[rounds] - a.worth[rounds])
            .map((s, i) => ({ place: i + 1, id: s.id, name: s.name, color: s.color, worth: s.worth[rounds] }))
        story.series = series
        story.ranking = ranking
        story.awards = [
            { title: "Главный рантье", name: "Аня", figure: "2\u00A0340$ ренты", color: colors[0] },
            { title: "Самая выгодная сделка", name: "Бот 2", figure: "+310$", color: colors[2] },
            { title: "Строитель", name: "Аня", figure: "14 построек", color: colors[0] },
            { title: "Дольше всех в тюрьме", name: "Бот 1", figure: "6 ходов в тюрьме", color: colors[1] },
            { title: "Мастер аукционов", name: "Бот 2", figure: "3 аукциона", color: colors[2] }
        ]
        story.resultsShown = true
    }

    TestCase {
        name: "Story"
        when: windowShown

        function init() {
            screens.story = story
            story.resultsShown = false
            story.recent = []
            screens.hideSplash()
            for (let i = 1; i <= 6; ++i) {
                playersModel.setPanel(i, "Игрок " + i, 1500, 0xFF35B2B2, i - 1)
                playersModel.showPanel(i, true)
            }
        }

        function test_ticker_under_the_panels() {
            const ticker = item("eventTicker")
            verify(!ticker.visible, "nothing to show yet")
            story.recent = ["<b>Аня</b> → Бот 1: рента 2 340$ за «Проспект Мира»",
                            "Бот 1: бросок 3 + 4 → Улица Тургенева",
                            "Обмен: Аня — Улица Ленина, Улица Республики, Улица Мужества; Бот 2 — 600$"]
            waitForRendering(board)
            verify(ticker.visible)
            compare(item("eventLine0").text, story.recent[0])
            compare(item("eventLine0").textFormat, Text.PlainText)
            verify(item("eventLine0").font.pixelSize >= 19)
            // Clear of the six panels, the dice and the board's fields, inside the inner area.
            const t = rect(ticker)
            for (let i = 1; i <= 6; ++i)
                verify(!overlaps(t, rect(item("lPlayer" + i + "Info"))), "panel " + i)
            verify(!overlaps(t, rect(item("lPoleBroska"))))
            for (const strip of ["lTop", "lBottom", "lLeft", "lRight"])
                verify(!overlaps(t, rect(item(strip))), strip)
            for (let i = 0; i < 3; ++i)
                verify(item("eventLine" + i).lineCount <= 2)
        }

        function test_results_panel_data() {
            return [{ tag: "2 players, 5 rounds", players: 2, rounds: 5 },
                    { tag: "4 players, 40 rounds", players: 4, rounds: 40, shot: "results-panel.png" },
                    { tag: "6 players, 200 rounds", players: 6, rounds: 200 }]
        }
        function test_results_panel(data) {
            screens.showSplash()
            verify(!item("resultsPanel").visible)
            game(data.players, data.rounds)
            const panel = item("resultsPanel")
            verify(panel.visible)
            compare(panel.rounds, data.rounds)
            // One line per player, the ranking and the awards as texts.
            compare(count(item("worthChart"), (o) => o instanceof Shape), data.players)
            verify(item("rankLine1").text.indexOf(story.ranking[0].name) > 0)
            compare(item("awardTitle0").text, "Главный рантье")
            // Everything inside the panel: the last award, the last place.
            const box = rect(panel)
            for (const name of ["awardTitle" + (story.awards.length - 1), "rankLine" + data.players]) {
                const r = rect(item(name))
                verify(r.y >= box.y && r.y + r.height <= box.y + box.height, name + " inside the panel")
            }
            verify(item("rankLine1").text.indexOf("  ") < 0, "one space between the groups")
            // Legible: about ten round labels and five worth lines whatever the length.
            const labels = count(item("worthChart"), (o) => o.text !== undefined && /^\d+$/.test(o.text))
            verify(labels >= 2 && labels <= 12, labels + " round labels")
            waitForRendering(panel)
            if (data.shot) {
                wait(100)
                const image = grabImage(top)
                image.save(screenshotDir + "/" + data.shot)
                console.log("screenshot: " + screenshotDir + "/" + data.shot)
            }
            story.resultsShown = false
            verify(!panel.visible)
        }
    }
}
