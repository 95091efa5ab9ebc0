// The encoded position text: the 20 fields of one board position as lines of
// text, the one format in which a position travels to the controllers (a
// landing, an auction won, a trade, the state push of a returning controller).
#pragma once

#include "records.h"

#include <QString>

namespace estatica {

// Each field on its own line ended by CR LF (the last one too); booleans as "-1"/"0".
QString EncodeNedv(const TNedv &n);

} // namespace estatica
