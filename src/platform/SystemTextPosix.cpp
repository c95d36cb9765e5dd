#include "save/FileAccess.h"

#include <cstring>
#include <locale.h>

namespace velmar {

std::string SystemErrorText(int error)
{
    // The program may run in any locale (the window sets the user's), and
    // plain strerror would follow it.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    if (cLocale == locale_t{})
        return "error " + std::to_string(error);
    return ::strerror_l(error, cLocale);
}

} // namespace velmar
