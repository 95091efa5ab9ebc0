// "Итоги игры" on the splash screen once a game is over: every player's worth
// by round as a line chart in the players' colours (axes, grid and labels),
// the final ranking and the awards. Drawn from the story book
// (estatica::StoryBook); hidden until it has results to show.
import QtQuick
import QtQuick.Shapes

Rectangle {
    id: panel

    // estatica::StoryBook: resultsShown, series, ranking, awards.
    property var story: null
    property string fontFamily: "PF BeauSans Pro"
    readonly property var series: story ? story.series : []
    readonly property var ranking: story ? story.ranking : []
    readonly property var awards: story ? story.awards : []

    objectName: "resultsPanel"
    visible: story !== null && story.resultsShown
    radius: 18
    color: "#FF191F22"
    border.color: "#60E0D6A6"
    border.width: 2

    // The chart's scale: the rounds along, the worth up, both to round steps.
    readonly property int rounds: {
        let n = 1
        for (const s of series)
            n = Math.max(n, s.worth.length - 1)
        return n
    }
    readonly property real topWorth: {
        let m = 0
        for (const s of series)
            for (const w of s.worth)
                m = Math.max(m, w)
        return niceCeil(Math.max(m, 100))
    }
    function niceStep(span, parts) {
        const raw = span / parts
        const p = Math.pow(10, Math.floor(Math.log(raw) / Math.LN10))
        for (const k of [1, 2, 2.5, 5, 10])
            if (k * p >= raw)
                return k * p
        return 10 * p
    }
    function niceCeil(v) {
        const step = niceStep(v, 5)
        return Math.ceil(v / step) * step
    }
    // 2340 -> "2 340$".
    function money(v) {
        const digits = String(Math.abs(Math.round(v)))
        let out = ""
        for (let i = 0; i < digits.length; ++i) {
            if (i > 0 && (digits.length - i) % 3 === 0)
                out += " "
            out += digits[i]
        }
        return (v < 0 ? "-" : "") + out + "$"
    }

    Text {
        textFormat: Text.PlainText
        id: heading
        x: 30
        y: 18
        text: "Итоги игры"
        font.family: panel.fontFamily
        font.pixelSize: 44
        font.weight: Font.Bold
        color: "#FFE0D6A6"
    }

    // ---- the chart
    Item {
        id: chart
        objectName: "worthChart"
        x: 30
        y: heading.y + heading.height + 14
        width: panel.width * 0.58
        height: panel.height - y - 26
        // The plot area inside the axes' labels.
        readonly property real plotLeft: 110
        readonly property real plotBottom: height - 44
        readonly property real plotW: width - plotLeft - 16
        readonly property real plotH: plotBottom - 10
        function px(i) { return plotLeft + i / panel.rounds * plotW }
        function py(v) { return plotBottom - Math.max(0, v) / panel.topWorth * plotH }

        Repeater {
            // Grid lines and worth labels.
            model: Math.round(panel.topWorth / panel.niceStep(panel.topWorth, 5)) + 1
            delegate: Item {
                required property int index
                readonly property real value: index * panel.niceStep(panel.topWorth, 5)
                Rectangle {
                    x: chart.plotLeft
                    y: chart.py(parent.value)
                    width: chart.plotW
                    height: 1
                    color: index === 0 ? "#FFB4B4B4" : "#30FFFFFF"
                }
                Text {
                    textFormat: Text.PlainText
                    x: 0
                    width: chart.plotLeft - 10
                    y: chart.py(parent.value) - height / 2
                    horizontalAlignment: Text.AlignRight
                    text: panel.money(parent.value)
                    font.family: panel.fontFamily
                    font.pixelSize: 18
                    color: "#FFB4B4B4"
                }
            }
        }
        Rectangle { x: chart.plotLeft; y: 10; width: 1; height: chart.plotH; color: "#FFB4B4B4" }
        Repeater {
            // Round labels: about ten whatever the length of the game.
            model: Math.floor(panel.rounds / Math.max(1, Math.round(panel.niceStep(panel.rounds, 10)))) + 1
            delegate: Text {
                textFormat: Text.PlainText
                required property int index
                readonly property int round: index * Math.max(1, Math.round(panel.niceStep(panel.rounds, 10)))
                x: chart.px(round) - width / 2
                y: chart.plotBottom + 6
                text: round
                font.family: panel.fontFamily
                font.pixelSize: 18
                color: "#FFB4B4B4"
            }
        }
        Text {
            textFormat: Text.PlainText
            anchors.right: parent.right
            y: chart.plotBottom + 24
            text: "круги"
            font.family: panel.fontFamily
            font.pixelSize: 16
            color: "#FF8A8A8A"
        }
        Repeater {
            model: panel.series
            delegate: Shape {
                required property var modelData
                anchors.fill: parent
                ShapePath {
                    strokeColor: modelData.color
                    strokeWidth: 4
                    fillColor: "transparent"
                    joinStyle: ShapePath.RoundJoin
                    capStyle: ShapePath.RoundCap
                    PathPolyline {
                        path: {
                            const pts = []
                            for (let i = 0; i < modelData.worth.length; ++i)
                                pts.push(Qt.point(chart.px(i), chart.py(modelData.worth[i])))
                            return pts
                        }
                    }
                }
            }
        }
    }

    // ---- ranking and awards
    Column {
        x: chart.x + chart.width + 40
        y: heading.y + 10
        width: panel.width - x - 30
        spacing: 10
        Text {
            textFormat: Text.PlainText
            text: "Места"
            font.family: panel.fontFamily
            font.pixelSize: 28
            font.weight: Font.DemiBold
            color: "#FFE0D6A6"
        }
        Repeater {
            model: panel.ranking
            delegate: Row {
                required property var modelData
                spacing: 12
                Rectangle { width: 22; height: 22; radius: 11; y: 6; color: modelData.color }
                Text {
                    objectName: "rankLine" + modelData.place
                    width: 560
                    text: modelData.place + ". " + modelData.name + " — " + panel.money(modelData.worth)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: panel.fontFamily
                    font.pixelSize: 24
                    font.weight: modelData.place === 1 ? Font.Bold : Font.Normal
                    color: "#FFF2ECD2"
                }
            }
        }
        Item { width: 1; height: 10 }
        Text {
            textFormat: Text.PlainText
            text: "Награды"
            font.family: panel.fontFamily
            font.pixelSize: 28
            font.weight: Font.DemiBold
            color: "#FFE0D6A6"
        }
        Repeater {
            model: panel.awards
            // One line each: the award in its winner's colour, then the name and the figure.
            delegate: Row {
                required property var modelData
                required property int index
                width: parent.width
                spacing: 10
                Text {
                    textFormat: Text.PlainText
                    id: awardTitle
                    objectName: "awardTitle" + index
                    text: modelData.title
                    font.family: panel.fontFamily
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                    color: modelData.color
                }
                Text {
                    width: parent.width - awardTitle.width - parent.spacing
                    text: "— " + modelData.name + ", " + modelData.figure
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: panel.fontFamily
                    font.pixelSize: 22
                    color: "#FFF2ECD2"
                }
            }
        }
    }
}
