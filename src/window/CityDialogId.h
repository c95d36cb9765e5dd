#pragma once

// The control ids of the city dialog's template (res/templates/city-dialog.json).
namespace velmar::CityDialogId {

inline constexpr int cityList = 1040;
inline constexpr int apply = 1041;
inline constexpr int cancel = 1042;
inline constexpr int reserveCap = 1043;
inline constexpr int money = 1044;
inline constexpr int reserve = 1045;
inline constexpr int population = 1046;
inline constexpr int fillStock = 1047;
inline constexpr int defense = 1048;
inline constexpr int rulerName = 1049;

} // namespace velmar::CityDialogId
