/*
 * Turns the save model's refusal codes into message-box text. The second overload appends the
 * names of the cities or rulers whose lists the last edit was refused for, taken from the save's
 * refusedLists; with none named it gives the plain text.
 */
#include "ui/Refusals.h"

#include "data/ReferenceTables.h"
#include "ui/GbkQString.h"

#include <QStringList>

namespace velmar::ui {

QString RefusalText(EditResult result)
{
    switch (result) {
    case EditResult::Done:
        // Done has no text of its own and ends at the general refusal text below, as does any
        // value outside the listed cases.
        break;
    case EditResult::NoFileOpen:
        return QStringLiteral("没有打开存档文件。");
    case EditResult::NoGeneralSelected:
        return QStringLiteral("还没有选择武将。");
    case EditResult::SlotNotInRoster:
        return QStringLiteral("该武将不在本存档的武将名单中。");
    case EditResult::CityOutOfRange:
        return QStringLiteral("所选城池不在本存档的48座城池之中。");
    case EditResult::RulerNotListed:
        return QStringLiteral("所选君主不在本存档的君主名单中。");
    case EditResult::RulerWithoutGeneral:
        return QStringLiteral("所选君主在存档中没有对应的武将（显示为NULL），不能让武将归属于他。");
    case EditResult::RulersOwnGeneral:
        return QStringLiteral("该武将本身是一位君主，不能改投其他君主。");
    case EditResult::NoStockRecord:
        return QStringLiteral("存档中的当前君主没有可以置满的内政物品记录。");
    case EditResult::RecordCutShort:
        return QStringLiteral("存档文件在该记录处被截断，记录不完整。");
    case EditResult::NotARulerRecord:
        return QStringLiteral("所选君主的记录会落在城池数据之中，不能让武将归属于他。");
    case EditResult::ReadOnly:
        return QStringLiteral("存档以只读方式打开，不能修改。");
    case EditResult::FileChangedOutside:
        return QStringLiteral("存档已被其他程序替换或修改，没有写入任何内容。请重新打开存档。");
    case EditResult::InSeveralLists:
        return QStringLiteral("该武将同时在几个名单中，存档的名单已经损坏。");
    case EditResult::ListCycles:
        return QStringLiteral("名单首尾相连成环，存档的名单已经损坏。");
    case EditResult::BreaksLinks:
        return QStringLiteral("这次修改会损坏存档的武将名单。");
    case EditResult::NothingToUndo:
        return QStringLiteral("没有可以撤销的修改。");
    case EditResult::NothingToRedo:
        return QStringLiteral("没有可以重做的修改。");
    case EditResult::HistoryDiffers:
        return QStringLiteral("存档在这次修改写入的地方已经不同，不能撤销或重做。");
    case EditResult::BackupLengthDiffers:
        return QStringLiteral("备份与存档的长度不同，不能恢复。");
    case EditResult::NotThisSavesBackup:
        return QStringLiteral("这个备份不是本存档的备份。");
    }
    return QStringLiteral("操作被拒绝。");
}

} // namespace velmar::ui

namespace velmar::ui {

QString RefusalText(EditResult result, const SaveContext& save)
{
    QStringList names;
    const RefusedLists& refused = save.refusedLists;
    for (const int list : refused.lists) {
        if (refused.kind == RefusedLists::Kind::Cities) {
            // For cities the list number is itself the index into CityNames.
            names << FromGbk(CityNames[static_cast<std::size_t>(list)]);
            continue;
        }
        // A list number that is not a listed ruler gives slot 0, which is then checked by
        // IsRosterSlot like any other slot.
        const int slot = IsListedRuler(save, list) ? save.rulerList.entries[static_cast<std::size_t>(list)] : 0;
        // A ruler whose slot is not in the roster is named by its list number, for list 3 as 君主3.
        names << (IsRosterSlot(save, slot) ? FromGbk(GeneralNameOf(save.roster.ids[static_cast<std::size_t>(slot)]))
                                           : QStringLiteral("君主%1").arg(list));
    }
    // No lists named, so the plain text alone.
    if (names.isEmpty())
        return RefusalText(result);
    const QString which = refused.kind == RefusedLists::Kind::Cities ? QStringLiteral("所涉及城池的名单")
                                                                     : QStringLiteral("所涉及君主的名单");
    // The names follow on a line of their own after which kind of lists they are, joined with 、.
    return RefusalText(result) + QStringLiteral("\n%1：%2").arg(which, names.join(QStringLiteral("、")));
}

} // namespace velmar::ui
