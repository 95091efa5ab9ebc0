import QtQuick
import QtTest
import Estatica.View

// Coloured texts read from across the room: every pair of a text colour and
// what it is drawn on reaches the contrast ratio of normal text (4.5:1).
Item {
    id: top
    width: 1920
    height: 1070

    BoardModel { id: boardModel }
    PlayersModel { id: playersModel }
    Board { id: board; width: 1920; height: 1070; boardModel: boardModel; playersModel: playersModel }
    Stage { id: stage }
    readonly property var info: stage.posInfo
    PosInfo { id: panel; info: top.info }
    LobbyScreen { id: lobby; width: 1920; height: 1070; lobbyModel: lobbyFixture.model }

    function findChildIn(root, name) {
        let queue = [root]
        while (queue.length > 0) {
            const o = queue.shift()
            if (!o)
                continue
            if (o.objectName === name)
                return o
            for (let i = 0; i < o.children.length; ++i)
                queue.push(o.children[i])
        }
        return null
    }

    TestCase {
        name: "Contrast"
        when: windowShown

        function test_known_ratios_data() {
            return [
                { tag: "white on black", a: "#FFFFFF", b: "#000000", r: 21 },
                { tag: "same colour", a: "#3366AA", b: "#3366AA", r: 1 },
                { tag: "grey 777 on white", a: "#777777", b: "#FFFFFF", r: 4.48 },
                { tag: "order does not matter", a: "#000000", b: "#FFFFFF", r: 21 }
            ]
        }
        function test_known_ratios(data) {
            fuzzyCompare(Contrast.ratio(data.a, data.b), data.r, 0.01)
        }

        // The highlighted rent row of every group keeps its hue and reads on the panel.
        function test_highlighted_row_data() {
            let rows = []
            for (let k = 1; k <= 10; ++k)
                rows.push({ tag: "group " + k, kvartal: k,
                            typeNedv: k === 9 ? "vokzal" : k === 10 ? "jkh" : "street" })
            return rows
        }
        function test_highlighted_row(data) {
            info.load({ pos: 1, name: "x", typeNedv: data.typeNedv, Kvartal: data.kvartal,
                        SobstvennikId: 1, TekLevel: 1, ownerStations: 1 })
            const band = info.bandColor
            const bar = panel.highlightBar
            const hi = panel.highlightColor
            verify(Contrast.ratio(hi, bar) >= 4.5,
                   "group " + data.kvartal + ": " + Contrast.ratio(hi, bar))
            compare(bar.a, 1)
            // The bar is the group's own colour.
            compare(bar.r, band.r)
            compare(bar.g, band.g)
            compare(bar.b, band.b)
        }

        // Colour is never the only clue: each street group has its own letter on
        // every field of the group, readable on its disc; other fields have none.
        function test_group_marks() {
            let byColour = {}
            let letters = {}
            let marked = 0
            for (let n = 0; n < 40; ++n) {
                const f = boardModel.field(n)
                const disc = findChildIn(board, "rGroupMark" + n)
                if (!f.hasBand) {
                    verify(disc === null, "no mark on field " + n)
                    continue
                }
                verify(disc !== null && disc.visible, "mark on street " + n)
                const letter = findChildIn(disc, "mark")
                verify(letter.text.length === 1)
                verify(Contrast.ratio(letter.color, disc.color) >= 4.5, "mark of " + n)
                const key = String(f.bandColor)
                if (byColour[key] === undefined)
                    byColour[key] = letter.text
                compare(letter.text, byColour[key], "one letter per group")
                letters[letter.text] = true
                ++marked
            }
            compare(marked, 22)
            compare(Object.keys(letters).length, 8, "eight groups, eight letters")
            // The information panel shows the same letter as the board.
            info.load({ pos: 1, name: "x", typeNedv: "street", Kvartal: 1 })
            compare(findChildIn(panel, "tPosInfoMark").text, findChildIn(findChildIn(board, "rGroupMark1"), "mark").text)
            info.load({ pos: 5, name: "x", typeNedv: "vokzal", Kvartal: 9 })
            verify(!findChildIn(panel, "rPosInfoMark").visible, "stations carry their picture")
        }

        // The lobby's status line in each of its states, on its plate.
        function test_lobby_status_data() {
            return [
                { tag: "waiting", set: () => lobbyFixture.add("Аня", 1) },
                { tag: "countdown", set: () => lobbyFixture.countdown(7000) }
            ]
        }
        function test_lobby_status(data) {
            lobbyFixture.clear()
            data.set()
            const text = findChildIn(lobby, "tGameStartTime")
            const plate = findChildIn(lobby, "rStatusPlate")
            verify(text && plate)
            // Whatever the city behind the plate shows, from black to white.
            for (const under of ["black", "white"]) {
                const behind = Contrast.composed(plate.color, under)
                verify(Contrast.ratio(text.color, behind) >= 4.5,
                       data.tag + " over " + under + ": " + Contrast.ratio(text.color, behind))
            }
        }
    }
}
