import QtQuick
import QtTest
import Estatica.View

// Coloured texts read from across the room: every pair of a text colour and
// what it is drawn on reaches the contrast ratio of normal text (4.5:1).
Item {
    id: top
    width: 1920
    height: 1070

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
            const hi = panel.highlightColor
            verify(Contrast.ratio(hi, panel.rowBackground) >= 4.5,
                   "group " + data.kvartal + ": " + Contrast.ratio(hi, panel.rowBackground))
            compare(hi.a, 1)
            // Still the group's colour: the hue moves by at most a few degrees.
            if (band.hslSaturation > 0.1) {
                const d = Math.abs(hi.hslHue - band.hslHue)
                verify(Math.min(d, 1 - d) < 0.03, "hue of group " + data.kvartal)
            }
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
