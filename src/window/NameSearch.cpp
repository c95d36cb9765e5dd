#include "window/NameSearch.h"

#include "data/ReferenceTables.h"

namespace velmar::window {

NameSearchResult FindGeneralByName(std::string_view gbkStart, const Roster& roster)
{
    NameSearchResult result;
    for (int id = 1; id < generalNameCount && result.slot < 0; ++id) {
        if (!GeneralNames[static_cast<std::size_t>(id)].starts_with(gbkStart))
            continue;
        result.nameKnown = true;
        for (int slot = 1; slot <= roster.count && result.slot < 0; ++slot)
            if (roster.ids[static_cast<std::size_t>(slot)] == id)
                result.slot = slot;
    }
    return result;
}

} // namespace velmar::window
