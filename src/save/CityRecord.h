#pragma once

#include "save/EditResult.h"
#include "save/SaveContext.h"

#include <cstdint>

namespace velmar {

// The numbers of one city as the city dialog edits them. Every field is -1
// until the first read; WriteCity writes the first five.
struct CityEdit {
    std::int32_t reserveCap = -1;
    std::int32_t reserve = -1;
    std::int32_t money = -1;
    std::int32_t population = -1;
    std::int32_t defense = -1;
    std::int32_t rulerIndex = -1; // read only, for showing the owner

    bool operator==(const CityEdit&) const = default;
};

// Reads a city into out; out is left alone when refused.
EditResult ReadCity(SaveContext& save, int city, CityEdit& out);

// Writes the first five members, each as its row in the field table
// (writtenCityFields in Fields.h) says.
EditResult WriteCity(SaveContext& save, int city, const CityEdit& values);

// The header's currentRuler byte. Throws FileError when no file is open.
int ReadCurrentRuler(SaveContext& save);

// Fills the domestic stock of the ruler that the header's currentRuler names
// with five of each of the items 1 to 49 and sets its stockCount to 245.
// Refused when currentRuler is not below rulerCountByte, or its stock would
// reach the city area.
EditResult FillDomesticStock(SaveContext& save);

} // namespace velmar
