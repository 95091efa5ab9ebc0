// The picture lists of the board by index: the 12 token figures, the die
// faces and the 16 pictures of buildings, groups and kinds of field.
pragma Singleton
import QtQuick

QtObject {
    readonly property string base: "qrc:/Estatica/View/assets/"

    // Token figure of a player's imageId (0..11); the first one otherwise.
    function figure(imageId) {
        const i = imageId >= 0 && imageId < 12 ? Math.floor(imageId) : 0
        return base + "token" + i + ".svg"
    }
    // Die face of a value 1..6.
    function cube(value) {
        const v = value >= 1 && value <= 6 ? Math.floor(value) : 1
        return base + "die" + v + ".svg"
    }
    // 0 house, 1 hotel; 2..11 the groups 1..10 (a position of group g is index
    // g + 1); 12 money; 13 a street, 14 a station, 15 the electric company.
    readonly property var infoNames: ["house", "hotel", "group1", "group2", "group3", "group4",
                                      "group5", "group6", "group7", "group8", "station", "boiler",
                                      "money", "street", "station", "electric"]
    // The announcements' pictures: 0 the chance card's face, 1 the treasury card's
    // face, 2..11 the events' illustrations.
    function cardInfo(index) {
        const i = index >= 0 && index < 12 ? Math.floor(index) : 2
        return base + "card" + i + ".svg"
    }
    function info(index) {
        return index >= 0 && index < infoNames.length ? base + infoNames[index] + ".svg" : ""
    }
}
