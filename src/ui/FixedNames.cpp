/*
 * Collects the names of the reference tables' generals, cities, items and tactics, converted from
 * GBK for display.
 */
#include "ui/FixedNames.h"

#include "data/ReferenceTables.h"
#include "ui/GbkQString.h"

namespace velmar::ui {

QStringList FixedNames()
{
    QStringList names;
    for (const std::string_view name : GeneralNames)
        names.append(FromGbk(name));
    for (const std::string_view name : CityNames)
        names.append(FromGbk(name));
    for (const CodedName& record : ItemTable)
        names.append(FromGbk(std::string_view(record.name)));
    for (const CodedName& record : TacticTable)
        names.append(FromGbk(std::string_view(record.name)));
    // The first occurrence is kept, so a name that is both a general's and a city's stays in the
    // generals' place.
    names.removeDuplicates();
    return names;
}

} // namespace velmar::ui
