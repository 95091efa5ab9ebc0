// The saved-game file: three sections ([GameInfo], [PlayersInfo],
// [BuildingsInfo]) of Windows-1251 text lines ended by CR LF, without a
// byte-order mark. The reader and the writer are pure functions on bytes;
// the slot functions put those bytes in Saves/<name>.smg, atomically.
//
// A file is read whole and checked whole: every section, every field, every
// range, and the resulting game state against checkConsistency. Nothing of the
// running game changes unless the whole file is good. What the game does not
// depend on is not held against a file: the key texts (values go by line
// number), lines after the board, a prison counter or cells that went astray
// (laid out again), a card count below zero (none).
#pragma once

#include "gamestate.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <variant>

namespace estatica {

inline const QString kSavesFolder = QStringLiteral("Saves");
inline const QString kSaveExtension = QStringLiteral(".smg");
constexpr int kMaxSlotName = 100;

// Everything a saved game holds: the 14 values of [GameInfo], the players
// 1..PlayersCount (fields 1..17 of each; the rest of the record default) and
// the whole board.
struct SavedGame {
    qint32 PlayersCount = 0;
    bool Auktion = false; // the auction panel is open
    bool Obmen = false;   // the trade panel is open
    qint32 ActivePlayer = 0;
    bool StatusGameStart = false;
    qint32 inPrisonCount = 0;
    qint32 PlayerAuktion = 0;
    qint32 LotAuktion = 0;
    qint32 LotVladel = 0;
    qint32 Pobeditel = 0;
    qint32 LotMaxStavka = 0;
    bool PlayerDouble = false;
    qint32 PlayerObmen1 = 0;
    qint32 PlayerObmen2 = 0;
    QList<TPlayer> players; // index k-1 is player k
    std::array<TNedv, kBoardSize> board{};
    // Further sections after the positions, each from its "[Header]" line on, as text:
    // written after the board and read back as they stand (their owners read them).
    QStringList sections;
    // The section after the positions (houserulessection.h).
    HouseRules houseRules;
    HouseGame houseGame;

    bool operator==(const SavedGame &) const = default;
};

// What the file stores of a running game. The two panels are not part of the
// state: the caller says whether each is open.
SavedGame snapshotGame(const GameState &state, bool auktionOpen, bool obmenOpen);

// `base` with everything a saved game stores put in: the [GameInfo] values, players
// 1..PlayersCount, the board, and the working copy of the active player. Players above
// PlayersCount and what the file does not hold stay as `base` has them.
GameState withSavedGame(const SavedGame &game, GameState base);

struct SaveFileError {
    enum class Kind {
        BadEncoding,    // a byte-order mark, a NUL or a byte Windows-1251 does not define
        MissingSection, // a section header is not where it belongs
        MissingLine,    // the file ends early
        BadNumber,      // not a signed decimal 32-bit integer
        BadBoolean,     // not a number and not True/False
        BadFieldCount,  // a player or position line with the wrong number of fields
        BadText,        // a control character in a text, or a bad controller identifier
        OutOfRange,     // a value outside what the game allows
        Inconsistent,   // the whole game breaks an invariant of the state
    };
    Kind kind;
    int line = 0;    // 1-based line of the file; 0 for the whole file
    QString message; // one line, for the screen and the log
};

// The file's bytes for a saved game: Windows-1251, CR LF after every line.
// Characters Windows-1251 cannot write become "?".
QByteArray encodeSavedGame(const SavedGame &game);
inline QByteArray encodeSavedGame(const GameState &state, bool auktionOpen = false,
                                  bool obmenOpen = false)
{
    return encodeSavedGame(snapshotGame(state, auktionOpen, obmenOpen));
}

// Reads and checks the whole file. Lines may end with CR LF or LF alone.
std::variant<SavedGame, SaveFileError> parseSavedGame(const QByteArray &bytes);

// Field nPar of a "|"-separated line: drops nPar times everything up to and
// including the next "|" and returns what stands before the following "|"
// (empty when none follows).
QString LoadPar(const QString &AllPar, int nPar);

// A slot name that may become a file name inside Saves: 1..100 characters, no
// path separator, ":", "..", control character or leading dot.
bool validSlotName(const QString &name);

// ---- slots in <workDir>/Saves

// The file of a slot; empty for a name validSlotName refuses.
QString slotPath(const QString &workDir, const QString &name);

enum class SlotError { BadName, CannotCreateFolder, CannotWrite, CannotRead, Missing };
// A message for the screen (Russian, one line).
QString slotErrorText(SlotError error);

// Writes the bytes into the slot's file atomically: the old file stays whole
// until the new one is complete. The folder is created when missing.
std::optional<SlotError> SaveGame(const QString &workDir, const QString &sName,
                                  const QByteArray &bytes);
// The bytes of a slot's file.
std::variant<QByteArray, SlotError> readSlot(const QString &workDir, const QString &lName);
// Deletes a slot's file; a missing file is no error.
std::optional<SlotError> deleteSlot(const QString &workDir, const QString &name);
// The slots of the folder, sorted by name (case-insensitive); files whose name
// is not a valid slot name are left out.
QStringList listSlots(const QString &workDir);

} // namespace estatica
