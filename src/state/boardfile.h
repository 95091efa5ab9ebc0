// The board definition file Nedvijimost.txt: one line per position,
// colon-terminated fields, read into GameState::Nedvij. Read at start-up and
// again for every new game, which returns every position to the bank.
#pragma once

#include "gamestate.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace estatica {

inline const QString kBoardFileName = QStringLiteral("Nedvijimost.txt");

struct BoardFileError {
    enum class Kind {
        CannotOpen,  // missing, unreadable or not a file
        BadNumber,   // a numeric field that is not a signed decimal 32-bit integer
        BadPosition, // a position number outside 0..39
        BadEncoding, // the Windows-1251 decoder is not available
    };
    Kind kind;
    int line = 0;    // 1-based line of the file; 0 when the file was not read
    QString message; // one line, fit for the user: names the path or quotes the text
};

// Reads <dir>/Nedvijimost.txt into state.Nedvij. On a bad line the load stops
// there: the lines before it (and the fields of that line before the bad one)
// are already stored.
std::optional<BoardFileError> NedvijLoading(GameState &state, const QString &dir);

// The same on the file's bytes; `source` names the file in messages.
std::optional<BoardFileError> NedvijParse(GameState &state, const QByteArray &bytes,
                                          const QString &source);

// The text of the file's bytes: UTF-8 or UTF-16 when a byte-order mark says
// so, else Windows-1251. nullopt when the Windows-1251 decoder is missing.
std::optional<QString> decodeBoardText(const QByteArray &bytes);

} // namespace estatica
