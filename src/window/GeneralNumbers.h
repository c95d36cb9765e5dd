#pragma once

#include "save/Fields.h"

#include <array>

namespace velmar::window {

// The twelve numbers of a general, in the order the main window's panel
// shows them (by rows: the basic values, then the soldiers), as the roster's
// columns and the batch edit's fields list them.
inline constexpr std::array<FieldId, 12> generalNumbers = {
    FieldId::force,         FieldId::intellect,     FieldId::experience,  FieldId::level,
    FieldId::bodyTotal,     FieldId::bodyCurrent,   FieldId::skillTotal,  FieldId::skillCurrent,
    FieldId::smallSoldier1, FieldId::smallSoldier2, FieldId::bigSoldier1, FieldId::bigSoldier2,
};

} // namespace velmar::window
