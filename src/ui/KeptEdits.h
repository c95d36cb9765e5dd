#pragma once

#include "save/EditResult.h"
#include "save/FieldChanges.h"
#include "save/Links.h"
#include "save/SaveContext.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

class QWidget;

namespace velmar::ui {

// What differs between two images of a save, one line a record, with the
// window's labels and names: "曹操: 武力 66→99, 所在城池 许昌→洛阳",
// "洛阳: 金钱 7000→9000", "内政物品置满: 刘备".
QStringList ChangeLines(const SaveDiff& diff);

// One problem of the save's lists, naming the generals, cities and rulers.
QString ProblemText(const LinkProblem& problem, std::span<const std::uint8_t> bytes);

// At most `most` lines, and a last one that says how many more there are.
QString ListedLines(const QStringList& lines, int most = 15);

// Runs a write of the save. When its backup cannot be made, asks whether to
// write without one ("不备份，继续保存") and does so when told; none when the
// user cancels. What the write could not keep (its history record) is shown
// afterwards.
std::optional<EditResult> WriteWithBackup(QWidget* parent, SaveContext& save, const std::function<EditResult()>& write);

} // namespace velmar::ui
