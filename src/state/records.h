// Records of the game: one board position, one player, one throw, the
// announcement kinds. Value types: assigning one copies every field.
#pragma once

#include <QString>
#include <QtGlobal>

namespace estatica {

// Kind words of the board file that the rules read.
inline const QString kStreet = QStringLiteral("street");
inline const QString kVokzal = QStringLiteral("vokzal");
inline const QString kJkh = QStringLiteral("jkh");

constexpr int kBoardSize = 40;
constexpr int kMaxPlayers = 6;
constexpr int kStartMoney = 1500;

struct TNedv {
    QString name;
    QString typeNedv;
    qint32 Cost = 0;
    qint32 CostHome = 0;
    qint32 CostHotel = 0;
    qint32 Pole = 0;
    qint32 Nalog = 0;
    qint32 TekLevel = 0; // -1 unowned; streets 0..5 (5 = hotel); stations/utilities: count held
    qint32 LevelEmpty = 0;
    qint32 Level1 = 0;
    qint32 Level2 = 0;
    qint32 Level3 = 0;
    qint32 Level4 = 0;
    qint32 LevelHotel = 0;
    bool AllZOne = false;
    qint32 Zalog = 0;
    bool InZalog = false;
    qint32 SobstvennikId = 0; // 0 = the bank
    qint32 Kvartal = 0;       // 1..8 street groups, 9 stations, 10 utilities
    qint32 StreetCount = 0;

    bool isProperty() const
    {
        return typeNedv == kStreet || typeNedv == kVokzal || typeNedv == kJkh;
    }
    bool operator==(const TNedv &) const = default;
};

struct TPlayer {
    QString name;
    qint32 id = 0;
    qint32 Money = 0;
    qint32 Position = 0;
    qint32 Error = 0;
    qint32 DoubleCount = 0;
    qint32 PrisonCount = 0;
    quint32 Color = 0; // ARGB
    bool Prison = false;
    qint32 PrisonNumber = 0;
    qint32 CardOutPrison = 0;
    qint32 imageId = 0;
    // The token is found by id through the presentation (imPlayer<id>); the
    // record keeps no widget reference.
    bool inTurn = false;
    bool inGame = false;
    bool Stavka = false;
    bool inAuktion = false;
    bool inObmen = false;
    bool brosok = false;
    bool InNetwork = false;
    QString IdManager;
    QString IdManager2;

    bool operator==(const TPlayer &) const = default;
};

struct TCube {
    qint32 One = 0;
    qint32 Two = 0;
    bool isDouble() const { return One == Two; }
    qint32 sum() const { return One + Two; }
    bool operator==(const TCube &) const = default;
};

enum class TStatus { YouInPrison, YouOutPrison, Card, Zakon, Renta, Winer, Bankrot, Turn };

// Player colours as the panels paint them, by id 1..6.
constexpr quint32 kPlayerColors[kMaxPlayers] = {0xFFB73636, 0xFF344FB9, 0xFFB838AB,
                                                0xFF35B2B2, 0xFF34B73D, 0xFFBDB939};

} // namespace estatica
